/*
 * Lays out the project form and keeps its size, position and Tab order right as the posting part
 * changes. It decides nothing about the project: Done, Cancel, accept() and reject() only send
 * requests, and the sheet stays open until the receiver calls endSheet(). Showing or hiding the
 * posting part, or swapping the setup view, records the geometry first and then refits the sheet
 * around it. A setup view belongs to the selected method's plug-in and is shown in the switchable
 * view.
 */
#include "ZRProjectSheet.h"

#include "ZRPosting.h"
#include "ZRPostingPlugin.h"
#include "ZRSwitchableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

ZRProjectSheet::ZRProjectSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project"));
    setWindowModality(Qt::WindowModal);

    auto* nameRow = new QWidget(this);
    auto* nameForm = new QFormLayout(nameRow);
    nameForm->setContentsMargins(0, 0, 0, 0);
    _projectNameTextField = new QLineEdit(nameRow);
    _projectNameTextField->setMinimumWidth(280);
    nameForm->addRow(QStringLiteral("Project name:"), _projectNameTextField);
    _nameProblemLabel = new QLabel(nameRow);
    _nameProblemLabel->setObjectName(QStringLiteral("nameProblem"));
    _nameProblemLabel->setWordWrap(true);
    _nameProblemLabel->hide();
    nameForm->addRow(QString(), _nameProblemLabel);
    _integrationButton = new QCheckBox(QStringLiteral("Post the time of this project"), nameRow);
    nameForm->addRow(QString(), _integrationButton);

    _integrationOptionsView = new QWidget(this);
    auto* options = new QHBoxLayout(_integrationOptionsView);
    options->setContentsMargins(0, 0, 0, 0);
    auto* methodLabel = new QLabel(QStringLiteral("Post to:"), _integrationOptionsView);
    _postMethodsPopupButton = new QComboBox(_integrationOptionsView);
    methodLabel->setBuddy(_postMethodsPopupButton);
    auto* cloneLabel = new QLabel(QStringLiteral("Copy setup of:"), _integrationOptionsView);
    _cloningPopUp = new QComboBox(_integrationOptionsView);
    // Sizes the list for 12 characters instead of its longest entry, so a long project name
    // doesn't widen the whole fixed-size sheet.
    _cloningPopUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _cloningPopUp->setMinimumContentsLength(12);
    cloneLabel->setBuddy(_cloningPopUp);
    _cloneButton = new QPushButton(QStringLiteral("Clone"), _integrationOptionsView);
    // Keeps Return for Done, the default button; the same goes for Cancel below.
    _cloneButton->setAutoDefault(false);
    options->addWidget(methodLabel);
    options->addWidget(_postMethodsPopupButton, 1);
    options->addSpacing(12);
    options->addWidget(cloneLabel);
    options->addWidget(_cloningPopUp, 1);
    options->addWidget(_cloneButton);

    _switchView = new ZRSwitchableView(this);

    _integrationBottomView = new QWidget(this);
    auto* buttons = new QHBoxLayout(_integrationBottomView);
    buttons->setContentsMargins(0, 6, 0, 0);
    // By their roles, so that the desktop's convention orders them.
    auto* buttonBox = new QDialogButtonBox(_integrationBottomView);
    _cancelButton = buttonBox->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    _doneButton = buttonBox->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    _cancelButton->setAutoDefault(false);
    _doneButton->setDefault(true);
    buttons->addWidget(buttonBox);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameRow);
    layout->addWidget(_integrationOptionsView);
    layout->addWidget(_switchView);
    layout->addWidget(_integrationBottomView);
    // The sheet is as large as what it shows: showing or hiding the posting part, or
    // a taller setup view, resizes it, and a window keeps its top edge when resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    _integrationOptionsView->hide();
    _switchView->hide();

    // toggled also fires when code changes the check box, so the posting part follows
    // setChecked(). activated below fires only for the user's choice: code that selects a method
    // must call loadPostMethodSetupView() itself.
    connect(_integrationButton, &QCheckBox::toggled, this, [this] { toggleIntegration(); });
    connect(_postMethodsPopupButton, &QComboBox::activated, this,
            [this] { loadPostMethodSetupView(); });
    // The buttons' own clicks are connected and the box's accepted and rejected signals are not,
    // so one press sends one request.
    connect(_doneButton, &QPushButton::clicked, this, &ZRProjectSheet::doneRequested);
    connect(_cancelButton, &QPushButton::clicked, this, &ZRProjectSheet::cancelRequested);
    connect(_cloneButton, &QPushButton::clicked, this, &ZRProjectSheet::cloneRequested);
    _fitToContents(geometry());
}

void ZRProjectSheet::setNameProblem(const QString& problem)
{
    _nameProblemLabel->setText(problem);
    _nameProblemLabel->setVisible(!problem.isEmpty());
}

void ZRProjectSheet::setPostingMethods(const QStringList& names)
{
    _postMethodsPopupButton->clear();
    _postMethodsPopupButton->addItems(names);
}

// Refills the list from scratch, so an earlier choice of source is not kept.
void ZRProjectSheet::setCloningNames(const QStringList& names)
{
    _cloningPopUp->clear();
    _cloningPopUp->addItems(names);
}

// Leaves the selection unchanged and returns false when the method is not in the list; the caller
// may then add it and try again.
bool ZRProjectSheet::selectPostingMethod(const QString& name)
{
    const int index = _postMethodsPopupButton->findText(name, Qt::MatchExactly);
    if (index < 0)
        return false;
    _postMethodsPopupButton->setCurrentIndex(index);
    return true;
}

QString ZRProjectSheet::selectedPostingMethod() const
{
    return _postMethodsPopupButton->currentText();
}

ZRPostingPlugin* ZRProjectSheet::selectedPostingClass() const
{
    const QString name = selectedPostingMethod();
    return name.isEmpty() ? nullptr : ZRPosting::classForPostingMethodName(name);
}

bool ZRProjectSheet::isIntegrationShown() const
{
    // Asks for the explicit hidden state, not isVisible(), which is false for every child while
    // the sheet is closed. The editor shows or hides the posting part before opening the sheet,
    // and that must be seen here.
    return !_switchView->isHidden();
}

void ZRProjectSheet::toggleIntegration()
{
    if (_integrationButton->isChecked())
        showIntegration();
    else
        hideIntegration();
}

void ZRProjectSheet::showIntegration()
{
    if (isIntegrationShown())
        return;
    // Taken before anything is shown, since _fitToContents() needs the old top edge and centre.
    const QRect before = geometry();
    _integrationOptionsView->show();
    _switchView->show();
    _fitToContents(before);
    _recomputeKeyViewLoop();
}

void ZRProjectSheet::hideIntegration()
{
    if (!isIntegrationShown())
        return;
    const QRect before = geometry();
    _integrationOptionsView->hide();
    _switchView->hide();
    _fitToContents(before);
}

// The view is null when no method is selected or its plug-in isn't found; the area is then
// emptied. While the posting part is hidden the view is only swapped, because showIntegration()
// refits the sheet and sets the Tab order later.
void ZRProjectSheet::loadPostMethodSetupView()
{
    ZRPostingPlugin* plugin = selectedPostingClass();
    QWidget* view = plugin ? plugin->setupView() : nullptr;
    if (_switchView->contentView() == view)
        return;
    const QRect before = geometry();
    _switchView->setContentView(view);
    if (isIntegrationShown()) {
        _fitToContents(before);
        _recomputeKeyViewLoop();
    }
}

// The one way to close the sheet. It goes to QDialog::done() directly, because accept() and
// reject() are overridden to send requests and would leave the sheet open.
void ZRProjectSheet::endSheet(int result)
{
    QDialog::done(result);
}

void ZRProjectSheet::accept()
{
    emit doneRequested();
}

// Esc and the window's close button arrive here, so they take the same path as Cancel.
void ZRProjectSheet::reject()
{
    emit cancelRequested();
}

void ZRProjectSheet::_fitToContents(const QRect& before)
{
    // Resize now rather than at the next turn of the event loop, so that the sheet's
    // size is right as soon as the posting part changed; the top edge stays and so does
    // the horizontal centre, as for a sheet hanging from its window.
    layout()->activate();
    resize(sizeHint());
    // A hidden sheet needs the size only; showEvent() places it. Example: a sheet at x 100, 400
    // wide, has its centre at 299; grown to 500 it moves to 299 - 250 = 49, with its top
    // unchanged.
    if (isVisible())
        setGeometry(before.center().x() - width() / 2, before.top(), width(), height());
}

void ZRProjectSheet::showEvent(QShowEvent* event)
{
    // Hangs from the top of the window's contents, centred on it.
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget())) {
        // Without a central widget the window itself is the reference. For contents starting at
        // screen x 100 and 600 wide, the middle is 400, so a sheet 400 wide goes to x 200. Under a
        // parent that isn't a QMainWindow, placement is left to QDialog.
        const QWidget* contents = window->centralWidget() ? window->centralWidget() : window;
        const QPoint top = contents->mapToGlobal(QPoint(contents->width() / 2, 0));
        move(top.x() - width() / 2, top.y());
    }
    QDialog::showEvent(event);
}

void ZRProjectSheet::_recomputeKeyViewLoop()
{
    // A setup view put in later would otherwise come last in the Tab order, after the
    // buttons; it belongs between the posting options and the buttons.
    QWidget* previous = _cloneButton;
    if (QWidget* view = _switchView->contentView()) {
        const QList<QWidget*> controls = view->findChildren<QWidget*>();
        // Chains each usable control after the one before: Clone, then the view's controls in
        // findChildren() order, then Cancel and Done. With no view, or none that takes Tab, Clone
        // leads directly to Cancel.
        for (QWidget* control : controls) {
            // Pop-up lists and the like are windows of their own.
            if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() &&
                control->window() == this) {
                setTabOrder(previous, control);
                previous = control;
            }
        }
    }
    setTabOrder(previous, _cancelButton);
    setTabOrder(_cancelButton, _doneButton);
}
