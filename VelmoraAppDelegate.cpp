/*
 * Takes the program from launch to quit around one controller, which the static functions reach
 * through a file-wide pointer set at the start of the launch. The current project is kept as a
 * name and its record looked up on each use, while ZRHeartbeat holds the time being counted. That
 * time is copied into the record, and the record then saved, when the clock is stopped, when the
 * project changes and at quit. A one-second timer drives the idle check and the housekeeping
 * tasks. Actions that change the clock or the project first ask whether another operation is still
 * waiting for an answer.
 */
#include "VelmoraAppDelegate.h"

#include "PlatformServices.h"
#include "QVExceptionHandler.h"
#include "QVReportingWindowLoader.h"
#include "QVTaskLibrary.h"
#include "QVTaskMenu.h"
#include "QVTaskNodeData.h"
#include "QVVelmoraApplication.h"
#include "SettingsStore.h"
#include "StatusAreaWatcher.h"
#include "StatusItem.h"
#include "SystemLog.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRImageLibrary.h"
#include "ZRJournalKeeper.h"
#include "ZRNotifier.h"
#include "ZRRecoveryKeeper.h"
#include "ZRRecoveryRecord.h"
#include "ZRStatusMenuBuilder.h"
#include "ZRTimeTransformer.h"
#include "ZRTimerWindow.h"
#include "ZRVelmoraPreferencesLoader.h"
#include "ZRVelmoraStatusView.h"
#include "ZRWaitingOperation.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

using velmora::showAlert;

namespace {
// Set by applicationDidFinishLaunching, not by the constructor, so until the launch the static
// accessors below give a null pointer or a null name.
VelmoraAppDelegate* _appDel = nullptr;

void postTaskListUpdated()
{
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
}
} // namespace

VelmoraAppDelegate::VelmoraAppDelegate(QObject* parent) : QObject(parent)
{
    // The taskbar presence stands in for the dock icon: with it the timer window is an
    // ordinary window, without it a tool window that no taskbar lists.
    _showsDockIcon =
        !velmora::SettingsStore::defaults().value(QVDontShowIconInDockDefaultsKey).toBool();
    _window = new ZRTimerWindow(_showsDockIcon);
}

VelmoraAppDelegate::~VelmoraAppDelegate()
{
    // A controller that was built but never launched must not clear the pointer of the one that
    // was.
    if (_appDel == this)
        _appDel = nullptr;
    // The guarded pointer turns null if the window was destroyed earlier, and deleting null does
    // nothing.
    delete _window;
}

VelmoraAppDelegate* VelmoraAppDelegate::sharedController()
{
    return _appDel;
}

velmora::StatusItem* VelmoraAppDelegate::statusItem()
{
    return _appDel ? _appDel->_statusItem.get() : nullptr;
}

// The record is looked up by name each time and never cached, so a project that has left the
// library gives null here instead of a stale pointer. Callers have to test the result even when a
// name is set.
QVTaskNodeData* VelmoraAppDelegate::currentTask()
{
    if (!_appDel || _appDel->_currentTaskName.isNull())
        return nullptr;
    return QVTaskLibrary::sharedLibrary().nodeDataForTaskName(_appDel->_currentTaskName);
}

// Reading the name can change state: while it is null, the first project is made current and, if
// the clock is stopped, its seconds go into the clock. The test is for null, not for empty, so an
// empty name counts as set and is left alone.
QString VelmoraAppDelegate::nameOfCurrentTask()
{
    if (!_appDel)
        return {};
    if (_appDel->_currentTaskName.isNull()) {
        const QList<QVTaskNodeData*> tasks = ZRVelmoraPreferencesLoader::tasks();
        if (!tasks.isEmpty()) {
            _appDel->_currentTaskName = tasks.first()->name();
            // The project comes with its time: a stopped clock left at 0 would otherwise
            // overwrite the project's recorded time at the next Stop.
            if (!ZRHeartbeat::isBeating())
                ZRHeartbeat::setCurrentTime(tasks.first()->seconds());
        }
    }
    return _appDel->_currentTaskName;
}

// Changes the name only. The clock, the records and the disk stay as they were, so a caller that
// means a real change of project needs the steps in switchToTaskNamed.
void VelmoraAppDelegate::setNameOfCurrentTask(const QString& name)
{
    if (_appDel)
        _appDel->_currentTaskName = name;
}

// Tasks run in the order they were added, after the idle check of the same tick.
void VelmoraAppDelegate::addHousekeepingTask(std::function<void()> task)
{
    _housekeepingTasks.push_back(std::move(task));
}

void VelmoraAppDelegate::awakeFromNib()
{
    QVExceptionHandler::install();
}

void VelmoraAppDelegate::sendFeedback()
{
    QVReportingWindowLoader::sharedLoader()->showWindow();
}

void VelmoraAppDelegate::applicationDidFinishLaunching()
{
    // Has to come first: currentTask, nameOfCurrentTask and the menu builder all work through this
    // pointer, and the steps below call them.
    _appDel = this;

    _stateTimer = new QTimer(this);
    _stateTimer->setInterval(1000);
    connect(_stateTimer, &QTimer::timeout, this, &VelmoraAppDelegate::_distibuteUpdate);
    _stateTimer->start();

    // What the pill shows (the current project's time, a recovered time included) comes
    // first, then the pill: the tray docks it while the rest of the launch goes on here.
    _restoreCurrentTask();
    // The keeper is given a function instead of a name, so it can ask which project is current at
    // that moment, also after a switch.
    _recoveryKeeper = new ZRRecoveryKeeper([] { return nameOfCurrentTask(); }, this);
    _recoverFromUncleanEnd();
    _setUpTimerInterface(); // the window stands in for the pill where there is no tray
    _createStatusItem();
    ZRImageLibrary::useApplicationIcon();

    _startMotionSensor();
    _installGlobalShortcut(); // registers the shortcut the settings hold
    _startJournal();
    postTaskListUpdated();
    _checkForUpdatesAtStart();

    if (auto* app = QCoreApplication::instance()) {
        // Slots run in the order they were connected, so the status item is gone before the final
        // save, which may stop to show an alert.
        connect(app, &QCoreApplication::aboutToQuit, this, &VelmoraAppDelegate::removeStatusItem);
        connect(app, &QCoreApplication::aboutToQuit, this,
                &VelmoraAppDelegate::applicationWillTerminate);
    }
    // What a crash left behind is offered once the program is up.
    QTimer::singleShot(0, this, [] { QVExceptionHandler::offerCrashReports(); });
}

// Picks the project to start with and loads its time into the clock. With the tree model setting
// the stored name is used, or the first project if none was ever stored; otherwise the project is
// found by its stored index.
void VelmoraAppDelegate::_restoreCurrentTask()
{
    QSettings& defaults = velmora::SettingsStore::defaults();
    const QList<QVTaskNodeData*> tasks = ZRVelmoraPreferencesLoader::tasks();
    if (defaults.value(QVUsesTreeModelDefaultsKey).toBool()) {
        const QVariant stored = defaults.value(QVLastTaskNameDefaultsKey);
        if (stored.isValid())
            _currentTaskName = stored.toString();
        else if (!tasks.isEmpty())
            _currentTaskName = tasks.first()->name();
    } else {
        // A stored index outside the signed 32-bit range is as invalid as a negative one.
        const qlonglong index = defaults.value(QVLastTaskIndexDefaultsKey, 0).toLongLong();
        // With three projects, an index of 2 picks the last one, while 3 or -1 picks nothing and
        // leaves the name as it was.
        if (index >= 0 && index <= INT32_MAX && index < tasks.size())
            _currentTaskName = tasks.at(index)->name();
    }
    // Loading the library may already have had a project chosen for the menus; what the
    // store names wins, and a name that finds no project shows no time.
    QVTaskNodeData* record = currentTask();
    ZRHeartbeat::setCurrentTime(record ? record->seconds() : 0);
}

// Applies the time a recovery record holds, if there is one. It runs after _restoreCurrentTask
// because the recovered project and time replace what the settings gave, and before the status
// item is made so that the right time is shown from the beginning.
void VelmoraAppDelegate::_recoverFromUncleanEnd()
{
    const std::optional<ZRRecoveryRecord::Contents> recovered = ZRRecoveryRecord::read();
    if (!recovered)
        return;
    QVTaskNodeData* record =
        QVTaskLibrary::sharedLibrary().nodeDataForTaskName(recovered->projectName);
    if (!record) {
        velmora::systemLog(QStringLiteral("A recovery record names the project \"%1\", which no "
                                          "longer exists; it is ignored.")
                               .arg(recovered->projectName));
        // Removed so that the next start does not find the same unusable record and log it again.
        ZRRecoveryRecord::remove();
        return;
    }
    _currentTaskName = recovered->projectName;
    record->setSeconds(recovered->seconds);
    ZRHeartbeat::setCurrentTime(recovered->seconds);
    // Record and clock both carry the recovered time by now, so this save puts it in the settings
    // before the user is told.
    _saveNow();
    velmora::systemLog(
        QStringLiteral("Recovered %1 on \"%2\" after an unclean end.")
            .arg(ZRTimeTransformer::stringFromSeconds(recovered->seconds), recovered->projectName));
    const QString message = QStringLiteral("Velmora did not quit properly last time.");
    const QString informative =
        QStringLiteral("The time of \"%1\" was restored to %2 from the last record kept "
                       "while it ran. The timer is stopped.")
            .arg(recovered->projectName, ZRTimeTransformer::stringFromSeconds(recovered->seconds));
    // Said once the status item is up, outside the launch sequence.
    QTimer::singleShot(0, this, [message, informative] { showAlert(message, informative); });
}

// Makes the status item and the view that draws in it, or falls back to the timer window. It can
// run a second time, called by the watcher once a status area appears.
void VelmoraAppDelegate::_createStatusItem()
{
    _statusItem = velmora::StatusItem::create(
        ZRVelmoraStatusView::sizeForDefaults(velmora::SettingsStore::defaults()));
    if (!_statusItem) {
        velmora::systemLog(QStringLiteral("No status area was found; showing the timer window."));
        _window->setNotice(QStringLiteral("No status area was found on this desktop, so the timer "
                                          "is shown in this window."));
        showTimer();
        // A panel started later (or restarted) still gets the pill.
        auto* watcher = new velmora::StatusAreaWatcher(this);
        // If creating the item fails again, the nested call sets up a new watcher, so the wait
        // goes on. This one is finished either way and goes through deleteLater, because it is
        // still emitting the signal being handled.
        connect(watcher, &velmora::StatusAreaWatcher::statusAreaAppeared, this, [this, watcher] {
            if (_statusItem)
                return;
            watcher->deleteLater();
            _window->setNotice(QString());
            _createStatusItem();
        });
        return;
    }
    _statusView = new ZRVelmoraStatusView(_statusItem.get(), this);
    // The view asks for the name whenever it needs it. The member is read directly, so drawing
    // never triggers the choice of a first project that nameOfCurrentTask makes.
    _statusView->setProjectNameSource([this] { return _currentTaskName; });
    connect(_statusView, &ZRVelmoraStatusView::menuRequested, this,
            &VelmoraAppDelegate::_showStatusMenu);
    connect(_statusView, &ZRVelmoraStatusView::editTimeRequested, this, [this] { editTime(); });
}

void VelmoraAppDelegate::_showStatusMenu(const QPoint& globalPos)
{
    QMenu* menu = statusItemMenu();
    // popup() below returns at once, while the menu is still open, so the menu has to delete
    // itself on closing, and the highlight can only be taken off when it hides.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (_statusView)
        _statusView->setHighlighted(true);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (_statusView)
            _statusView->setHighlighted(false);
    });
    menu->popup(_statusView ? _statusView->menuPosition(menu->sizeHint(), globalPos) : globalPos);
}

// The view goes before the item because it was built with a plain pointer to it. Clearing
// _statusView lets the checks in the menu code see that it is gone, and a second call does
// nothing.
void VelmoraAppDelegate::removeStatusItem()
{
    delete _statusView;
    _statusView = nullptr;
    _statusItem.reset();
}

void VelmoraAppDelegate::applicationWillTerminate()
{
    if (_journalKeeper)
        _journalKeeper->finish();
    // The clock is not stopped here; whatever it shows at this moment becomes the project's time.
    _copyClockToCurrentTask();
    QString why;
    // Calls _writeToDisk instead of _saveNow because the outcome decides what happens to the
    // recovery record: the keeper is finished only once the time is in the settings.
    if (_writeToDisk(&why)) {
        if (_recoveryKeeper)
            _recoveryKeeper->finish();
        return;
    }
    // The recovery record stays, so the next start still has the time.
    showAlert(QStringLiteral("Velmora could not save your settings."),
              QStringLiteral("The settings file was left as it was; your current time is kept "
                             "and will be restored at the next start. (%1)")
                  .arg(why));
}

// Starts or stops the clock for the current project. Only stopping saves; a start writes nothing
// here.
void VelmoraAppDelegate::toggleBeat()
{
    if (_refusedWhileWaiting())
        return;
    QVTaskNodeData* record = currentTask();
    if (!record) {
        if (QApplication::activeWindow() == nullptr && _window)
            _window->activateWindow();
        showAlert(QStringLiteral("No project is selected."),
                  QStringLiteral("You need to select a project before starting the timer. To add "
                                 "projects, go to the preferences."));
        return;
    }
    if (ZRHeartbeat::isBeating()) {
        const ZRWaitingOperation stopping(QStringLiteral("stopping the timer"));
        // If the clock did not stop, nothing is saved and it is left as it is. The waiting object
        // above lives to the end of the branch, so it also covers an alert raised by the save.
        if (!ZRHeartbeat::stop())
            return;
        _saveCurrentTime();
    } else {
        const ZRWaitingOperation starting(QStringLiteral("starting the timer"));
        ZRHeartbeat::start();
    }
}

void VelmoraAppDelegate::switchToTask(QAction* sender)
{
    switchToTaskNamed(QVTaskMenu::projectName(sender));
}

// Stops the clock, stores its time with the old project and loads the time of the new one. The
// clock is not started again, so the new project waits with its time at rest.
void VelmoraAppDelegate::switchToTaskNamed(const QString& name)
{
    if (_refusedWhileWaiting())
        return;
    if (name != nameOfCurrentTask()) {
        const ZRWaitingOperation switching(QStringLiteral("switching projects"));
        if (ZRHeartbeat::stop()) {
            // Must come before the name changes. With 600 seconds on the clock for A and 120
            // recorded for B, A's record gets 600 and the clock then shows 120; the other way
            // round, B would be given A's 600.
            _copyClockToCurrentTask();
            _currentTaskName = name;
            if (QVTaskNodeData* record = currentTask())
                ZRHeartbeat::setCurrentTime(record->seconds());
            _saveNow();
            // Recovery makes the recorded project current again, so the record is renewed now to
            // keep a crash right after the switch from bringing back the old project.
            if (_recoveryKeeper)
                _recoveryKeeper->writeNow();
        }
    }
    // Sent even if the name was already current or the clock did not stop; only the refusal at the
    // top skips it.
    postTaskListUpdated();
}

// Without a record for the current name this does nothing, and the time stays in the clock alone.
void VelmoraAppDelegate::_copyClockToCurrentTask()
{
    if (QVTaskNodeData* record = currentTask()) {
        record->setSeconds(ZRHeartbeat::currentTime());
        QVTaskLibrary::sharedLibrary().reloadOutlineViewData();
    }
}

void VelmoraAppDelegate::_saveCurrentTime()
{
    _copyClockToCurrentTask();
    _saveNow();
}

void VelmoraAppDelegate::_saveNow()
{
    QString why;
    if (_writeToDisk(&why)) {
        // Success ends the run of failures: three failed saves in a row give one alert, but a
        // failure after a good save is reported again.
        _lastSaveFailed = false;
        return;
    }
    // Said once for a run of failures (a full disk fails every save); the recovery
    // record still holds the current project's time.
    if (!_lastSaveFailed)
        showAlert(QStringLiteral("Velmora could not save your settings."),
                  QStringLiteral("Your changes are kept while Velmora runs, and saved as soon as "
                                 "the settings file can be written again. (%1)")
                      .arg(why));
    _lastSaveFailed = true;
}

bool VelmoraAppDelegate::_writeToDisk(QString* error)
{
    // The name goes into the settings before they are saved, so that both are part of the same
    // write. A null name leaves the stored one untouched.
    if (!_currentTaskName.isNull())
        velmora::SettingsStore::defaults().setValue(QVLastTaskNameDefaultsKey, _currentTaskName);
    return ZRVelmoraPreferencesLoader::sharedPreferences().savePreferences(error);
}

bool VelmoraAppDelegate::_refusedWhileWaiting()
{
    if (!ZRWaitingOperation::isRunning())
        return false;
    velmora::systemLog(ZRWaitingOperation::refusal());
    return true;
}

// Ticks that fall while a dialog or menu is open are dropped, not made up for later, so a task
// must not count calls to measure time.
void VelmoraAppDelegate::_distibuteUpdate()
{
    auto* app = QVVelmoraApplication::sharedApplication();
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
        (app && app->isRunningInModalMode()))
        return;
    idleCheck();
    for (const auto& task : _housekeepingTasks)
        task();
}

void VelmoraAppDelegate::showTimer()
{
    if (!_window)
        return;
    _window->show();
    _window->raise();
    _window->activateWindow();
}

ZRStatusMenuBuilder VelmoraAppDelegate::_menuBuilder()
{
    ZRStatusMenuState state;
    state.clockRunning = ZRHeartbeat::isBeating();
    // Asked for before currentTask(), since this call may be the one that makes the first project
    // current; in the other order the record could still be null.
    state.currentProjectName = nameOfCurrentTask();
    QVTaskNodeData* record = currentTask();
    if (record && record->hasPostSetup())
        state.postingServiceName = record->postSetup().value(QStringLiteral("type")).toString();

    VelmoraAppDelegate* c = _appDel;
    ZRStatusMenuActions actions;
    if (c) {
        actions.context = c;
        actions.toggleClock = [c] { c->toggleBeat(); };
        // The controller passes itself as the sender because a reset without one skips the
        // question to the user.
        actions.resetTimer = [c] { c->resetTimer(c); };
        actions.roundTime = [c] { c->roundTime(c); };
        actions.editTime = [c] { c->editTime(c); };
        actions.post = [c] { c->post(); };
        actions.showTimer = [c] { c->showTimer(); };
        actions.showHistory = [c] { c->showHistory(); };
        actions.addProject = [c] { c->addProject(); };
        actions.checkForUpdates = [c] { c->checkForUpdates(); };
        actions.showPreferences = [c] { c->showPreferences(); };
        actions.sendFeedback = [c] { c->sendFeedback(); };
        actions.switchToProject = [c](const QString& name) { c->switchToTaskNamed(name); };
    }
    return ZRStatusMenuBuilder(std::move(actions), std::move(state));
}

QMenu* VelmoraAppDelegate::taskMenu()
{
    return _menuBuilder().projectMenu();
}

QMenu* VelmoraAppDelegate::statusItemMenu()
{
    return _menuBuilder().statusMenu();
}

QMenu* VelmoraAppDelegate::dockMenu()
{
    return _menuBuilder().contextMenu();
}
