#pragma once

#include <QPushButton>

class QMenu;

// A button that pulls down a menu and shows a title of its own, which the menu does
// not repeat. The title is kept exactly as given (a project's name may hold '&').
class ZRPullDownButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZRPullDownButton(QWidget* parent = nullptr);

    QString title() const { return _title; }
    void setTitle(const QString& title);

    // Takes the menu over; the previous one is deleted once it is no longer busy
    // (a choice in it may be what replaced it).
    void setPullDownMenu(QMenu* menu);
    QMenu* pullDownMenu() const { return menu(); }

private:
    QString _title;
};
