#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

// The keys the status menu shows beside its items. A key shown in a menu works in every
// window of ours too, whether or not the menu is open: the same keys, installed on each
// window.
class ZRMenuKeys
{
public:
    static QKeySequence checkForUpdates(); // Ctrl+Shift+U
    static QKeySequence preferences();     // Ctrl+,
    static QKeySequence quit();            // Ctrl+Q

    struct Actions
    {
        std::function<void()> checkForUpdates;
        std::function<void()> showPreferences;
        std::function<void()> quit;
    };
    // Gives the window the keys, acting while it (or a widget in it) has the keyboard.
    // Unset actions get no key.
    static void install(QWidget* window, const Actions& actions);
};
