/*
 * Offers the running program on the D-Bus session bus, so that other processes can run the clock,
 * switch projects and post the time. registerOnSessionBus() has to succeed before calls can
 * arrive. Calls that change the clock or the project go through the shared controller, while the
 * queries read the clock, the library and the posting methods directly. Failures in switching,
 * posting and reloading go back to the caller as named D-Bus errors.
 */
#include "VelmoraControlService.h"

#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "VelmoraAppDelegate.h"
#include "ZRHeartbeat.h"
#include "ZRPosting.h"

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
    // Fails when another process already owns the name. The object is exported only after the name
    // is won, so a second instance stops here.
    if (!bus.registerService(QLatin1String(serviceName))) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    bus.registerObject(QLatin1String(objectPath), this, QDBusConnection::ExportAllSlots);
    return true;
}

// toggleBeat() is called only while the clock stands still, so a repeated Start does not stop it.
// The result is the state afterwards: false means the clock did not start.
bool VelmoraControlService::Start()
{
    VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController();
    if (controller && !ZRHeartbeat::isBeating())
        controller->toggleBeat();
    return ZRHeartbeat::isBeating();
}

// Returns whether the clock is running, not whether the call succeeded: false means stopped, true
// that the stop did not happen.
bool VelmoraControlService::Stop()
{
    VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController();
    if (controller && ZRHeartbeat::isBeating())
        controller->toggleBeat();
    return ZRHeartbeat::isBeating();
}

bool VelmoraControlService::Toggle()
{
    if (VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController())
        controller->toggleBeat();
    return ZRHeartbeat::isBeating();
}

QString VelmoraControlService::Project()
{
    const QString name = VelmoraAppDelegate::nameOfCurrentTask();
    // D-Bus has no null string, so a null name is replaced by a non-null one.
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
    // Checked first so that an unknown name leaves the current project alone. After
    // sendErrorReply() Qt sends no normal reply for the call.
    if (!QVTaskLibrary::sharedLibrary().containsNodeWithName(name)) {
        sendErrorReply(QStringLiteral("io.velmora.Velmora.Error.NoSuchProject"),
                       QStringLiteral("There is no project named \"%1\".").arg(name));
        return;
    }
    if (VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController())
        controller->switchToTaskNamed(name);
}

void VelmoraControlService::Post()
{
    VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController();
    // A missing controller and a post that was refused, declined or failed all give the caller
    // this same error.
    if (!controller || !controller->post()) {
        sendErrorReply(QStringLiteral("io.velmora.Velmora.Error.NotPosted"),
                       QStringLiteral("The time was not posted."));
    }
}

void VelmoraControlService::Show()
{
    if (VelmoraAppDelegate* controller = VelmoraAppDelegate::sharedController())
        controller->showTimer();
}

void VelmoraControlService::ReloadSettings()
{
    QString why;
    // The reason for a failure goes both to the log and to the caller.
    if (!velmora::SettingsStore::synchronize(&why)) {
        velmora::systemLog(why);
        sendErrorReply(QStringLiteral("io.velmora.Velmora.Error.SettingsNotSaved"), why);
    }
}

QVariantMap VelmoraControlService::PostingPlugins()
{
    // The map is sorted by method name, whatever order the methods are listed in.
    QVariantMap plugins;
    for (const QString& name : ZRPosting::availablePostingMethods())
        plugins.insert(name, ZRPosting::bundleForPostingMethodName(name));
    return plugins;
}
