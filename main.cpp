#include "InstanceLock.h"
#include "PlatformServices.h"
#include "QVVelmoraApplication.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "VelmoraAppDelegate.h"
#include "VelmoraCommandLine.h"
#include "VelmoraControlService.h"
#include "VelmoraServices.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace {

// The pill is repainted every second all day, so each tick must stay cheap. Velmora
// draws nothing that needs OpenGL; its windows are small enough that shared-memory
// images cost more than they save; and a repaint belongs in the same wake-up as the
// change that asked for it, not in one of its own a few milliseconds later. What the
// user sets in the environment wins.
void chooseLeanQtDefaults()
{
    const std::pair<const char*, const char*> defaults[] = {
        {"QT_XCB_GL_INTEGRATION", "none"},
        {"QT_XCB_NO_MITSHM", "1"},
        {"QT_QPA_UPDATE_IDLE_TIME", "0"},
    };
    for (const auto& [name, value] : defaults) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
    }
}

// One Velmora per settings file: two would each write their own library over the
// other's. Answers the exit status when this process must end (another one runs).
std::optional<int> takeInstanceLock(velmora::InstanceLock& lock)
{
    qint64 holder = 0;
    QString why;
    switch (lock.acquire(velmora::SettingsStore::filePath(), &holder, &why)) {
    case velmora::InstanceLock::Result::Acquired:
        return std::nullopt;
    case velmora::InstanceLock::Result::Failed:
        velmora::systemLog(QStringLiteral("Velmora runs without its instance lock: ") + why);
        return std::nullopt;
    case velmora::InstanceLock::Result::HeldElsewhere:
        break;
    }
    if (VelmoraCommandLine::showRunningInstance())
        return 0; // the running one brought its timer forward
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Velmora is already running.");
    alert.informativeText =
        QStringLiteral("Another Velmora%1 uses the same settings, and only one may run at a "
                       "time so that neither writes over the other's projects. Look for it in "
                       "the tray, or quit it first.")
            .arg(holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString());
    velmora::systemLog(alert.messageText + QLatin1Char(' ') + alert.informativeText);
    velmora::PlatformServices::current().alerts().run(alert);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (VelmoraCommandLine::isClientInvocation(arguments)) {
        QCoreApplication client(argc, argv);
        return VelmoraCommandLine::run(arguments);
    }

    chooseLeanQtDefaults();
    QVVelmoraApplication app(argc, argv);
    const VelmoraServices services;
    velmora::InstanceLock instanceLock;
    if (const std::optional<int> status = takeInstanceLock(instanceLock))
        return *status;
    VelmoraControlService control;
    QString why;
    if (!control.registerOnSessionBus(&why)) {
        // One Velmora at a time: a second start brings the first one's timer forward.
        if (VelmoraCommandLine::showRunningInstance())
            return 0;
        qWarning("Velmora runs without its session-bus interface (%s).", qPrintable(why));
    }
    app.installQuitSignalHandlers();
    app.prepareSettingsStore();

    VelmoraAppDelegate controller;
    controller.awakeFromNib();
    app.awakeFromNib();
    controller.applicationDidFinishLaunching();
    return app.exec();
}
