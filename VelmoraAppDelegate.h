#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QVTaskNodeData;
class ZRRecoveryKeeper;
class ZRTimerWindow;
class ZRVelmoraStatusView;

namespace velmora {
class StatusItem;
}

// The application controller: the launch, the status item, the current project (by
// name), starting and stopping the clock, switching projects, and copying the clock's
// time into the current project's record at fixed moments.
class VelmoraAppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit VelmoraAppDelegate(QObject* parent = nullptr);
    ~VelmoraAppDelegate() override;

    static VelmoraAppDelegate* sharedController();
    static velmora::StatusItem* statusItem();
    static QVTaskNodeData* currentTask();
    // Without a name set, the first project becomes current; null without projects.
    static QString nameOfCurrentTask();
    static void setNameOfCurrentTask(const QString& name);

    static QMenu* statusItemMenu();
    static QMenu* dockMenu();
    static QMenu* taskMenu();

    ZRTimerWindow* window() const { return _window; }
    bool showsDockIcon() const { return _showsDockIcon; }

    // Work that runs on the housekeeping tick (idle and shake checks), in the default
    // mode only: skipped while a modal dialog or a menu is open.
    void addHousekeepingTask(std::function<void()> task);
    // The menu actions that other parts of the program provide ("resetTimer", "roundTime",
    // "editTime", "post", "showPreferences", "checkForUpdates"); an item without one is
    // shown disabled.
    void setAction(const QString& name, std::function<void()> action);

public slots:
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void removeStatusItem();

    void toggleBeat();
    void switchToTask(QAction* sender);
    void switchToTaskNamed(const QString& name);
    void showTimer();

protected:
    void _saveCurrentTime();
    void _distibuteUpdate();

private:
    void _restoreCurrentTask();
    void _recoverFromUncleanEnd();
    void _createStatusItem();
    void _showStatusMenu(const QPoint& globalPos);
    static QMenu* _buildMenu(bool statusMenu);
    std::function<void()> _actionFor(const QString& name) const;

    QPointer<ZRTimerWindow> _window;
    std::unique_ptr<velmora::StatusItem> _statusItem;
    ZRVelmoraStatusView* _statusView = nullptr;
    QString _currentTaskName;
    QTimer* _stateTimer = nullptr;
    bool smsInitialized = false;
    double _idleTimeInterval = 0;
    bool _showsDockIcon = true;
    ZRRecoveryKeeper* _recoveryKeeper = nullptr;
    std::vector<std::function<void()>> _housekeepingTasks;
    std::map<QString, std::function<void()>> _actions;
};
