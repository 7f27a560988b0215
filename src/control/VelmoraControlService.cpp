/*
 * Answers the D-Bus calls that drive the running clock and its projects. Start, Stop, Toggle,
 * Switch and Post hand a small function to _runClockCommand, which turns the call away with an
 * error reply or runs the function while an AlertsOfOneCall stands in for the screen's alerts.
 * That function answers whether the wanted state was reached, and a failure that raised alerts
 * becomes an error reply carrying their text. The queries read the heartbeat, the current task and
 * the library directly, so they still answer while a clock command would be refused.
 */
#include "VelmoraControlService.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "VelmoraAppDelegate.h"
#include "ZRHeartbeat.h"
#include "ZRPosting.h"
#include "ZRVelmoraPreferencesLoader.h"
#include "ZRWaitingOperation.h"

#include "PlatformServices.h"

#include <QApplication>
#include <QTimer>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

VelmoraControlService::VelmoraControlService(QObject* parent) : QObject(parent) {}

bool VelmoraControlService::registerOnSessionBus(QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("no session bus");
        return false;
    }
    if (!bus.registerService(QLatin1String(VelmoraControlInterface::serviceName))) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    // ExportAllSlots puts the public slots of this class on the bus. _runClockCommand is no slot
    // and so cannot be called from outside; a new public slot becomes part of the bus interface at
    // once.
    bus.registerObject(QLatin1String(VelmoraControlInterface::objectPath), this,
                       QDBusConnection::ExportAllSlots);
    return true;
}

namespace {
const QString kErrorPrefix = QStringLiteral("io.velmora.Velmora.Error.");

// While a call runs, alerts are not shown but kept: questions get the answer that leaves
// things as they are, messages their only one. The caller hears what they say, and
// the messages appear on screen once the call has been answered.
class AlertsOfOneCall : public velmora::AlertService
{
public:
    // _screen must be read before _callWorld is built, since from then on this object takes the
    // alerts. The member order ensures that, and also that _callWorld is destroyed first.
    AlertsOfOneCall()
        : _screen(&velmora::PlatformServices::current().alerts()),
          _callWorld(velmora::PlatformServices::current().keychain(),
                     velmora::PlatformServices::current().authorizer(), *this)
    {
    }
    // The screen's alerts are in use again once _callWorld ends, after this body.
    ~AlertsOfOneCall() override
    {
        QList<velmora::Alert> later;
        // Questions and alerts with a suppression choice are dropped here: they were already
        // answered in run(), and an answer given on screen later would reach nobody.
        for (const velmora::Alert& alert : std::as_const(_kept))
            if (alert.alternateButton.isEmpty() && alert.suppressionText.isEmpty())
                later.append(alert);
        if (later.isEmpty())
            return;
        // The zero timer fires only when control is back in the event loop, after the slot has
        // returned. This object is gone by then, so the lambda carries its own copies of the
        // screen pointer and the list.
        QTimer::singleShot(0, qApp, [screen = _screen, later] {
            for (const velmora::Alert& alert : later)
                screen->run(alert);
        });
    }

    // Returns at once, so a command that asks something goes on without a user. An alert with a
    // second button gets its cancel response; one without keeps the default answer.
    velmora::AlertAnswer run(const velmora::Alert& alert) override
    {
        _kept.append(alert);
        velmora::AlertAnswer answer;
        if (!alert.alternateButton.isEmpty())
            answer.response = alert.cancelResponse;
        return answer;
    }

    bool isEmpty() const { return _kept.isEmpty(); }
    QString text() const
    {
        // One line for each alert, in the order raised. An alert "A" with details "B" followed by
        // a bare "C" gives "A B", a line break, then "C".
        QStringList lines;
        for (const velmora::Alert& alert : _kept)
            lines << (alert.informativeText.isEmpty()
                          ? alert.messageText
                          : alert.messageText + QLatin1Char(' ') + alert.informativeText);
        return lines.join(QLatin1Char('\n'));
    }

private:
    velmora::AlertService* _screen;
    QList<velmora::Alert> _kept;
    // The same services as outside, but alerts come here; it ends before the members above.
    velmora::PlatformServices _callWorld;
};
} // namespace

// The refusals come before the command, so a refused call changes nothing. A false result has two
// forms: with an error reply already sent, or, when the command failed without raising an alert,
// with none. A caller that wants an error in the second case must send it itself, as Post does.
bool VelmoraControlService::_runClockCommand(const std::function<bool()>& command)
{
    // This test comes first because the commands use sharedController() without checking it for
    // null.
    VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController();
    if (!controller) {
        sendErrorReply(kErrorPrefix + QStringLiteral("NotReady"),
                       QStringLiteral("Velmora is still starting."));
        return false;
    }
    if (ZRWaitingOperation::isRunning()) {
        sendErrorReply(kErrorPrefix + QStringLiteral("Busy"), ZRWaitingOperation::refusal());
        return false;
    }
    if (ZRVelmoraPreferencesLoader::editingProject()) {
        sendErrorReply(kErrorPrefix + QStringLiteral("ProjectBeingEdited"),
                       QStringLiteral("A project is being edited in the preferences. Close its "
                                      "sheet first."));
        return false;
    }
    // Must exist before the command runs and outlive the reply below, which takes its text from
    // the kept alerts.
    AlertsOfOneCall alerts;
    const bool done = command();
    // Alerts raised by a command that succeeded do not turn the call into an error; the plain
    // messages among them still reach the screen afterwards.
    if (!done && !alerts.isEmpty())
        sendErrorReply(kErrorPrefix + QStringLiteral("Refused"), alerts.text());
    return done;
}

bool VelmoraControlService::Start()
{
    // toggleBeat() flips the state, so it is called only when the clock stands still; starting a
    // running clock counts as done. If an error reply was sent, Qt ignores the value returned
    // below.
    _runClockCommand([] {
        if (!ZRHeartbeat::isBeating())
            VelmoraAppDelegate::sharedController()->toggleBeat();
        return ZRHeartbeat::isBeating();
    });
    return ZRHeartbeat::isBeating();
}

bool VelmoraControlService::Stop()
{
    _runClockCommand([] {
        if (ZRHeartbeat::isBeating())
            VelmoraAppDelegate::sharedController()->toggleBeat();
        // The command reports success when the clock is still, while the slot answers whether it
        // runs: a successful Stop therefore answers false.
        return !ZRHeartbeat::isBeating();
    });
    return ZRHeartbeat::isBeating();
}

bool VelmoraControlService::Toggle()
{
    _runClockCommand([] {
        // Toggling has no fixed goal, so success is measured as a change: if the clock runs before
        // and after, the toggle did not take effect.
        const bool wasBeating = ZRHeartbeat::isBeating();
        VelmoraAppDelegate::sharedController()->toggleBeat();
        return ZRHeartbeat::isBeating() != wasBeating;
    });
    return ZRHeartbeat::isBeating();
}

QString VelmoraControlService::Project()
{
    const QString name = VelmoraAppDelegate::nameOfCurrentTask();
    return name.isNull() ? QString(QLatin1String("")) : name;
}

qulonglong VelmoraControlService::Seconds()
{
    return ZRHeartbeat::currentTime();
}

bool VelmoraControlService::Running()
{
    return ZRHeartbeat::isBeating();
}

QStringList VelmoraControlService::Projects()
{
    QStringList names;
    for (const QVTaskNodeData* record : QVTaskLibrary::sharedLibrary().tasks())
        names.append(record->name());
    return names;
}

void VelmoraControlService::Switch(const QString& name)
{
    // Checked ahead of the common refusals, so an unknown name is reported as such even while
    // another operation is waiting.
    if (!QVTaskLibrary::sharedLibrary().containsNodeWithName(name)) {
        sendErrorReply(kErrorPrefix + QStringLiteral("NoSuchProject"),
                       QStringLiteral("There is no project named \"%1\".").arg(name));
        return;
    }
    _runClockCommand([name] {
        VelmoraAppDelegate::sharedController()->switchToTaskNamed(name);
        return VelmoraAppDelegate::nameOfCurrentTask() == name;
    });
}

void VelmoraControlService::Post()
{
    // With no current task this check is passed over, and the outcome is left to post().
    const QVTaskNodeData* record = VelmoraAppDelegate::currentTask();
    if (record && !record->hasPostSetup()) { // the menu's item is inert then
        sendErrorReply(kErrorPrefix + QStringLiteral("NoPostingSetUp"),
                       QStringLiteral("\"%1\" has no posting set up. Set it up in the project's "
                                      "sheet in the preferences.")
                           .arg(record->name()));
        return;
    }
    const bool posted =
        _runClockCommand([] { return VelmoraAppDelegate::sharedController()->post(); });
    // Refused calls and failures an alert explained have had their reply.
    if (!posted && calledFromDBus() && !isDelayedReply())
        sendErrorReply(kErrorPrefix + QStringLiteral("NotPosted"),
                       QStringLiteral("The time was not posted."));
}

void VelmoraControlService::Show()
{
    if (VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController())
        controller->showTimer();
}

void VelmoraControlService::ReloadSettings()
{
    QString why;
    // A failure goes both to the log and to the caller, with the same reason.
    if (!velmora::SettingsStore::synchronize(&why)) {
        velmora::systemLog(why);
        sendErrorReply(QStringLiteral("io.velmora.Velmora.Error.SettingsNotSaved"), why);
    }
}

QVariantMap VelmoraControlService::PostingPlugins()
{
    QVariantMap plugins;
    for (const QString& name : ZRPosting::availablePostingMethods())
        plugins.insert(name, ZRPosting::bundleForPostingMethodName(name));
    return plugins;
}

QStringList VelmoraControlService::LoadPostingPlugins()
{
    QStringList failed;
    // Asking for the class is what makes the plug-in load; a null class counts as a failure, and
    // the loop goes on to the remaining names.
    for (const QString& name : ZRPosting::availablePostingMethods()) {
        if (!ZRPosting::classForPostingMethodName(name))
            failed.append(name);
    }
    return failed;
}
