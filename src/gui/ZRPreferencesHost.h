#pragma once

#include <QString>

#include <functional>

// What the preferences window needs from the application controller above it: the
// current project's name, and a relaunch of the program (which saves everything
// first). Unset entries do nothing.
struct ZRPreferencesHost
{
    std::function<QString()> nameOfCurrentTask;
    std::function<void(const QString& name)> setNameOfCurrentTask;
    std::function<void()> relaunch;
};
