/*
 * Chooses an idle source by trying candidates in order of preference. create() first queues the
 * candidates that suit the environment, then builds them one by one and returns the first that
 * reports itself available. If none does, the returned choice has no backend, only a reason.
 */
#include "IdleTimeSourceFactory.h"

#include "FreedesktopScreenSaverIdleSource.h"
#include "MutterIdleMonitorSource.h"
#include "XScreenSaverIdleSource.h"
#ifdef VELMORA_HAVE_EXT_IDLE_NOTIFY
#include "ExtIdleNotifyIdleSource.h"
#endif

#include <QStringList>

#include <functional>
#include <vector>

namespace velmora {

IdleTimeSourceFactory::Environment IdleTimeSourceFactory::currentEnvironment()
{
    Environment environment;
    environment.x11Display = qEnvironmentVariable("DISPLAY");
    environment.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    environment.sessionBus = QDBusConnection::sessionBus();
    return environment;
}

IdleTimeSourceFactory::Choice IdleTimeSourceFactory::create(const Environment& environment)
{
    using Candidate = std::function<std::unique_ptr<IdleTimeSource>()>;
    // Holds factories and not sources, because constructing a source already connects and queries.
    // Candidates after the first success are never built. The lambdas capture the environment by
    // reference, so they must not outlive this call.
    std::vector<Candidate> candidates;

    // Under Wayland, Xwayland's count only sees input to X11 windows: typing into a
    // Wayland window would look like absence. So the X server is asked on X11 only.
    const bool wayland = !environment.waylandDisplay.isEmpty();
    if (!wayland && !environment.x11Display.isEmpty())
        candidates.push_back(
            [&] { return std::make_unique<XScreenSaverIdleSource>(environment.x11Display); });
    if (environment.sessionBus.isConnected()) {
        candidates.push_back(
            [&] { return std::make_unique<MutterIdleMonitorSource>(environment.sessionBus); });
        candidates.push_back([&] {
            return std::make_unique<FreedesktopScreenSaverIdleSource>(environment.sessionBus);
        });
    }
#ifdef VELMORA_HAVE_EXT_IDLE_NOTIFY
    if (wayland)
        candidates.push_back(
            [&] { return std::make_unique<ExtIdleNotifyIdleSource>(environment.waylandDisplay); });
#endif

    // Collects the names of failed sources for the reason text, for example "none: no answer from
    // the GNOME idle monitor, freedesktop screen saver service". It stays empty when no candidate
    // was queued.
    QStringList tried;
    for (const Candidate& make : candidates) {
        std::unique_ptr<IdleTimeSource> source = make();
        if (source->isAvailable()) {
            Choice choice;
            choice.reason = source->name() + QStringLiteral(" answers");
            // The name is read before this move, which empties source.
            choice.backend = std::move(source);
            return choice;
        }
        tried.append(source->name());
    }
    Choice none;
    none.reason = tried.isEmpty()
                      ? QStringLiteral("none: no X11 display, session bus or Wayland display")
                      : QStringLiteral("none: no answer from the %1").arg(tried.join(u", "));
    return none;
}

} // namespace velmora
