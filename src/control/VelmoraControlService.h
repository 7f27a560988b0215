#pragma once

#include "VelmoraControlInterface.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Velmora on the session bus: the command-line client, status bars and desktop-file
// actions drive the running program through it. Each call acts exactly as the matching
// menu item, with the same rules and saving: Start, Stop, Toggle, Switch and Post are
// refused while a project is edited in the preferences or while another operation waits
// for an answer. A call never waits for a dialog: what an alert would say is the call's
// error, and the alert is shown on screen once the call has been answered.
class VelmoraControlService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.velmora.Velmora.Control")
public:
    explicit VelmoraControlService(QObject* parent = nullptr);
    // Takes the bus name; false when another instance holds it (or there is no bus).
    bool registerOnSessionBus(QString* error = nullptr);

private:
    // Runs a clock or project command under the menu's rules; false when it was refused
    // or an alert told why it did nothing (the error reply is sent then).
    bool _runClockCommand(const std::function<bool()>& command);

public slots:
    // Each answers whether the clock runs afterwards.
    bool Start();
    bool Stop();
    bool Toggle();
    // project name ("" when none), seconds, time text, running
    QString Project();
    qulonglong Seconds();
    bool Running();
    QStringList Projects();
    void Switch(const QString& name);
    void Post();
    void Show();
    // Reads the settings file again (after `velmora defaults write`), first writing what
    // is pending, as every save does.
    void ReloadSettings();
    // The loaded posting plug-ins: post name to the plug-in file it came from.
    QVariantMap PostingPlugins();
    // Loads every posting plug-in found now rather than when first needed (a check of an
    // install); answers the post names of those that failed to load, the log saying why.
    QStringList LoadPostingPlugins();
};
