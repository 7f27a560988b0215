#include "QVVelmoraApplication.h"
#include "VelmoraAppDelegate.h"
#include "VelmoraCommandLine.h"
#include "VelmoraControlService.h"

#include <QCoreApplication>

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
