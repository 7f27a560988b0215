#include "QVVelmoraApplication.h"
#include "VelmoraAppDelegate.h"
#include "VelmoraCommandLine.h"
#include "VelmoraControlService.h"

#include <QCoreApplication>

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
