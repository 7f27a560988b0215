#pragma once

#include "BackendChoice.h"
#include "GlobalHotkey.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace velmora {

// Picks the way a global shortcut reaches the program on this desktop: an X11 key grab
// when Qt runs on X11, the desktop portal on Wayland when it offers GlobalShortcuts,
// else none, with a reason the preferences can show.
class GlobalHotkeyFactory
{
public:
    using Choice = BackendChoice<GlobalHotkey>;

    static Choice create(QObject* parent = nullptr);
    // platformName as QGuiApplication::platformName() gives it.
    static Choice create(const QString& platformName, const QDBusConnection& bus,
                         QObject* parent = nullptr);

    // Why there is no global shortcut, and what to do instead.
    static QString noShortcutReason();
};

} // namespace velmora
