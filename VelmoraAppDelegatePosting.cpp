#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "ZRApplicationPostingHost.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRJournalKeeper.h"
#include "ZRPosting.h"
#include "ZRVelmoraPreferencesLoader.h"
#include "ZRWaitingOperation.h"

bool VelmoraAppDelegate::post()
{
    if (ZRWaitingOperation::isRunning()) {
        // Two posts at once would send the same time twice.
        velmora::Alert busy;
        busy.messageText = QStringLiteral("The time was not posted.");
        busy.informativeText = ZRWaitingOperation::refusal();
        velmora::PlatformServices::current().alerts().run(busy);
        return false;
    }
    const QVTaskNodeData* record = currentTask();
    if (!record)
        return false;
    const QVariantMap setup = record->postSetup();
    const QString type = setup.value(QStringLiteral("type")).toString();
    // Until the post has ended, nothing else changes the clock or the current project:
    // the answer is awaited with the event loop running, and a switch made meanwhile
    // would have the reset after posting zero another project's time.
    const ZRWaitingOperation posting(QStringLiteral("posting the time to %1").arg(type));
    if (!ZRHeartbeat::stop())
        return false;
    _saveCurrentTime();
    if (!_postingAgainConfirmed(type))
        return false;

    // The plug-in reads the time from the clock; the setup says where it goes.
    bool failureExplained = false;
    const std::uint64_t seconds = ZRHeartbeat::currentTime();
    ZRApplicationPostingHost::shared().forgetLastAnswer();
    const bool posted = ZRPosting::postWithSetup(setup, &failureExplained);
    if (_journalKeeper)
        _journalKeeper->notePost(type, seconds, posted,
                                 ZRApplicationPostingHost::shared().lastAnswerStatus());
    if (!posted) {
        if (failureExplained) // e.g. the keyring stayed locked: that is the one true message
            return false;
        velmora::Alert failure;
        failure.messageText = QStringLiteral("Could not post the message!");
        failure.informativeText = QStringLiteral("Please, check your Internet connection and your "
                                                 "login information and try again later.");
        velmora::PlatformServices::current().alerts().run(failure);
        return false;
    }

    // The checkbox as the user sees it in the preferences, saved or not yet.
    if (ZRVelmoraPreferencesLoader::sharedPreferences().resetTimerUponPosting)
        _resetTime();

    QSettings& defaults = velmora::SettingsStore::defaults();
    if (!defaults.value(QVDontShowPostingConfirmationDefaultsKey).toBool()) {
        velmora::Alert success;
        success.messageText = QStringLiteral("Message posted successfully!");
        success.informativeText = QStringLiteral("No error occurred.");
        success.suppressionText = QStringLiteral("Do not show this message again");
        if (velmora::PlatformServices::current().alerts().run(success).suppressed) {
            defaults.setValue(QVDontShowPostingConfirmationDefaultsKey, true);
            velmora::SettingsStore::synchronize();
        }
    }
    return true;
}
