#pragma once

#include "ZRKeychainItem.h"
#include "ZRListEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class ZRIdPopUpButton;
class ZRPostingHost;

// A plug-in's setup view: labelled rows of fields, check boxes and list pop-ups with
// their refresh buttons. Each control is named (objectName) after the field that holds
// it, so the setup view reads the same in every plug-in.
//
// A control added with a binding holds one key of the posting setup, and the form
// loads, saves, validates and clears the whole setup from its bindings: a plug-in only
// says which field holds which key, which keychain item holds its secret and where each
// pop-up's list comes from.
class ZRSetupForm : public QWidget
{
    Q_OBJECT
public:
    // A text field or view bound to a setup key.
    struct Text
    {
        QString key = {};
        QString placeholder = {};
        // An empty field makes the setup incomplete.
        bool required = true;
        // What a new setup shows, and the field after clearing.
        QString initialText = {};
        // The stored value as text (absent: an invalid QVariant); the value's text when unset.
        std::function<QString(const QVariant&)> shown = {};
        // The text as the value to store; the text itself when unset.
        std::function<QVariant(const QString&)> stored = {};
    };
    // The secure field of the plug-in's password, token or API key. It never goes into
    // the setup: it is read from the keychain item when a setup is loaded, after the
    // fields that name the item, and stored there when the setup is saved. It is always
    // required.
    struct Secret
    {
        // The item the fields name as they stand.
        std::function<ZRKeychainItem()> item = {};
        // Where an older setup may still carry the secret; read when the keychain holds none.
        QString legacyKey = {};
    };
    // A check box bound to a boolean setup key.
    struct Check
    {
        QString key = {};
        bool initiallyChecked = false;
        // The key holds the opposite of the box ("DontUseSSL" for "Use SSL").
        bool storedInverted = false;
    };
    // A pop-up whose selected item's id is a setup key. Loading a setup refreshes the
    // pop-ups in the order they were added (a later list may depend on an earlier
    // choice), each followed by the selection of its stored id.
    struct List
    {
        QString key = {};
        // The list's entries; the pop-up is emptied and refilled with them.
        std::function<QList<ZRListEntry>()> entries = {};
        // Or a refresh of the plug-in's own, when refilling is not all it does.
        std::function<void()> refresh = {};
        // No selected item makes the setup incomplete.
        bool required = true;
    };

    explicit ZRSetupForm(QWidget* parent = nullptr);

    // Controls without a binding.
    QLineEdit* addTextField(const QString& label, const QString& name,
                            const QString& placeholder = {});
    QLineEdit* addSecureTextField(const QString& label, const QString& name);
    QPlainTextEdit* addTextView(const QString& label, const QString& name);
    QCheckBox* addCheckBox(const QString& text, const QString& name);
    // A pop-up with a "Refresh" button beside it that runs refresh.
    ZRIdPopUpButton* addPopUp(const QString& label, const QString& name,
                              std::function<void()> refresh);

    // Controls bound to the setup.
    QLineEdit* addTextField(const QString& label, const QString& name, const Text& binding);
    QPlainTextEdit* addTextView(const QString& label, const QString& name, const Text& binding);
    QLineEdit* addSecureTextField(const QString& label, const QString& name, const Secret& binding);
    QCheckBox* addCheckBox(const QString& text, const QString& name, const Check& binding);
    ZRIdPopUpButton* addPopUp(const QString& label, const QString& name, const List& binding);
    // A fixed choice whose index is the stored value (absent or out of range: the first);
    // clearing keeps it.
    QComboBox* addChoice(const QString& label, const QString& name, const QString& key,
                         const QStringList& items);
    // The rows most setups begin with: the note template, bound to "title", whose "%@"
    // stands for the time (or what the placeholder says), and the account name, bound to
    // "address", the first part of the service's address.
    QLineEdit* addTitleField(const QString& label, const QString& name,
                             const QString& placeholder = tr("%@ stands for the time"));
    QLineEdit* addAccountField(const QString& name, const QString& service);
    // Adds a row holding a control of the plug-in's own.
    void addRow(const QString& label, QWidget* control);

    // Runs the refresh of a bound pop-up, as its "Refresh" button does.
    void refresh(ZRIdPopUpButton* popUp);

    // Empties every text field and pop-up and turns every check box off; bound controls
    // then show what a new setup shows.
    void clearControls();
    // Shows a setup: fields and boxes, then the secrets, then each pop-up's list and its
    // stored selection.
    void load(const QVariantMap& setup, ZRPostingHost& host);
    // The bound keys as the controls stand; each secret goes into its keychain item.
    QVariantMap save(ZRPostingHost& host);
    // Every required control is filled in, every required pop-up has a selection.
    bool isComplete() const;

private:
    // What one bound control does for each of the operations above.
    struct Binding
    {
        enum class Stage { Value, Secret, List };
        Stage stage = Stage::Value;
        std::function<void(const QVariantMap&, ZRPostingHost&)> load;
        std::function<void(QVariantMap&, ZRPostingHost&)> save;
        std::function<bool()> isComplete = [] { return true; };
        std::function<void()> reset = [] {};
    };

    ZRIdPopUpButton* addPopUpRow(const QString& label, const QString& name,
                                 std::function<void()> refresh);

    QFormLayout* _layout;
    QList<Binding> _bindings;
    QHash<const ZRIdPopUpButton*, std::function<void()>> _refreshes;
};
