#include "QVAppNameTextField.h"

#include <QCoreApplication>

QVAppNameTextField::QVAppNameTextField(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    awakeFromNib();
}

void QVAppNameTextField::awakeFromNib()
{
    setText(withAppName(text()));
}

QString QVAppNameTextField::withAppName(QString text)
{
    // The application name is the process's name unless the program set a proper one.
    return text.replace(QStringLiteral("%AppName%"), QCoreApplication::applicationName());
}
