/*
 * Defines the three shortcuts once, so that a menu and the windows read the same values, and
 * installs them on a window as actions without visible items.
 */
#include "ZRMenuKeys.h"

#include <QAction>
#include <QWidget>

QKeySequence ZRMenuKeys::checkForUpdates()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U);
}

QKeySequence ZRMenuKeys::preferences()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QKeySequence ZRMenuKeys::quit()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

void ZRMenuKeys::install(QWidget* window, const Actions& actions)
{
    const struct
    {
        const char* name;
        QKeySequence keys;
        // A reference into the caller's actions; connect below copies the function, so it need not
        // outlive this call.
        const std::function<void()>& action;
    } entries[] = {
        {"checkForUpdatesKey", checkForUpdates(), actions.checkForUpdates},
        {"preferencesKey", preferences(), actions.showPreferences},
        {"quitKey", quit(), actions.quit},
    };
    for (const auto& entry : entries) {
        if (!entry.action)
            continue;
        auto* key = new QAction(window);
        key->setObjectName(QString::fromLatin1(entry.name));
        key->setShortcut(entry.keys);
        key->setShortcutContext(Qt::WindowShortcut);
        // With the window as context, the connection ends when the window is destroyed.
        QObject::connect(key, &QAction::triggered, window, entry.action);
        window->addAction(key);
    }
}
