#pragma once

#include "KeyboardShortcut.h"
#include "ZRPreferencesHost.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class ZRShortcutRecorder;
class ZRVelmoraPreferencesLoader;

// The General pane: check for updates at start, allow shaking, show the program in
// the taskbar (the dock icon of other desktops; it changes at the next start, so the
// pane offers to relaunch), require an administrator password to start or stop the
// timer, reset after posting, and the global keyboard shortcut. The settings are kept
// by the preferences loader and stored when the window closes, except the taskbar
// setting and the administrator requirement, which are stored at once.
class ZRGeneralPreferencesPane : public QWidget
{
    Q_OBJECT
public:
    ZRGeneralPreferencesPane(ZRVelmoraPreferencesLoader& preferences, ZRPreferencesHost host,
                             QWidget* parent = nullptr);

    QCheckBox* autoCheckForUpdates() const { return _autoCheckForUpdates; }
    QCheckBox* allowShaking() const { return _allowShaking; }
    QCheckBox* showIconInDock() const { return _showIconInDock; }
    QCheckBox* startAtLogin() const { return _startAtLogin; }
    QCheckBox* requireAdminPass() const { return _requireAdminPass; }
    QCheckBox* resetTimerAfterPosting() const { return _resetTimerAfterPosting; }
    ZRShortcutRecorder* shortcut() const { return _shortcut; }
    QLabel* shortcutNote() const { return _shortcutNote; }

    // A word under the recorder: why the shortcut cannot work, or empty.
    void setShortcutNote(const QString& note);

public slots:
    // The checkboxes show the loader's settings again.
    void showSettings();
    void toggleIconInDock();
    // Adds or removes the autostart entry at once; the box goes back when that fails.
    void toggleStartAtLogin();
    void requireAdminPassword();

private:
    void _shortcutChanged(const velmora::KeyboardShortcut& combo);

    ZRVelmoraPreferencesLoader& _preferences;
    ZRPreferencesHost _host;
    QCheckBox* _autoCheckForUpdates = nullptr;
    QCheckBox* _allowShaking = nullptr;
    QCheckBox* _showIconInDock = nullptr;
    QCheckBox* _startAtLogin = nullptr;
    QCheckBox* _requireAdminPass = nullptr;
    QCheckBox* _resetTimerAfterPosting = nullptr;
    ZRShortcutRecorder* _shortcut = nullptr;
    QLabel* _shortcutNote = nullptr;
};
