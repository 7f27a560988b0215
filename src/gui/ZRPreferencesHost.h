#pragma once

#include <QList>
#include <QString>

#include <functional>

class QVTaskNodeData;

// What the preferences window needs from the application controller above it: the
// current project's name, a relaunch of the program (which saves everything first), and
// whether a motion sensor was found. Unset entries do nothing (a sensor is assumed).
struct ZRPreferencesHost
{
    std::function<QString()> nameOfCurrentTask;
    std::function<void(const QString& name)> setNameOfCurrentTask;
    std::function<void()> relaunch;
    std::function<bool()> hasMotionSensor;
    // Told of the projects about to be removed from the library (their history is the
    // controller's to keep or not).
    std::function<void(const QList<QVTaskNodeData*>& projects)> projectsRemoving;
};
