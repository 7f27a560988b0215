/*
 * Runs the preferences window around two panes that are both built at the start; one is the
 * central widget while the other waits as a hidden child. A toolbar click goes through
 * setMainWindowContentView, which swaps the panes, resizes the window by the difference of their
 * sizes and stores the choice. The constructor wires the outline and its buttons to one project
 * editor, then builds the toolbar and last installs the stored pane. Closing emits willClose,
 * whose handlers store the open folders and save the preferences.
 */
#include "ZRPreferencesWindow.h"

#include "QVTaskOutlineModel.h"
#include "QVTaskOutlineView.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRImageLibrary.h"
#include "ZRPosting.h"
#include "ZRProjectEditor.h"
#include "ZRProjectPreferencesPane.h"
#include "ZRProjectSheet.h"
#include "ZRVelmoraPreferencesLoader.h"

#include "SettingsStore.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

const QString ZRPreferencesWindow::toolbarIdentifier =
    QStringLiteral("ZRVelmoraPreferencesToolbarIdentifier");
const QString ZRPreferencesWindow::generalItemIdentifier =
    QStringLiteral("ZRVelmoraGeneralPreferencesToolbarItemIdentifier");
const QString ZRPreferencesWindow::projectsItemIdentifier =
    QStringLiteral("ZRVelmoraProjectsPreferencesToolbarItemIdentifier");

// The pane shown last and the folders left open in the outline, kept for the next
// opening, also in a later run.
const QString ZRPreferencesWindow::lastPaneDefaultsKey = QStringLiteral("QVPreferencesPane");
const QString ZRPreferencesWindow::expandedFoldersDefaultsKey = QStringLiteral("QVExpandedFolders");

namespace {
// Our drawing of the item's image when the program has it, else the style's nearest.
QIcon toolbarImage(const QString& name, QStyle::StandardPixmap fallback)
{
    if (ZRImageLibrary::hasImageNamed(name)) {
        QIcon icon;
        // Three logical sizes, each rendered at the application's pixel ratio, so the icon has a
        // close match when a style asks for something other than the toolbar's 32.
        for (int side : {24, 32, 48})
            icon.addPixmap(
                ZRImageLibrary::pixmapNamed(name, QSize(side, side), qApp->devicePixelRatio()));
        return icon;
    }
    return QApplication::style()->standardIcon(fallback);
}
} // namespace

ZRPreferencesWindow::ZRPreferencesWindow(ZRVelmoraPreferencesLoader& preferences,
                                         ZRPreferencesHost host, QWidget* parent)
    : QMainWindow(parent), _preferences(preferences)
{
    setWindowTitle(QStringLiteral("Velmora Preferences"));
    setObjectName(QStringLiteral("ZRVelmoraPreferencesWindow"));

    _generalPreferences = new ZRGeneralPreferencesPane(preferences, host, this);
    _projectPreferences = new ZRProjectPreferencesPane(preferences.library(), this);
    _projectPreferences->setRemovalObserver(host.projectsRemoving);
    // The first switch to this pane reads its size to work out the window's new one, so it needs a
    // sensible size before any layout has given it one.
    _projectPreferences->resize(560, 380);
    // Children made before the window is shown would appear along with it; the pane in use is
    // shown again explicitly once it is the central widget.
    _generalPreferences->hide();
    _projectPreferences->hide();

    _postSetupPanel = new ZRProjectSheet(this);
    // The editor is handed the pane's outline and the sheet, so both have to exist by now.
    _projectEditor = new ZRProjectEditor(preferences.library(), _projectPreferences->outlineView(),
                                         _postSetupPanel, host, this);

    ZRProjectEditor* editor = _projectEditor;
    connect(_projectPreferences, &ZRProjectPreferencesPane::addRequested, editor,
            &ZRProjectEditor::add);
    connect(_projectPreferences, &ZRProjectPreferencesPane::editRequested, editor,
            [editor] { editor->editProject(); });
    connect(_projectPreferences, &ZRProjectPreferencesPane::removeRequested, editor,
            &ZRProjectEditor::remove);
    QVTaskOutlineView* outline = _projectPreferences->outlineView();
    connect(outline, &QVTaskOutlineView::rowDoubleClicked, editor, &ZRProjectEditor::editProject);
    connect(outline, &QVTaskOutlineView::editRequested, editor,
            [editor] { editor->editProject(); });
    connect(outline, &QVTaskOutlineView::removeRequested, editor, &ZRProjectEditor::remove);
    outline->outlineModel()->setCurrentTaskNameProvider(host.nameOfCurrentTask);
    // The folders are reopened before keepExpanded is connected below. The other way round, each
    // folder opened here could overwrite the stored list with a partial one.
    outline->expandFolderPaths(
        velmora::SettingsStore::defaults().value(expandedFoldersDefaultsKey).toStringList());
    auto keepExpanded = [outline] {
        velmora::SettingsStore::defaults().setValue(expandedFoldersDefaultsKey,
                                                    outline->expandedFolderPaths());
    };
    connect(outline, &QTreeView::expanded, this, keepExpanded);
    connect(outline, &QTreeView::collapsed, this, keepExpanded);
    connect(this, &ZRPreferencesWindow::willClose, this, keepExpanded); // rows may have moved
    // Handlers run in the order they were connected, so the open folders are in the settings
    // before the preferences are saved.
    connect(this, &ZRPreferencesWindow::willClose, this,
            [this] { _preferences.savePreferences(); });

    // The toolbar comes first, because _awakeFromNib checks one of its items.
    _createToolbar();
    _awakeFromNib();
}

QStringList ZRPreferencesWindow::toolbarItemIdentifiers()
{
    return {generalItemIdentifier, projectsItemIdentifier};
}

QAction* ZRPreferencesWindow::toolbarItem(const QString& identifier) const
{
    if (identifier == generalItemIdentifier)
        return _generalItem;
    if (identifier == projectsItemIdentifier)
        return _projectsItem;
    // An unknown identifier gives null, which callers must expect.
    return nullptr;
}

void ZRPreferencesWindow::_createToolbar()
{
    _toolbar = new QToolBar(QStringLiteral("Preferences"), this);
    _toolbar->setObjectName(toolbarIdentifier);
    _toolbar->setMovable(false);
    _toolbar->setFloatable(false);
    _toolbar->toggleViewAction()->setEnabled(false); // the user cannot hide or change it
    _toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    _toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    _toolbar->setIconSize(QSize(32, 32));
    setContextMenuPolicy(Qt::NoContextMenu);

    // Checking one item unchecks the other, so the code that changes panes checks just the new
    // one. A click on the item already checked leaves it checked.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    _generalItem = _toolbar->addAction(
        toolbarImage(QStringLiteral("GeneralPreferences"), QStyle::SP_FileDialogDetailedView),
        QStringLiteral("General"), this, &ZRPreferencesWindow::selectGeneralPreferences);
    _generalItem->setObjectName(generalItemIdentifier);
    _projectsItem = _toolbar->addAction(
        toolbarImage(QStringLiteral("ProjectPreferences"), QStyle::SP_DirIcon),
        QStringLiteral("Projects"), this, &ZRPreferencesWindow::selectProjectPreferences);
    _projectsItem->setObjectName(projectsItemIdentifier);
    for (QAction* item : {_generalItem, _projectsItem}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    addToolBar(Qt::TopToolBarArea, _toolbar);
}

void ZRPreferencesWindow::_awakeFromNib()
{
    _postSetupPanel->setPostingMethods(ZRPosting::enabledPostingMethods());
    _postSetupPanel->loadPostMethodSetupView();

    // The pane the user left the window on; General the first time.
    const bool projects =
        velmora::SettingsStore::defaults().value(lastPaneDefaultsKey).toString() ==
        QLatin1String("Projects");
    // Anything stored other than "Projects", a missing value included, gives General.
    QWidget* pane = projects ? static_cast<QWidget*>(_projectPreferences) : _generalPreferences;
    // Set directly, not through setMainWindowContentView: there is no earlier pane to measure
    // against, and the stored choice need not be written again.
    setCentralWidget(pane);
    pane->show();
    (projects ? _projectsItem : _generalItem)->setChecked(true);
    _fitAndCentre();
}

void ZRPreferencesWindow::_fitAndCentre()
{
    ensurePolished();
    // Brings the layout up to date with the pane just installed, so that adjustSize works from its
    // current size hint.
    layout()->activate();
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // A 600 by 400 window in an available area of 1920 by 1040 at the origin gets its top left
        // corner at (660, 320).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ZRPreferencesWindow::showPreferencesWindow()
{
    show();
    // The controls take their final measures once shown: the first showing fits the
    // window to them.
    if (!_shownBefore) {
        // Done once only, so that later calls leave the window where the user moved it and at the
        // size they gave it.
        _fitAndCentre();
        _shownBefore = true;
    }
    // Clears just the minimized flag; a maximized window stays maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void ZRPreferencesWindow::setMainWindowContentView(QWidget* view)
{
    QWidget* current = centralWidget();
    // Choosing the pane already shown changes neither the geometry nor the settings.
    if (!view || view == current)
        return;
    // Both sizes and the frame are taken before the swap, since the layout resizes the new pane as
    // soon as it is the central widget.
    const QSize oldSize = current ? current->size() : QSize();
    const QSize newSize = view->size();
    const int dw = oldSize.width() - newSize.width();
    const int dh = oldSize.height() - newSize.height();
    const QRect frame = geometry();

    if (current) {
        // Setting another central widget would delete the old one. Taking it out first hands it to
        // us, and setParent below gives it back to the window.
        takeCentralWidget(); // the pane is kept for later
        current->hide();
        current->setParent(this);
    }
    setCentralWidget(view);
    view->show();

    // The window's size limits follow the new pane first, then the window keeps its top
    // edge and its horizontal centre.
    layout()->activate();
    // From a 600 by 400 pane to one of 560 by 380, dw is 40 and dh is 20: a window at x 100 and
    // 600 wide moves to x 120 and becomes 560 wide, its centre still at 400. A larger pane makes
    // both negative and the window grows.
    setGeometry(frame.x() + dw / 2, frame.y(), frame.width() - dw, frame.height() - dh);
    // The item is checked here too because addProject gets here without a click. setChecked does
    // not emit triggered, so this does not call the select slots again.
    const bool general = view == _generalPreferences;
    (general ? _generalItem : _projectsItem)->setChecked(true);
    // Stored at each switch and not at closing, so a switch made by addProject is remembered as
    // well.
    velmora::SettingsStore::defaults().setValue(
        lastPaneDefaultsKey, general ? QStringLiteral("General") : QStringLiteral("Projects"));
}

void ZRPreferencesWindow::selectGeneralPreferences()
{
    setMainWindowContentView(_generalPreferences);
}

void ZRPreferencesWindow::selectProjectPreferences()
{
    setMainWindowContentView(_projectPreferences);
}

void ZRPreferencesWindow::addProject()
{
    // Shown first, so that the one-time fit is done before the change of pane measures and resizes
    // the window.
    showPreferencesWindow();
    selectProjectPreferences();
    _projectEditor->add();
}

void ZRPreferencesWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the event, so the handlers still find the window and
    // its outline as the user left them.
    emit willClose();
    QMainWindow::closeEvent(event);
}
