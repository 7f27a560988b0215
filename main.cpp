#include "QVVelmoraApplication.h"
#include "VelmoraAppDelegate.h"

int main(int argc, char** argv)
{
    QVVelmoraApplication app(argc, argv);
    app.installQuitSignalHandlers();
    app.prepareSettingsStore();

    VelmoraAppDelegate controller;
    controller.awakeFromNib();
    app.awakeFromNib();
    controller.applicationDidFinishLaunching();
    return app.exec();
}
