#include "ZRPullDownButton.h"

#include <QMenu>

ZRPullDownButton::ZRPullDownButton(QWidget* parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
