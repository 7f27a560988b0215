#pragma once

#include <QString>

// Keys of the user-defaults store.
inline const QString QVTaskDataDefaultsKey = QStringLiteral("QVTaskDataDefaultsKey");
inline const QString QVUsesTreeModelDefaultsKey = QStringLiteral("QVUsesTreeModel");
inline const QString QVLegacyTasksDefaultsKey = QStringLiteral("Tasks");
inline const QString QVLastTaskIndexDefaultsKey = QStringLiteral("LastTaskIndex");
inline const QString QVLastTaskNameDefaultsKey = QStringLiteral("QVLastTaskNameDefaultsKey");
inline const QString QVDontShowIconInDockDefaultsKey = QStringLiteral("DontShowIconInDock");
inline const QString QVShakingDisabledDefaultsKey = QStringLiteral("ShakingDisabled");
inline const QString QVResetTimerUponPostingDefaultsKey = QStringLiteral("QVResetTimerUponPosting");
inline const QString QVDontShowPostingConfirmationDefaultsKey =
    QStringLiteral("QVDontShowPostingConfirmation");
inline const QString QVIdleTimeDefaultsKey = QStringLiteral("IdleTime");
inline const QString QVDontDrawSecondsDefaultsKey = QStringLiteral("QVDontDrawSeconds");
inline const QString QVTimerSizeDefaultsKey = QStringLiteral("QVTimerSize");
inline const QString QVPostMethodsDefaultsKey = QStringLiteral("PostMethods");
inline const QString QVLoggingEnabledDefaultsKey = QStringLiteral("QVLoggingEnabled");
inline const QString QVKeyboardShortcutDefaultsKey = QStringLiteral("KeyboardShortcut");
inline const QString QVCheckForUpdatesAtStartDefaultsKey = QStringLiteral("CheckForUpdatesAtStart");
// Whether the administrator requirement (kept in the keychain) was last known to be on:
// a plain mark that keeps the lock shut while the keychain cannot be read.
inline const QString QVAdminRequirementMarkDefaultsKey =
    QStringLiteral("AdminPasswordRequiredWhenLastRead");
