/*
 * Drives one project sheet through two flows and removes projects from the outline. For a new
 * project the sheet opens without blocking, and Done checks the entries and adds the project to
 * the library. For an existing one editProject() waits in a modal run: Done merely ends the sheet,
 * and the record is written after the run returns, unless _cancelled was set meanwhile.
 * _editingProject tells the shared Done handler and the name check which flow is on. The current
 * project's name is read and changed through the host's callbacks, and list changes are announced
 * by a notification.
 */
#include "ZRProjectEditor.h"

#include "PlatformServices.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineModel.h"
#include "QVTaskOutlineView.h"
#include "QVTreeNode.h"
#include "QVVelmoraRunModal.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRPosting.h"
#include "ZRPostingPlugin.h"
#include "ZRProjectSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// "post" is the key in a project's dictionary that holds its posting setup; "type" is the key
// inside that setup that names the posting method.
const QString kPost = QStringLiteral("post");
const QString kType = QStringLiteral("type");

void postTaskListUpdated()
{
    velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
}

// A question whose default (first) button leaves everything as it is.
velmora::AlertResponse askWithDefaultKeeping(const QString& message, const QString& defaultButton,
                                             const QString& alternateButton,
                                             const QString& informative, bool destructive)
{
    velmora::Alert alert;
    alert.messageText = message;
    alert.defaultButton = defaultButton;
    alert.alternateButton = alternateButton;
    alert.informativeText = informative;
    // Dismissing the question counts as the default answer, so a caller may act on Alternate
    // alone.
    alert.cancelResponse = velmora::AlertResponse::Default;
    if (destructive)
        alert.destructiveResponse = velmora::AlertResponse::Alternate;
    return velmora::PlatformServices::current().alerts().run(alert).response;
}
} // namespace

ZRProjectEditor::ZRProjectEditor(QVTaskLibrary& library, QVTaskOutlineView* outline,
                                 ZRProjectSheet* sheet, ZRPreferencesHost host, QObject* parent)
    : QObject(parent), _library(library), _outline(outline), _sheet(sheet), _host(std::move(host))
{
    connect(sheet, &ZRProjectSheet::doneRequested, this, &ZRProjectEditor::donePostSetup);
    connect(sheet, &ZRProjectSheet::cancelRequested, this, &ZRProjectEditor::cancelPostSetup);
    connect(sheet, &ZRProjectSheet::cloneRequested, this, &ZRProjectEditor::clone);
    connect(sheet->projectNameTextField(), &QLineEdit::editingFinished, this,
            [] { postTaskListUpdated(); });
    // textChanged fires for setText() as well as for typing, so the message and the Done button
    // also follow the names that add() and editProject() fill in.
    connect(sheet->projectNameTextField(), &QLineEdit::textChanged, this,
            &ZRProjectEditor::_showNameProblem);
}

// Trimming decides emptiness alone; the name is looked up as typed, with any spaces around it.
bool ZRProjectEditor::isValidProjectName(const QString& name) const
{
    if (name.trimmed().isEmpty())
        return false;
    // The edited project keeps its own name without a complaint.
    if (_editingProject && name == _editedName)
        return true;
    return !_library.containsNodeWithName(name);
}

// Prepares the sheet for a new project and returns while it is still open; donePostSetup() does
// the adding. The same sheet serves edits, so what an earlier use left in it is reset first.
void ZRProjectEditor::add()
{
    if (_sheet->isVisible()) {
        _sheet->raise();
        return;
    }
    ZRPosting::pluginOrDefaults(_sheet->selectedPostingMethod()).clearView();
    _sheet->projectNameTextField()->setText(QStringLiteral("New Project"));
    _sheet->setCloningNames(_library.namesOfTasks());
    _sheet->integrationButton()->setChecked(false);
    _sheet->hideIntegration();
    _editingProject = false;
    // Called explicitly because setText() emits nothing when the field already holds "New
    // Project", while that name may have been taken since the last check.
    _showNameProblem();
    _sheet->open();
    _focusName();
}

// Works on the first selected item; clickedCell only tells where a folder's name is edited. For a
// project the call blocks until the sheet ends, and donePostSetup() or cancelPostSetup() runs
// inside that wait. A sheet that is already open is just raised, so its entries are not
// overwritten.
void ZRProjectEditor::editProject(const QModelIndex& clickedCell)
{
    if (_sheet->isVisible()) {
        _sheet->raise();
        return;
    }
    QVTreeNode* node = _firstSelectedNode();
    if (!node) {
        _beep();
        return;
    }
    if (node->representedObject()->isContainer()) {
        // A folder is renamed in place, in the cell that was clicked.
        QModelIndex cell = clickedCell.isValid()
                               ? clickedCell.siblingAtColumn(QVTaskOutlineModel::NameColumn)
                               : _outline->outlineModel()->indexForNode(node);
        _outline->edit(cell);
        return;
    }

    // Adding a project closes the sheet through cancelPostSetup(), which leaves this flag set. A
    // stale true would discard the coming edit even after Done.
    _cancelled = false;
    // Held for the whole edit: the record stays valid whatever happens to its row.
    const std::shared_ptr<QVTaskNodeData> record = node->sharedRepresentedObject();
    // Taken before the sheet opens, because the stored method is compared with the chosen one
    // after Done.
    const bool hadPost = record->hasPostSetup();
    const QVariantMap post = record->postSetup();
    const QString storedType = post.value(kType).toString();

    _sheet->integrationButton()->setChecked(hadPost);
    if (hadPost)
        _sheet->showIntegration();
    else
        _sheet->hideIntegration();
    _showPostingMethod(storedType);
    _sheet->projectNameTextField()->setText(record->name());
    // Filled before the plug-in loads its setup, which may talk to its service a while.
    _sheet->setCloningNames(_library.namesOfTasks());
    ZRPosting::pluginOrDefaults(_sheet->selectedPostingMethod()).loadFromDictionary(post);

    // Set only after the name field was filled, so that fill was checked as if for a new project.
    // For a record named "Alpha" the check found "Alpha" in the library and reported it as taken;
    // with _editedName set, the repeated check accepts it and clears the message.
    _editingProject = true;
    _editedName = record->name();
    _showNameProblem();
    _focusName();
    runModalDialog(_sheet);
    // Cleared on both outcomes, so that the next add() is not treated as an edit by
    // donePostSetup().
    _editingProject = false;
    if (_cancelled) {
        _cancelled = false;
        return;
    }

    // With posting on, a method that has a plug-in replaces the setup with what its view now
    // holds. Without one, the outcome depends on the choice: a project stored with method "X"
    // keeps its setup if "X" is still selected, and loses it if another method lacking a plug-in
    // was picked.
    if (_sheet->integrationButton()->isChecked()) {
        const QString method = _sheet->selectedPostingMethod();
        if (ZRPostingPlugin* plugin = ZRPosting::classForPostingMethodName(method))
            record->setPostSetup(plugin->mutableDictionaryWithCurrentSetup());
        else if (!(hadPost && method == storedType))
            record->setPostSetup({}); // no plug-in under that name: nothing to store
        // else: the project's own plug-in is missing; its stored setup stays untouched.
    } else {
        // Switching posting off erases the stored setup; switching it on again later starts
        // without it.
        record->setPostSetup({});
    }

    const QString newName = _sheet->projectNameTextField()->text();
    if (newName != record->name()) {
        // Must be found out before setName(): the current project is known by name alone, and
        // afterwards the record no longer matches it. The host then gets the new name, so the
        // project stays current.
        const bool wasCurrent = record->name() == _nameOfCurrentTask();
        record->setName(newName);
        if (wasCurrent && _host.setNameOfCurrentTask)
            _host.setNameOfCurrentTask(newName);
    }

    cancelPostSetup();
    postTaskListUpdated();
    // The outline may have been destroyed while the modal run was processing events; the QPointer
    // is null then.
    if (_outline)
        _outline->reloadData();
}

// Serves both flows. Each failed check returns with the sheet still open, so nothing typed is
// lost; only after all of them does an edit end its modal run or a new project get added.
void ZRProjectEditor::donePostSetup()
{
    if (!_sheet->isVisible())
        return;
    const QString name = _sheet->projectNameTextField()->text();
    // Done is off while the name is empty; Return still gets here.
    if (name.trimmed().isEmpty()) {
        _refuseName();
        return;
    }
    const bool posting = _sheet->integrationButton()->isChecked();
    ZRPostingPlugin& plugin = ZRPosting::pluginOrDefaults(_sheet->selectedPostingMethod());
    // The plug-in is asked only when posting is on. "Edit", or dismissing the alert, returns to
    // the sheet; "Proceed" goes on with the setup as it is.
    if (posting && !plugin.validateDataConsistency()) {
        const velmora::AlertResponse answer =
            askWithDefaultKeeping(QStringLiteral("The posting setup isn't valid."),
                                  QStringLiteral("Edit"), QStringLiteral("Proceed"),
                                  QStringLiteral("If you proceed, you won't be able to post the "
                                                 "time to selected service."),
                                  false);
        if (answer == velmora::AlertResponse::Default)
            return;
    }

    if (!_editingProject && _library.containsNodeWithName(name)) {
        velmora::Alert alert;
        alert.messageText = QStringLiteral("A project with this name already exists.");
        alert.informativeText = QStringLiteral("Please, choose a different name.");
        velmora::PlatformServices::current().alerts().run(alert);
        _focusName();
        return;
    }
    // An edited project may keep its own name, not take another project's.
    if (_editingProject && !isValidProjectName(name)) {
        _refuseName();
        return;
    }

    if (_editingProject) {
        // Ending the sheet without touching _cancelled is what lets editProject() store the
        // entries.
        _sheet->endSheet(QDialog::Accepted); // editProject() goes on from here
        return;
    }

    // A new project starts with zero time. "post" is added only for a setup that isn't empty, so
    // otherwise the project has no such key.
    QVariantMap dictionary{{QStringLiteral("name"), name},
                           {QStringLiteral("time"), QVariant::fromValue<qulonglong>(0)}};
    if (posting) {
        const QVariantMap setup = plugin.mutableDictionaryWithCurrentSetup();
        if (!setup.isEmpty())
            dictionary.insert(kPost, setup);
    }
    _library.addItemWithDictionary(dictionary);
    postTaskListUpdated();
    // Used here simply to close the sheet: no modal run is waiting for an add, so the flag it sets
    // discards nothing.
    cancelPostSetup();
}

void ZRProjectEditor::cancelPostSetup()
{
    _cancelled = true;
    _sheet->endSheet(QDialog::Rejected);
}

// Copies another project's posting setup into the sheet's view, leaving the name field alone. No
// record changes until Done, so Cancel still undoes it. The list holds plain names, so the source
// is looked up again; an empty list or a name no longer found just beeps.
void ZRProjectEditor::clone()
{
    QComboBox* projects = _sheet->cloningPopUp();
    const int index = projects->currentIndex();
    const QVTaskNodeData* source = index >= 0 && index < projects->count()
                                       ? _library.nodeDataForTaskName(projects->itemText(index))
                                       : nullptr;
    if (!source) {
        _beep();
        return;
    }
    const QVariantMap post = source->postSetup();
    const QString type = post.value(kType).toString();
    _showPostingMethod(type);
    ZRPosting::pluginOrDefaults(_sheet->selectedPostingMethod()).loadFromDictionary(post);
}

void ZRProjectEditor::remove()
{
    QVTreeNode* node = _firstSelectedNode();
    if (!node) {
        _beep();
        return;
    }
    if (QWidget* window = _outline->window()) {
        window->raise();
        window->activateWindow();
    }

    // A folder counts as current when the current project is somewhere in it, so removing such a
    // folder stops the clock too.
    if (_holdsCurrentProject(node)) {
        const velmora::AlertResponse answer =
            askWithDefaultKeeping(QStringLiteral("This project is your current project. Are you "
                                                 "sure you want to remove it?"),
                                  QStringLiteral("Cancel"), QStringLiteral("Remove"),
                                  QStringLiteral("The project will be stopped and removed. "
                                                 "Removing a project removes the whole record "
                                                 "including the time."),
                                  true);
        if (answer != velmora::AlertResponse::Alternate)
            return;
        _removeCurrentProjectNode(node);
    } else {
        const velmora::AlertResponse answer = askWithDefaultKeeping(
            QStringLiteral("Are you sure you want to remove the selected project?"),
            QStringLiteral("Cancel"), QStringLiteral("Remove"),
            QStringLiteral("Removing a project removes the whole record including the time."),
            true);
        if (answer != velmora::AlertResponse::Alternate)
            return;
        _outline->removeNodes({node});
    }
    postTaskListUpdated();
}

// The order matters: the clock is stopped and reset while the project still exists, and the
// successor is picked from the names left after the removal. With projects A and B, removing A
// leaves B first, so B becomes current and the clock takes over B's recorded seconds. When none is
// left, the host gets a null name and the clock zero.
void ZRProjectEditor::_removeCurrentProjectNode(QVTreeNode* node)
{
    // With the administrator requirement on, a refused stop leaves everything as it was:
    // the clock must not run on for a project that is gone.
    if (!ZRHeartbeat::stop())
        return;
    ZRHeartbeat::reset();
    _outline->removeNodes({node});

    const QStringList names = _library.namesOfTasks();
    if (!names.isEmpty()) {
        if (_host.setNameOfCurrentTask)
            _host.setNameOfCurrentTask(names.first());
        ZRHeartbeat::setCurrentTime(_library.nodeDataForTaskName(names.first())->seconds());
    } else {
        if (_host.setNameOfCurrentTask)
            _host.setNameOfCurrentTask(QString());
        ZRHeartbeat::setCurrentTime(0);
    }
}

bool ZRProjectEditor::_holdsCurrentProject(const QVTreeNode* node) const
{
    const QString current = _nameOfCurrentTask();
    // A null name means that there is no current project, the value passed to the host when the
    // last one is removed.
    if (current.isNull())
        return false;
    // A folder holds the current project when the project lies anywhere below it.
    for (const QVTaskNodeData* project : QVTaskLibrary::tasksInNode(node)) {
        if (project->name() == current)
            return true;
    }
    return false;
}

QVTreeNode* ZRProjectEditor::_firstSelectedNode() const
{
    const QList<QVTreeNode*> selection =
        _outline ? _outline->selectedNodes() : QList<QVTreeNode*>();
    return selection.isEmpty() ? nullptr : selection.first();
}

void ZRProjectEditor::_showPostingMethod(const QString& type)
{
    // A setup without a type leaves the method selection as it was.
    if (!type.isEmpty() && !_sheet->selectPostingMethod(type)) {
        // A method no longer offered is still the setup's own: show it rather than load
        // the setup into another service's view.
        _sheet->postMethodsPopupButton()->addItem(type);
        _sheet->selectPostingMethod(type);
    }
    // Selecting a method from code does not emit the combo box's activated signal, so the matching
    // setup view has to be loaded here.
    _sheet->loadPostMethodSetupView();
}

QString ZRProjectEditor::_nameOfCurrentTask() const
{
    return _host.nameOfCurrentTask ? _host.nameOfCurrentTask() : QString();
}

void ZRProjectEditor::_showNameProblem()
{
    const QString name = _sheet->projectNameTextField()->text();
    QString problem;
    if (name.trimmed().isEmpty())
        problem = QStringLiteral("A project needs a name.");
    else if (!isValidProjectName(name))
        problem = QStringLiteral("Another project is already named \u201c%1\u201d.").arg(name);
    _sheet->setNameProblem(problem);
    // A taken name shows its message but leaves Done on; donePostSetup() refuses it there. Only a
    // blank name turns the button off.
    _sheet->doneButton()->setEnabled(!name.trimmed().isEmpty());
}

void ZRProjectEditor::_refuseName()
{
    _showNameProblem();
    _beep();
    _focusName();
}

void ZRProjectEditor::_focusName()
{
    QLineEdit* field = _sheet->projectNameTextField();
    // An alert may have taken the activation, and focus within an inactive window would not
    // receive the typing. Selecting the text lets the next key replace the name.
    _sheet->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void ZRProjectEditor::_beep()
{
    QApplication::beep();
    emit beeped();
}
