// The history journal's ties to the controller: the keeper follows the clock from
// launch to quit, the History window opens from the status menu and the timer window,
// and a post of time already posted asks first.

#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "SystemLog.h"
#include "ZRHeartbeat.h"
#include "ZRHistoryProjectID.h"
#include "ZRHistoryWindow.h"
#include "ZRJournalKeeper.h"
#include "ZRTimeTransformer.h"

#include <QTimer>

// Builds the keeper that records the clock's history and compares the journal with the projects'
// times. The keeper reaches back only through the three functions in the host: the current record,
// saving, and telling the user something.
void VelmoraAppDelegate::_startJournal()
{
    ZRJournalKeeper::Host host;
    host.currentRecord = [] { return currentTask(); };
    host.saveTimes = [this] { _saveNow(); };
    host.tell = [this](const QString& message, const QString& informative) {
        // Said once the program is up, outside whatever operation found the trouble.
        QTimer::singleShot(0, this, [message, informative] {
            velmora::Alert alert;
            alert.messageText = message;
            alert.informativeText = informative;
            velmora::PlatformServices::current().alerts().run(alert);
        });
    };
    _journalKeeper = new ZRJournalKeeper(std::move(host), ZRJournal::defaultFilePath(), this);
    // Differences are only written to the log. Neither the journal nor the projects' times are
    // corrected here, and the launch goes on.
    const QList<ZRJournal::Disagreement> disagreements =
        _journalKeeper->journal().check(_journalKeeper->totalsByID());
    for (const ZRJournal::Disagreement& d : disagreements)
        velmora::systemLog(QStringLiteral("The history of \"%1\" does not explain its time: the "
                                          "journal has %2 seconds where %3 follow (%4).")
                               .arg(d.projectName)
                               .arg(d.expectedSeconds)
                               .arg(d.foundSeconds)
                               .arg(d.where));
}

ZRHistoryWindow* VelmoraAppDelegate::historyWindow()
{
    // The guarded pointer is null before the first use and again if the window has been destroyed,
    // so a new window is made in both cases. It is handed the keeper as it stands now, which is
    // why _startJournal has to come first.
    if (!_historyWindow) {
        _historyWindow = new ZRHistoryWindow(_journalKeeper);
        _installMenuKeys(_historyWindow);
        // QObject emits destroyed before it deletes its children, so the window goes while the
        // keeper, a child of this controller, still exists. If the window went first, the
        // connection went with it.
        connect(this, &QObject::destroyed, _historyWindow, [w = _historyWindow] { delete w; });
    }
    return _historyWindow;
}

void VelmoraAppDelegate::showHistory()
{
    ZRHistoryWindow* window = historyWindow();
    // The same window is used again after being closed, so its contents are refreshed before it is
    // shown.
    window->reload();
    window->show();
    window->raise();
    window->activateWindow();
}

// Returns true if posting may go on: without a journal, when the keeper finds no earlier post of
// this time, or when the user chooses to post again. Every other answer returns false.
bool VelmoraAppDelegate::_postingAgainConfirmed(const QString& service)
{
    if (!_journalKeeper)
        return true;
    const std::uint64_t seconds = ZRHeartbeat::currentTime();
    const std::optional<QDateTime> postedAt = _journalKeeper->alreadyPosted(seconds);
    if (!postedAt)
        return true;
    velmora::Alert question;
    question.messageText =
        QStringLiteral("This time was already posted on %1.")
            .arg(QLocale().toString(postedAt->toLocalTime(), QLocale::LongFormat));
    // The three values are filled in together, so a project name that itself contains "%3" is
    // shown as written and not replaced by the service.
    question.informativeText =
        QStringLiteral("%1 of \"%2\" were posted to %3 then, and the time has not changed since. "
                       "Post it again?")
            .arg(ZRTimeTransformer::stringFromSeconds(seconds), nameOfCurrentTask(), service);
    question.defaultButton = QStringLiteral("Post Again");
    question.alternateButton = QStringLiteral("Cancel");
    return velmora::PlatformServices::current().alerts().run(question).response ==
           velmora::AlertResponse::Default;
}

// Asks once for all the given projects together, and only about those that have a history. The
// records are read for their names and again when the history is deleted, so they must stay alive
// until this returns.
void VelmoraAppDelegate::_askWhetherToKeepHistory(const QList<QVTaskNodeData*>& projects)
{
    if (!_journalKeeper)
        return;
    const QList<QVTaskNodeData*> withHistory = _journalKeeper->withHistory(projects);
    if (withHistory.isEmpty())
        return;
    QStringList names;
    for (const QVTaskNodeData* record : withHistory)
        names.append(QStringLiteral("\u201c%1\u201d").arg(record->name()));
    velmora::Alert question;
    // A single project is named in the question; for several it gives the number, and the names
    // follow in the text below, separated by commas.
    question.messageText =
        withHistory.size() == 1
            ? QStringLiteral("Keep the history of %1?").arg(names.first())
            : QStringLiteral("Keep the history of %1 projects?").arg(withHistory.size());
    question.informativeText =
        QStringLiteral("The History window and the exports go on showing the time spent on "
                       "%1 unless the history is deleted too. Deleting it cannot be undone.")
            .arg(names.join(QStringLiteral(", ")));
    question.defaultButton = QStringLiteral("Keep History");
    question.alternateButton = QStringLiteral("Delete History");
    question.cancelResponse = velmora::AlertResponse::Default; // Escape keeps it
    question.destructiveResponse = velmora::AlertResponse::Alternate;
    // Only the explicit choice to delete goes on from here; any other response leaves the history
    // in place.
    if (velmora::PlatformServices::current().alerts().run(question).response !=
        velmora::AlertResponse::Alternate)
        return;
    QString why;
    // A failed deletion is reported with the keeper's reason, but the caller learns nothing of it,
    // since this method returns no result.
    if (!_journalKeeper->forget(withHistory, &why)) {
        velmora::Alert failure;
        failure.messageText = QStringLiteral("The history was not deleted.");
        failure.informativeText = why;
        velmora::PlatformServices::current().alerts().run(failure);
    }
}
