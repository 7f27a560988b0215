#include "ZRPullDownButton.h"

#include <QMenu>

ZRPullDownButton::ZRPullDownButton(QWidget* parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // In a dialog, Return belongs to the dialog's own default button, never to this.
    setAutoDefault(false);
}

void ZRPullDownButton::setTitle(const QString& title)
{
    _title = title;
    QString shown = title;
    setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void ZRPullDownButton::setPullDownMenu(QMenu* newMenu)
{
    QMenu* previous = menu();
    if (newMenu)
        newMenu->setParent(this, newMenu->windowFlags());
    setMenu(newMenu);
    if (previous && previous != newMenu)
        previous->deleteLater();
}
