/*
 * Shows the settings as checkboxes and a shortcut recorder and carries changes back by three
 * routes. Plain checkboxes write a field of the loader and ask it to save soon. The taskbar, login
 * and administrator boxes run slots that store the choice themselves, and the last two untick or
 * retick their box when that fails. A new shortcut goes into the loader, which then registers it
 * again. In the other direction showSettings() fills the controls, once at construction and again
 * whenever the loader reports that preferences were loaded.
 */
#include "ZRGeneralPreferencesPane.h"

#include "PlatformServices.h"
#include "SettingsStore.h"
#include "SystemLog.h"
#include "ZRAutostart.h"
#include "ZRDefaultsKeys.h"
#include "ZRShortcutRecorder.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The loader is kept by reference and has to outlive the pane; the host is moved into a member.
ZRGeneralPreferencesPane::ZRGeneralPreferencesPane(ZRVelmoraPreferencesLoader& preferences,
                                                   ZRPreferencesHost host, QWidget* parent)
    : QWidget(parent), _preferences(preferences), _host(std::move(host))
{
    _autoCheckForUpdates = new QCheckBox(QStringLiteral("Check for updates at start"), this);
    _allowShaking =
        new QCheckBox(QStringLiteral("Start and stop the timer by shaking the computer"), this);
    _showIconInDock = new QCheckBox(QStringLiteral("Show Velmora in the taskbar"), this);
    _startAtLogin = new QCheckBox(QStringLiteral("Start Velmora at login"), this);
    _requireAdminPass = new QCheckBox(
        QStringLiteral("Require an administrator password to start or stop the timer"), this);
    _resetTimerAfterPosting =
        new QCheckBox(QStringLiteral("Reset the timer after posting the time"), this);
    _shortcut = new ZRShortcutRecorder(this);
    _shortcut->setMinimumWidth(180);
    _shortcutNote = new QLabel(this);
    _shortcutNote->setWordWrap(true);
    _shortcutNote->setEnabled(false); // a quiet, greyed remark
    _shortcutNote->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Start and stop the timer with:"), _shortcut);
    // The empty label puts the note in the field column, right under the recorder. It stays hidden
    // until setShortcutNote() brings a text.
    form->addRow(QString(), _shortcutNote);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addWidget(_autoCheckForUpdates);
    layout->addWidget(_allowShaking);
    layout->addWidget(_showIconInDock);
    layout->addWidget(_startAtLogin);
    layout->addWidget(_requireAdminPass);
    layout->addWidget(_resetTimerAfterPosting);
    layout->addSpacing(10);
    layout->addLayout(form);
    // Takes up the spare height, so the controls stay together at the top.
    layout->addStretch(1);

    // Each of these is written to the settings file as soon as it changes.
    auto keep = [this](QCheckBox* box, bool ZRVelmoraPreferencesLoader::*setting) {
        // The pointer to member lets one lambda serve three fields: with allowShaking, the
        // assignment writes _preferences.allowShaking. Since toggled also fires when code calls
        // setChecked(), showSettings() has to block signals.
        connect(box, &QCheckBox::toggled, this, [this, setting](bool on) {
            _preferences.*setting = on;
            _preferences.saveSoon();
        });
    };
    keep(_autoCheckForUpdates, &ZRVelmoraPreferencesLoader::checkForUpdatesAtStart);
    keep(_allowShaking, &ZRVelmoraPreferencesLoader::allowShaking);
    keep(_resetTimerAfterPosting, &ZRVelmoraPreferencesLoader::resetTimerUponPosting);
    // These two act at once, on the user's click only.
    connect(_showIconInDock, &QCheckBox::clicked, this,
            &ZRGeneralPreferencesPane::toggleIconInDock);
    connect(_requireAdminPass, &QCheckBox::clicked, this,
            &ZRGeneralPreferencesPane::requireAdminPassword);
    connect(_startAtLogin, &QCheckBox::clicked, this,
            &ZRGeneralPreferencesPane::toggleStartAtLogin);
    connect(_shortcut, &ZRShortcutRecorder::keyComboDidChange, this,
            &ZRGeneralPreferencesPane::_shortcutChanged);
    connect(&_preferences, &ZRVelmoraPreferencesLoader::preferencesLoaded, this,
            &ZRGeneralPreferencesPane::showSettings);
    // Preferences loaded before this pane existed sent their signal too early for it, so the first
    // fill is done directly.
    showSettings();
}

void ZRGeneralPreferencesPane::showSettings()
{
    // The blockers hold until the function returns. Without them, showing a value would write it
    // back: if a ticked shaking box is shown as off for lack of a sensor, toggled(false) would
    // overwrite the stored true.
    const QSignalBlocker b1(_autoCheckForUpdates), b2(_allowShaking), b3(_showIconInDock),
        b4(_requireAdminPass), b5(_resetTimerAfterPosting), b6(_startAtLogin);
    _autoCheckForUpdates->setChecked(_preferences.checkForUpdatesAtStart);
    // Without a sensor the box cannot do anything: it says so and shows shaking as off,
    // while the setting itself stays as stored for a computer that has one.
    const bool sensor = !_host.hasMotionSensor || _host.hasMotionSensor();
    // A host that gives no hasMotionSensor callback counts as having a sensor; only a callback
    // that answers false greys the box.
    _allowShaking->setEnabled(sensor);
    _allowShaking->setChecked(sensor && _preferences.allowShaking);
    _allowShaking->setToolTip(
        sensor ? QString()
               : QStringLiteral("This computer has no motion sensor that Velmora can read, so "
                                "shaking it cannot start or stop the timer."));
    _showIconInDock->setChecked(_preferences.showDockIcon);
    // This box and the administrator one are filled from static queries, not from fields of the
    // loader, so they show what those report at this moment.
    _startAtLogin->setChecked(ZRAutostart::isEnabled());
    _requireAdminPass->setChecked(ZRVelmoraPreferencesLoader::requiresAdminPassword());
    _resetTimerAfterPosting->setChecked(_preferences.resetTimerUponPosting);
    _shortcut->setKeyCombo(
        velmora::KeyboardShortcut::fromSettingsValue(_preferences.keyboardShortcut));
}

void ZRGeneralPreferencesPane::setShortcutNote(const QString& note)
{
    // An empty note hides the label rather than leaving a blank one in the form.
    _shortcutNote->setText(note);
    _shortcutNote->setVisible(!note.isEmpty());
}

void ZRGeneralPreferencesPane::toggleIconInDock()
{
    const bool show = _showIconInDock->isChecked();
    _preferences.showDockIcon = show;
    // The stored key has the opposite sense: a ticked box gives show == true and stores false.
    // Writing and synchronizing come before the question, so the value is out of this process
    // before a relaunched one reads it. A failed write is logged and the question still follows.
    velmora::SettingsStore::defaults().setValue(QVDontShowIconInDockDefaultsKey, !show);
    QString why;
    if (!velmora::SettingsStore::synchronize(&why))
        velmora::systemLog(QStringLiteral("The settings could not be written: ") + why);

    velmora::Alert alert;
    alert.messageText =
        QStringLiteral("For the changes to take effect, Velmora needs to relaunch.");
    alert.defaultButton = QStringLiteral("Relaunch");
    alert.alternateButton = QStringLiteral("Don't Relaunch");
    alert.informativeText = QStringLiteral("You don't need to relaunch now.");
    // Any other answer only puts off the relaunch; the new setting stays stored.
    if (velmora::PlatformServices::current().alerts().run(alert).response !=
        velmora::AlertResponse::Default)
        return;
    // The callback is optional; without it the choice is kept and nothing more happens.
    if (_host.relaunch)
        _host.relaunch();
}

void ZRGeneralPreferencesPane::toggleStartAtLogin()
{
    // The click has already flipped the box, so it holds the wanted state, not the old one.
    const bool start = _startAtLogin->isChecked();
    QString why;
    // The entry is made for the executable now running. On success the box is already right.
    if (ZRAutostart::setEnabled(start, QCoreApplication::applicationFilePath(), &why))
        return;
    {
        const QSignalBlocker blocker(_startAtLogin);
        // Back to the state before the click: a failed attempt to switch on has start == true, so
        // the box is unticked. The enclosing braces end the signal blocking before the alert runs.
        _startAtLogin->setChecked(!start);
    }
    velmora::systemLog(QStringLiteral("The autostart entry could not be changed: ") + why);
    velmora::Alert alert;
    alert.messageText = start ? QStringLiteral("Velmora could not be set to start at login.")
                              : QStringLiteral("Velmora could not stop starting at login.");
    alert.informativeText = why;
    velmora::PlatformServices::current().alerts().run(alert);
}

void ZRGeneralPreferencesPane::requireAdminPassword()
{
    const bool required = _requireAdminPass->isChecked();
    // Undoes the click without sending signals. Both failure paths below use it before they show
    // an alert, so the box is already right while the alert is open.
    auto putBack = [this, required] {
        const QSignalBlocker blocker(_requireAdminPass);
        _requireAdminPass->setChecked(!required);
    };
    // Whoever changes the requirement proves administrator rights first; nothing is run
    // with them.
    velmora::AdminAuthorizer& authorizer = velmora::PlatformServices::current().authorizer();
    // Asked in both directions, so dropping the requirement needs the same proof as setting it.
    // Nothing has been stored yet, and putting the box back is enough to undo the attempt.
    if (!authorizer.authorizeAdministrator()) {
        putBack();
        // A refusal or a cancel by the user needs no word; a question nobody could ask does.
        const QString why = authorizer.unavailableReason();
        if (!why.isEmpty()) {
            velmora::systemLog(QStringLiteral("No administrator could be asked: ") + why);
            velmora::Alert alert;
            alert.messageText =
                QStringLiteral("Velmora could not ask for an administrator's password.");
            alert.informativeText = why + QStringLiteral(" The setting was left as it was.");
            velmora::PlatformServices::current().alerts().run(alert);
        }
        return;
    }
    QString why;
    // Reached only after authorization. When storing fails, the box returns to its old state and
    // the reason goes to both the log and the alert.
    if (!ZRVelmoraPreferencesLoader::setRequiresAdminPassword(required, &why)) {
        putBack();
        velmora::systemLog(QStringLiteral("The administrator requirement could not be stored: ") +
                           why);
        velmora::Alert alert;
        alert.messageText = QStringLiteral("The administrator requirement could not be changed.");
        alert.informativeText =
            QStringLiteral("Velmora keeps it in your keyring, which did not take it. (%1)")
                .arg(why);
        velmora::PlatformServices::current().alerts().run(alert);
    }
}

void ZRGeneralPreferencesPane::_shortcutChanged(const velmora::KeyboardShortcut& combo)
{
    // A cleared shortcut is stored as an invalid QVariant instead of an encoded empty combination.
    // The field must be set before the next call, which is given no combination of its own.
    _preferences.keyboardShortcut = combo.isEmpty() ? QVariant() : combo.toSettingsValue();
    _preferences._reregisterKeyCombo();
}
