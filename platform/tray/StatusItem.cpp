#include "StatusItem.h"

#include "StatusNotifierItemTray.h"
#include "XEmbedTray.h"

#include <QDBusConnectionInterface>
#include <QFile>

#include <cmath>

namespace velmora {

namespace {

enum class TrayPreference { Automatic, StatusNotifier, XEmbed };

// VELMORA_STATUS_ITEM=sni or =xembed overrides the choice, for desktops that offer both
// and show one of them badly.
TrayPreference preferenceFromEnvironment()
{
    const QByteArray wanted = qgetenv("VELMORA_STATUS_ITEM").trimmed().toLower();
    if (wanted == "sni" || wanted == "statusnotifieritem")
        return TrayPreference::StatusNotifier;
    if (wanted == "xembed")
        return TrayPreference::XEmbed;
    return TrayPreference::Automatic;
}

// xfce4-panel draws every StatusNotifierItem icon into a square slot, so the wide pill
// comes out a few pixels high; the same panel gives an XEmbed icon its full width. Its
// watcher runs in the panel or in the panel's plug-in wrapper.
bool hostSqueezesWideIcons()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    const uint pid = bus->servicePid(QLatin1String(StatusNotifierItemTray::watcherService)).value();
    if (pid == 0)
        return false;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly))
        return false;
    const QByteArray command = commandLine.read(4096);
    return command.contains("xfce4-panel") || command.contains("/xfce4/panel/");
}

std::unique_ptr<StatusItem> createStatusNotifierItem(QObject* parent)
{
    auto item = std::make_unique<StatusNotifierItemTray>(QDBusConnection::sessionBus(), parent);
    if (!item->isExported())
        return nullptr;
    return item;
}

} // namespace

void StatusItem::setImages(const QList<QImage>& images)
{
    // Items that take one image get the 1x one.
    QImage chosen;
    for (const QImage& image : images) {
        if (chosen.isNull() ||
            std::abs(image.devicePixelRatio() - 1.0) < std::abs(chosen.devicePixelRatio() - 1.0))
            chosen = image;
    }
    setImage(chosen);
}

std::unique_ptr<StatusItem> StatusItem::create(const QSize& preferredSize, QObject* parent)
{
    const TrayPreference preference = preferenceFromEnvironment();
    const bool xembed = XEmbedTray::trayManagerPresent();
    if (xembed && preference == TrayPreference::XEmbed)
        return std::make_unique<XEmbedTray>(preferredSize, parent);

    if (StatusNotifierItemTray::hostAvailable()) {
        const bool squeezed = preference == TrayPreference::Automatic && hostSqueezesWideIcons();
        if (!(xembed && squeezed)) {
            if (auto item = createStatusNotifierItem(parent))
                return item;
        }
    }
    if (xembed)
        return std::make_unique<XEmbedTray>(preferredSize, parent);
    return nullptr;
}

} // namespace velmora
