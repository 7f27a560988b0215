#pragma once

#include <QString>

#include <functional>

class QMenu;
class QObject;

// What the status menu's items do, handed in by whoever owns the clock. An empty
// handler shows its item disabled. Every handler runs once the menu has finished with
// the click (see ZRStatusMenuBuilder).
struct ZRStatusMenuActions
{
    // The receiver the handlers run on; without one every item but Quit is inert.
    QObject* context = nullptr;
    std::function<void()> toggleClock;
    std::function<void()> resetTimer;
    std::function<void()> roundTime;
    std::function<void()> editTime;
    std::function<void()> post;
    std::function<void()> showTimer;
    std::function<void()> showHistory;
    std::function<void()> addProject;
    std::function<void()> checkForUpdates;
    std::function<void()> showPreferences;
    std::function<void()> sendFeedback;
    std::function<void(const QString& projectName)> switchToProject;
};

// The clock's state the menu shows.
struct ZRStatusMenuState
{
    bool clockRunning = false;
    // Null when there is no current project.
    QString currentProjectName;
    // The service the current project posts to; empty when it has no posting set up.
    QString postingServiceName;
};

// Builds the status item's menu, the timer window's context menu (the same without the
// application items) and the project menu. Items that act on the clock or the current
// project are disabled while a project is edited in the preferences or another
// operation waits for an answer.
class ZRStatusMenuBuilder
{
public:
    ZRStatusMenuBuilder(ZRStatusMenuActions actions, ZRStatusMenuState state);

    QMenu* statusMenu() const;
    QMenu* contextMenu() const;
    QMenu* projectMenu() const;

private:
    QMenu* _build(bool withApplicationItems) const;

    ZRStatusMenuActions _actions;
    ZRStatusMenuState _state;
};
