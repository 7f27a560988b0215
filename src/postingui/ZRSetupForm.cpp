/*
 * Builds a form row by row and, for bound rows, records a Binding of small functions that load,
 * save, check and reset the control. load(), save(), isComplete() and clearControls() then run
 * through those bindings without knowing the kinds of control. Ordinary values travel in the setup
 * map, while secrets go through the host and stay out of it. Pop-ups also have an entry in
 * _refreshes, which serves both the Refresh button and loading.
 */
#include "ZRSetupForm.h"

#include "ZRIdPopUpButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

ZRSetupForm::ZRSetupForm(QWidget* parent) : QWidget(parent), _layout(new QFormLayout(this))
{
    // Lets text fields take the full width on platforms whose style would keep them at their size
    // hint.
    _layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

// On its own this overload records no binding: the field is neither loaded nor saved, though
// clearControls() still empties it because it finds controls by type.
QLineEdit* ZRSetupForm::addTextField(const QString& label, const QString& name,
                                     const QString& placeholder)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    _layout->addRow(label, field);
    return field;
}

QLineEdit* ZRSetupForm::addSecureTextField(const QString& label, const QString& name)
{
    QLineEdit* field = addTextField(label, name);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPlainTextEdit* ZRSetupForm::addTextView(const QString& label, const QString& name)
{
    auto* view = new QPlainTextEdit(this);
    view->setObjectName(name);
    _layout->addRow(label, view);
    return view;
}

QCheckBox* ZRSetupForm::addCheckBox(const QString& text, const QString& name)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    // The empty label keeps the box in the column of the other controls.
    _layout->addRow(QString(), box);
    return box;
}

ZRIdPopUpButton* ZRSetupForm::addPopUp(const QString& label, const QString& name,
                                       std::function<void()> refresh)
{
    return addPopUpRow(label, name, std::move(refresh));
}

// Puts the pop-up and its button into one widget, since a form row takes a single field. The
// function may be empty; the button then does nothing until another is stored for the pop-up.
ZRIdPopUpButton* ZRSetupForm::addPopUpRow(const QString& label, const QString& name,
                                          std::function<void()> refresh)
{
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* popUp = new ZRIdPopUpButton(row);
    popUp->setObjectName(name);
    auto* button = new QPushButton(tr("Refresh"), row);
    // A pop-up named "projects" gets a button named "projectsRefreshButton".
    button->setObjectName(name + QStringLiteral("RefreshButton"));
    _refreshes.insert(popUp, std::move(refresh));
    // The function is looked up at each click instead of being captured, so one stored later for
    // this pop-up takes effect.
    connect(button, &QPushButton::clicked, this, [this, popUp] { this->refresh(popUp); });
    rowLayout->addWidget(popUp, 1);
    rowLayout->addWidget(button);
    _layout->addRow(label, row);
    return popUp;
}

void ZRSetupForm::refresh(ZRIdPopUpButton* popUp)
{
    // value() answers a copy, so the function may change _refreshes while it runs. A pop-up
    // without an entry gives an empty function, which is skipped.
    if (const std::function<void()> refresh = _refreshes.value(popUp))
        refresh();
}

namespace {
QString shownText(const ZRSetupForm::Text& binding, const QVariant& value)
{
    // Without a conversion the value's own text is shown, and a key the setup lacks shows as an
    // empty field.
    return binding.shown ? binding.shown(value) : value.toString();
}
QVariant storedValue(const ZRSetupForm::Text& binding, const QString& text)
{
    // The counterpart of shownText(): the two conversions should undo each other, or a value
    // changes each time it is loaded and saved.
    return binding.stored ? binding.stored(text) : QVariant(text);
}
} // namespace

QLineEdit* ZRSetupForm::addTextField(const QString& label, const QString& name, const Text& binding)
{
    QLineEdit* field = addTextField(label, name, binding.placeholder);
    field->setText(binding.initialText);
    Binding bound;
    // The functions run long after this call, so they hold the binding by value; callers such as
    // addTitleField() pass a temporary. The field is held by pointer.
    bound.load = [field, binding](const QVariantMap& setup, ZRPostingHost&) {
        // The initial text is not put back for a missing key: it serves new and cleared forms
        // only.
        field->setText(shownText(binding, setup.value(binding.key)));
    };
    bound.save = [field, binding](QVariantMap& setup, ZRPostingHost&) {
        setup.insert(binding.key, storedValue(binding, field->text()));
    };
    bound.isComplete = [field, required = binding.required] {
        // The text is not trimmed, so a single space counts as filled in.
        return !required || !field->text().isEmpty();
    };
    bound.reset = [field, initial = binding.initialText] { field->setText(initial); };
    _bindings.append(bound);
    return field;
}

QPlainTextEdit* ZRSetupForm::addTextView(const QString& label, const QString& name,
                                         const Text& binding)
{
    QPlainTextEdit* view = addTextView(label, name);
    view->setPlaceholderText(binding.placeholder);
    view->setPlainText(binding.initialText);
    Binding bound;
    bound.load = [view, binding](const QVariantMap& setup, ZRPostingHost&) {
        view->setPlainText(shownText(binding, setup.value(binding.key)));
    };
    bound.save = [view, binding](QVariantMap& setup, ZRPostingHost&) {
        // The text is stored with its line breaks, unlike that of the single-line field.
        setup.insert(binding.key, storedValue(binding, view->toPlainText()));
    };
    bound.isComplete = [view, required = binding.required] {
        return !required || !view->toPlainText().isEmpty();
    };
    bound.reset = [view, initial = binding.initialText] { view->setPlainText(initial); };
    _bindings.append(bound);
    return view;
}

QLineEdit* ZRSetupForm::addSecureTextField(const QString& label, const QString& name,
                                           const Secret& binding)
{
    QLineEdit* field = addSecureTextField(label, name);
    Binding bound;
    // Puts the field in the pass after the ordinary values, so that an item depending on other
    // controls finds them loaded.
    bound.stage = Binding::Stage::Secret;
    bound.load = [field, binding](const QVariantMap& setup, ZRPostingHost& host) {
        // binding.item() is called at each load and save, not once when the row is added, so it
        // can describe a different item after the user edits another field. The setup is passed
        // along for the fallback under legacyKey.
        field->setText(binding.item().readWithLegacyFallback(host, setup, binding.legacyKey));
    };
    // The setup parameter is left unused, which keeps the secret out of the map that save()
    // answers.
    bound.save = [field, item = binding.item](QVariantMap&, ZRPostingHost& host) {
        item().store(host, field->text());
    };
    // A bound secret has no optional form: an empty one makes the whole setup incomplete.
    bound.isComplete = [field] { return !field->text().isEmpty(); };
    _bindings.append(bound);
    return field;
}

QCheckBox* ZRSetupForm::addCheckBox(const QString& text, const QString& name, const Check& binding)
{
    QCheckBox* box = addCheckBox(text, name);
    box->setChecked(binding.initiallyChecked);
    Binding bound;
    bound.load = [box, binding](const QVariantMap& setup, ZRPostingHost&) {
        // Comparing with != flips the value when storedInverted is set: a stored true gives true
        // != true, an unchecked box. Saving uses the same rule, and the unchecked box gives false
        // != true, so true is stored again.
        box->setChecked(setup.value(binding.key).toBool() != binding.storedInverted);
    };
    bound.save = [box, binding](QVariantMap& setup, ZRPostingHost&) {
        setup.insert(binding.key, box->isChecked() != binding.storedInverted);
    };
    bound.reset = [box, initial = binding.initiallyChecked] { box->setChecked(initial); };
    _bindings.append(bound);
    return box;
}

ZRIdPopUpButton* ZRSetupForm::addPopUp(const QString& label, const QString& name,
                                       const List& binding)
{
    ZRIdPopUpButton* popUp = addPopUpRow(label, name, binding.refresh);
    // An explicit refresh function wins over entries. With entries alone, this one replaces the
    // empty function stored by addPopUpRow() and asks for the list anew on each refresh.
    if (!binding.refresh && binding.entries) {
        _refreshes.insert(popUp, [popUp, entries = binding.entries] {
            popUp->removeAllItems();
            popUp->addEntries(entries());
        });
    }
    Binding bound;
    bound.stage = Binding::Stage::List;
    bound.load = [this, popUp, key = binding.key](const QVariantMap& setup, ZRPostingHost&) {
        // The items must exist before one can be selected, so the refresh function has to fill the
        // pop-up before it returns; items arriving later would miss the saved id.
        refresh(popUp);
        // When the list no longer has the id, the selection stays as the refresh left it, and the
        // next save stores that item's id.
        popUp->selectItemWithIdentifier(setup.value(key).toString());
    };
    bound.save = [popUp, key = binding.key](QVariantMap& setup, ZRPostingHost&) {
        setup.insert(key, popUp->identifierOfSelectedItem());
    };
    bound.isComplete = [popUp, required = binding.required] {
        // Completeness goes by the title, not the id, so an entry with a name but no id passes.
        return !required || !popUp->titleOfSelectedItem().isEmpty();
    };
    _bindings.append(bound);
    return popUp;
}

// The setup stores the position of the item, not its text, so reordering or inserting items
// changes what existing setups mean.
QComboBox* ZRSetupForm::addChoice(const QString& label, const QString& name, const QString& key,
                                  const QStringList& items)
{
    auto* choice = new QComboBox(this);
    choice->setObjectName(name);
    choice->addItems(items);
    _layout->addRow(label, choice);
    Binding bound;
    bound.load = [choice, key](const QVariantMap& setup, ZRPostingHost&) {
        const int index = setup.value(key, 0).toInt();
        // With three items, a saved 5 or -1 selects the first one, as does a missing key.
        choice->setCurrentIndex(index >= 0 && index < choice->count() ? index : 0);
    };
    bound.save = [choice, key](QVariantMap& setup, ZRPostingHost&) {
        setup.insert(key, choice->currentIndex());
    };
    _bindings.append(bound);
    return choice;
}

QLineEdit* ZRSetupForm::addTitleField(const QString& label, const QString& name,
                                      const QString& placeholder)
{
    // Ends in the bound overload, so the row is loaded and saved under "title" like any other
    // text.
    return addTextField(label, name, {.key = QStringLiteral("title"), .placeholder = placeholder});
}

QLineEdit* ZRSetupForm::addAccountField(const QString& name, const QString& service)
{
    return addTextField(tr("Account:"), name,
                        {.key = QStringLiteral("address"),
                         .placeholder = tr("the first part of your %1 address").arg(service)});
}

// For controls the plug-in handles itself: no binding is recorded, so load() and save() pass them
// by. The layout makes the control a child of the form, where clearControls() can find it.
void ZRSetupForm::addRow(const QString& label, QWidget* control)
{
    _layout->addRow(label, control);
}

void ZRSetupForm::clearControls()
{
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        // An editable combo box has a line edit of its own as a child, which is not a field of the
        // form.
        if (!qobject_cast<QComboBox*>(field->parentWidget()))
            field->clear();
    }
    for (QPlainTextEdit* view : findChildren<QPlainTextEdit*>())
        view->clear();
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    for (ZRIdPopUpButton* popUp : findChildren<ZRIdPopUpButton*>())
        popUp->removeAllItems();
    // Must come after the clearing above, which also empties bound controls: the resets then put
    // back initial texts and check marks.
    for (const Binding& binding : std::as_const(_bindings))
        binding.reset();
}

void ZRSetupForm::load(const QVariantMap& setup, ZRPostingHost& host)
{
    // One pass per stage, each in the order the rows were added. Lists come last because
    // refreshing one may need an account or a secret that the earlier passes have put into its
    // field.
    for (const Binding::Stage stage :
         {Binding::Stage::Value, Binding::Stage::Secret, Binding::Stage::List}) {
        for (const Binding& binding : std::as_const(_bindings)) {
            if (binding.stage == stage)
                binding.load(setup, host);
        }
    }
}

QVariantMap ZRSetupForm::save(ZRPostingHost& host)
{
    // Starts from an empty map, so keys of a loaded setup that no row is bound to are not carried
    // over.
    QVariantMap setup;
    // Not a pure read: each secret binding stores its text through the host here. If two rows
    // share a key, the later one wins.
    for (const Binding& binding : std::as_const(_bindings))
        binding.save(setup, host);
    return setup;
}

bool ZRSetupForm::isComplete() const
{
    // Looks at the controls as they stand and stops at the first incomplete one; a form without
    // bindings is complete.
    for (const Binding& binding : _bindings) {
        if (!binding.isComplete())
            return false;
    }
    return true;
}
