#include "VelmoraAppDelegate.h"

#include "AlertService.h"
#include "QVTaskNodeData.h"
#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRPosting.h"
#include "ZRVelmoraPreferencesLoader.h"

bool VelmoraAppDelegate::post()
{
    QVTaskNodeData* record = currentTask();
    if (!record || !ZRHeartbeat::stop())
        return false;

    // The plug-in reads the time from the clock; the setup says where it goes.
    if (!ZRPosting::postWithSetup(record->postSetup())) {
        velmora::Alert failure;
        failure.messageText = QStringLiteral("Could not post the message!");
        failure.informativeText = QStringLiteral("Please, check your Internet connection and your "
                                                 "login information and try again later.");
        velmora::AlertService::instance().run(failure);
        return false;
    }

    // The checkbox as the user sees it in the preferences, saved or not yet.
    if (ZRVelmoraPreferencesLoader::sharedPreferences().resetTimerUponPosting)
        resetTimer(nullptr);

    QSettings& defaults = velmora::SettingsStore::defaults();
    if (!defaults.value(QVDontShowPostingConfirmationDefaultsKey).toBool()) {
        velmora::Alert success;
        success.messageText = QStringLiteral("Message posted successfully!");
        success.informativeText = QStringLiteral("No error occurred.");
        success.suppressionText = QStringLiteral("Do not show this message again");
        if (velmora::AlertService::instance().run(success).suppressed) {
            defaults.setValue(QVDontShowPostingConfirmationDefaultsKey, true);
            velmora::SettingsStore::synchronize();
        }
    }
    return true;
}
