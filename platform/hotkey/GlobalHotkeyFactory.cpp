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
        choice.backend = X11GlobalHotkey::forApplication(parent);
        choice.reason = QStringLiteral("a key grab on the X11 display");
    } else if (platformName.startsWith(QLatin1String("wayland")) &&
               PortalGlobalHotkey::isAvailable(bus)) {
        choice.backend = std::make_unique<PortalGlobalHotkey>(bus, parent);
        choice.reason = QStringLiteral("the desktop portal's GlobalShortcuts");
    }
    if (!choice.backend)
        choice.reason = noShortcutReason();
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
