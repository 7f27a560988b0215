#include "GlobalHotkeyFactory.h"

#include "PortalGlobalHotkey.h"
#include "X11GlobalHotkey.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace velmora {

GlobalHotkeyFactory::Choice GlobalHotkeyFactory::create(QObject* parent)
{
    return create(QGuiApplication::platformName(), QDBusConnection::sessionBus(), parent);
}

GlobalHotkeyFactory::Choice GlobalHotkeyFactory::create(const QString& platformName,
                                                        const QDBusConnection& bus, QObject* parent)
{
    Choice choice;
    if (platformName == QLatin1String("xcb")) {
        choice.hotkey = X11GlobalHotkey::forApplication(parent);
    } else if (platformName.startsWith(QLatin1String("wayland")) &&
               PortalGlobalHotkey::isAvailable(bus)) {
        choice.hotkey = std::make_unique<PortalGlobalHotkey>(bus, parent);
    }
    if (!choice.hotkey)
        choice.unavailableReason = noShortcutReason();
    return choice;
}

QString GlobalHotkeyFactory::noShortcutReason()
{
    return QCoreApplication::translate(
        "GlobalHotkeyFactory",
        "This desktop does not let programs register global keyboard shortcuts. To start "
        "and stop the clock from the keyboard, bind the command \"velmora toggle\" to a "
        "key in the desktop's keyboard shortcut settings.");
}

} // namespace velmora
