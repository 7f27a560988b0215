#pragma once

#include "IdleTimeSource.h"
#include "PlatformServices.h"
#include "ZRTimerWindow.h" // window() converts the guarded pointer inline

#include "MotionSensor.h"
#include "ZRShakeDetector.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QMenu;
class QTimer;
class QWidget;
class QVTaskNodeData;
class ZRPullDownButton;
class ZRGlobalShortcut;
class ZRHistoryWindow;
class ZRIdleQuestionController;
class ZRJournalKeeper;
class ZRPreferencesWindow;
class ZRRecoveryKeeper;
class ZRStatusMenuBuilder;
class ZRTimeModifyingWindow;
class ZRTimeRoundingWindow;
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

    // The history journal and its window (VelmoraAppDelegateHistory.cpp).
    ZRJournalKeeper* journalKeeper() const { return _journalKeeper; }
    ZRHistoryWindow* historyWindow();

    // The preferences window (VelmoraAppDelegatePreferences.cpp), made on first use.
    ZRPreferencesWindow* preferencesWindow();
    ZRGlobalShortcut* globalShortcut() const { return _globalShortcut; }
    // The shake check's previous sample and shake (VelmoraAppDelegateShake.cpp).
    const ZRShakeDetector& shakeDetector() const { return _shakeDetector; }
    bool motionSensorStarted() const { return smsInitialized; }

    // The Round Time and Edit Time dialogs, made on first use.
    ZRTimeRoundingWindow* timeRoundingWindow();
    ZRTimeModifyingWindow* timeModifyingWindow();
    // Where the idle check reads the idle time: the desktop's own source, found on the
    // first check, unless one was set here.
    void setIdleTimeSource(std::unique_ptr<velmora::IdleTimeSource> source);
    // Before launch: a started sensor to use instead of the one the factory would find.
    void setMotionSensor(std::unique_ptr<velmora::MotionSensor> sensor);
    velmora::IdleTimeSource* idleTimeSource();
    double idleTimeInterval() const;
    // The idle question's project chooser, present only while the question is shown.
    ZRPullDownButton* idleCheckProjectPopUpButton() const;

public slots:
    void awakeFromNib();
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void removeStatusItem();

    void toggleBeat();
    void switchToTask(QAction* sender);
    void switchToTaskNamed(const QString& name);
    void showTimer();
    void showHistory();
    // Stops the clock and posts the current project's time through its plug-in; true
    // when the plug-in reported success.
    bool post();
    void sendFeedback();

    // Preferences, updates and the relaunch (VelmoraAppDelegatePreferences.cpp).
    void showPreferences();
    void addProject();
    void checkForUpdates();
    // Saves everything, then starts the program anew in place of this process.
    void relaunch();

    // Shaking the computer toggles the clock (VelmoraAppDelegateShake.cpp): one check
    // per housekeeping tick once the motion sensor started.
    void smsSensorUpdate(QObject* sender = nullptr);
    void smsSensorLog(const QString& line);

    // Time adjustment (VelmoraAppDelegateTimeAdjustment.cpp). Each stops the clock first
    // and leaves it stopped. A reset without a sender (after posting) asks nothing.
    void resetTimer(QObject* sender = nullptr);
    void roundTime(QObject* sender = nullptr);
    void _timeRoundingDone();
    void _timeRoundingCancel();
    void editTime(QObject* sender = nullptr);
    void _timeModificationDone();
    void _timeModificationCancel();

    // Idle detection (VelmoraAppDelegateIdle.cpp), once per housekeeping tick.
    void idleCheck();
    void idleCheckSelectProject(QAction* sender);

protected:
    // Copies the clock into the current project's record and writes everything to disk.
    void _saveCurrentTime();
    void _distibuteUpdate();

private:
    void _restoreCurrentTask();
    void _recoverFromUncleanEnd();
    void _createStatusItem();
    void _showStatusMenu(const QPoint& globalPos);
    static ZRStatusMenuBuilder _menuBuilder();
    // The timer window's project chooser and context menu, and the housekeeping tick in
    // step with the clock (VelmoraAppDelegateTimerWindow.cpp).
    void _setUpTimerInterface();
    // The keys the status menu shows, working in one of our windows too.
    void _installMenuKeys(QWidget* window);
    // Stops the clock, gives the dialog the clock's time and runs it; a dialog already
    // open comes forward.
    template <class TimeDialog> void _runTimeDialog(TimeDialog* dialog, const QString& what);
    // The time set by hand (reset, rounded, edited): in the clock, the record and on disk,
    // and in the history as an entry of the given kind.
    void _setTimeByHand(std::uint64_t seconds, const char* journalKind);
    void _resetTime();

    // Every change of a project's time, of the current project and of the library is on
    // disk before the action that made it ends: a crash or power cut loses none of it.
    void _copyClockToCurrentTask();
    bool _writeToDisk(QString* error);
    // As _writeToDisk, telling the user (once for a run of failures) when it fails.
    void _saveNow();
    // True (and logged) while another operation waits for an answer.
    bool _refusedWhileWaiting();
    void _endTimeDialog(QDialog* dialog);
    ZRIdleQuestionController* _idleQuestion();
    void _installGlobalShortcut();
    void _startMotionSensor();
    void _checkForUpdatesAtStart();
    void _startJournal();
    // The same time posted before: asks whether to post it again.
    bool _postingAgainConfirmed(const QString& service);
    // Projects leave the library: their history stays unless the user says otherwise.
    void _askWhetherToKeepHistory(const QList<QVTaskNodeData*>& projects);

    QPointer<ZRTimerWindow> _window;
    std::unique_ptr<velmora::StatusItem> _statusItem;
    ZRVelmoraStatusView* _statusView = nullptr;
    QString _currentTaskName;
    QTimer* _stateTimer = nullptr;
    bool smsInitialized = false;
    bool _showsDockIcon = true;
    ZRRecoveryKeeper* _recoveryKeeper = nullptr;
    bool _lastSaveFailed = false;
    std::vector<std::function<void()>> _housekeepingTasks;
    QPointer<ZRPreferencesWindow> _preferencesWindow;
    ZRGlobalShortcut* _globalShortcut = nullptr;
    std::unique_ptr<velmora::MotionSensor> _motionSensor;
    ZRShakeDetector _shakeDetector;

    QPointer<ZRTimeModifyingWindow> _timeModifyingWindow;
    QPointer<ZRTimeRoundingWindow> _timeRoundingWindow;
    ZRIdleQuestionController* _idleQuestionController = nullptr;
    ZRJournalKeeper* _journalKeeper = nullptr;
    QPointer<ZRHistoryWindow> _historyWindow;
};
