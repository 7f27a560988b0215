/*
 * Counts seconds with a one-second timer and hands the formatted time to the registered veins. The
 * static methods work on the instance held by the current ZRCoreServices, so one must exist before
 * they are called. start and stop ask administratorAllows before they change _timer, whose
 * existence is the running state. Ticks, setCurrentTime, start and stop all go through
 * _notifyVeins, which also keeps the text for veins added later.
 */
#include "ZRHeartbeat.h"

#include "PlatformServices.h"
#include "ZRCoreServices.h"
#include "ZRNotifier.h"
#include "ZRTimeTransformer.h"
#include "ZRVein.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QTimer>

ZRHeartbeat::ZRHeartbeat() = default;
ZRHeartbeat::~ZRHeartbeat() = default;

ZRHeartbeat& ZRHeartbeat::sharedHeartbeat()
{
    return ZRCoreServices::current().heartbeat();
}

std::uint64_t ZRHeartbeat::currentTime()
{
    return sharedHeartbeat()._currentTime;
}

void ZRHeartbeat::setCurrentTime(std::uint64_t seconds)
{
    ZRHeartbeat& h = sharedHeartbeat();
    h._currentTime = seconds;
    h._notifyVeins();
}

bool ZRHeartbeat::isBeating()
{
    return sharedHeartbeat()._timer != nullptr;
}

static bool administratorAllows()
{
    QString why;
    switch (ZRVelmoraPreferencesLoader::adminRequirement(&why)) {
    case ZRVelmoraPreferencesLoader::AdminRequirement::NotRequired:
        return true;
    case ZRVelmoraPreferencesLoader::AdminRequirement::Required:
        return velmora::PlatformServices::current().authorizer().authorizeAdministrator();
    // Leaves the switch for the alert below, which shows the reason in why.
    case ZRVelmoraPreferencesLoader::AdminRequirement::Unknown:
        break;
    }
    // The lock stays shut while it cannot be read; quitting still keeps the time.
    velmora::Alert alert;
    alert.messageText = QStringLiteral("The timer cannot be started or stopped right now.");
    alert.informativeText =
        QStringLiteral("Velmora keeps in your keyring whether the administrator must allow "
                       "this, and the keyring could not be read: %1 Unlock or start your "
                       "keyring and try again.")
            .arg(why);
    velmora::PlatformServices::current().alerts().run(alert);
    return false;
}

bool ZRHeartbeat::start()
{
    ZRHeartbeat& h = sharedHeartbeat();
    // A running clock is left alone, without asking the administrator or restarting the interval.
    if (h._timer)
        return true;
    if (!administratorAllows())
        return false;
    // Qt timers also fire while a modal dialog runs or a menu is open.
    h._timer = std::make_unique<QTimer>();
    h._timer->setInterval(1000);
    QObject::connect(h._timer.get(), &QTimer::timeout, &h, &ZRHeartbeat::_updateTime);
    h._timer->start();
    // Comes before the post: ZRHousekeepingPacer still has _beating false at this point and so
    // does not take this text for a tick.
    h._notifyVeins();
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRHeartbeatChangedNotification));
    return true;
}

bool ZRHeartbeat::stop()
{
    ZRHeartbeat& h = sharedHeartbeat();
    if (!administratorAllows())
        return false;
    // Must precede the post, because listeners ask isBeating(), which looks at this pointer. The
    // counted time is kept.
    h._timer.reset();
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRHeartbeatChangedNotification));
    h._notifyVeins();
    return true;
}

// Sends the veins an empty optional instead of a text; the time, the timer and _previousTimeString
// stay unchanged.
void ZRHeartbeat::reset()
{
    ZRHeartbeat& h = sharedHeartbeat();
    for (qsizetype i = 0; i < h._veins.size(); ++i) {
        if (ZRVein* vein = h._veins.at(i).live())
            vein->heartbeat(std::nullopt);
    }
}

void ZRHeartbeat::addVein(QObject* observer)
{
    auto* vein = dynamic_cast<ZRVein*>(observer);
    if (!vein)
        return;
    _veins.append({observer, vein});
    // Gives the new vein something to show at once; the optional is empty until the first
    // _notifyVeins has finished.
    vein->heartbeat(_previousTimeString);
}

void ZRHeartbeat::removeVein(QObject* observer)
{
    _veins.removeIf([observer](const Vein& v) { return v.object == observer; });
}

void ZRHeartbeat::_updateTime()
{
    ++_currentTime;
    _notifyVeins();
}

void ZRHeartbeat::_notifyVeins()
{
    const QString text = ZRTimeTransformer::stringFromSeconds(_currentTime);
    // The length is read again at every step: a vein may add or remove veins.
    for (qsizetype i = 0; i < _veins.size(); ++i) {
        if (ZRVein* vein = _veins.at(i).live())
            vein->heartbeat(text);
    }
    // Set after the loop, so a vein added during it first gets the older text from addVein and
    // then this one when the loop reaches it.
    _previousTimeString = text;
}
