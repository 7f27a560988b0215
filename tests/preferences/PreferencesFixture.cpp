/*
 * Writes a small task library into the settings store, starts the application delegate on it, and
 * gives tests shortcuts to its preferences window and task tree. Settings go in first, because
 * launch() creates the delegate once and keeps it in controller until TearDown() or the test drops
 * it. window(), and through it outline(), sheet() and editor(), launches on first use, while
 * node() and childNames() read the shared library directly.
 */
#include "PreferencesFixture.h"

#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutlineModel.h"
#include "QVTaskOutlineView.h"
#include "QVTreeNode.h"
#include "VelmoraAppDelegate.h"
#include "ZRDefaultsKeys.h"
#include "ZRPosting.h"
#include "ZRPreferencesWindow.h"
#include "ZRProjectPreferencesPane.h"

#include <QTimer>

QVariantMap projectItem(const QString& name, qulonglong seconds, const QVariantMap& post)
{
    QVariantMap item{{QStringLiteral("name"), name},
                     {QStringLiteral("time"), QVariant::fromValue(seconds)}};
    // Without posting data the key is left out, not stored empty: Beta has no "post" entry.
    if (!post.isEmpty())
        item.insert(QStringLiteral("post"), post);
    return item;
}

QVariantMap folderItem(const QString& name, const QVariantList& children)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("children"), children}};
}

namespace {
// Appends depth first, so siblings keep the order of the list. Children leave the record and
// become tree nodes of their own.
void addItems(QVTreeNode* parent, const QVariantList& items)
{
    for (const QVariant& entry : items) {
        QVariantMap item = entry.toMap();
        const QVariantList children = item.value(QStringLiteral("children")).toList();
        // A folder's record keeps the key with an empty list: Clients has it, Beta never gets it.
        if (item.contains(QStringLiteral("children")))
            item.insert(QStringLiteral("children"), QVariantList()); // a record's own is empty
        QVTreeNode* node = parent->appendChild(
            std::make_unique<QVTreeNode>(QVTaskNodeData::nodeDataWithDictionary(item)));
        addItems(node, children);
    }
}
} // namespace

QByteArray libraryArchive(const QVariantList& items)
{
    QVTaskLibrary library;
    addItems(library.rootNode(), items);
    return QVTaskArchive::dataFromRootNode(*library.rootNode());
}

void PreferencesFixture::SetUp()
{
    // Cases in a table run SetUp again: every double starts afresh.
    keychain = velmora::InMemoryKeychain();
    authorizer = velmora::FixedAnswerAuthorizer(true);
    alerts.shown.clear();
    alerts.answers.clear();
    VelmoraTestEnvironment::SetUp();
    accelerometer = std::make_unique<SysfsAccelerometer>();
    // Process-wide, so it must be set before launch() and is unset in TearDown().
    qputenv("VELMORA_IIO_ROOT", accelerometer->root().toUtf8());
    writeSettings({{QVPostMethodsDefaultsKey, QStringList{"Alpha", "Beta"}}});
    // Loaded once for the whole run, as the program does at launch.
    static const bool loaded = [] {
        ZRPosting::_reloadBundles({QStringLiteral(VELMORA_TEST_POSTERS_DIR)});
        return true;
    }();
    (void)loaded;
    writeLibrary({projectItem("Alpha", 100, {{"type", "Alpha"}, {"account", "a1"}}),
                  projectItem("Beta", 200),
                  folderItem("Clients", {projectItem("Gamma", 300), projectItem("Delta", 400),
                                         folderItem("Archive", {projectItem("Old", 5)})})},
                 "Alpha");
}

void PreferencesFixture::TearDown()
{
    // The program goes first, while the environment it was started in still stands. After a test
    // that never launched the pointer is null, which reset() accepts.
    controller.reset();
    qunsetenv("VELMORA_IIO_ROOT");
    VelmoraTestEnvironment::TearDown();
}

void PreferencesFixture::withoutMotionSensor()
{
    qputenv("VELMORA_IIO_ROOT", (accelerometer->root() + "/no-such-folder").toUtf8());
}

void PreferencesFixture::writeLibrary(const QVariantList& items, const QString& currentName)
{
    writeSettings({{QVUsesTreeModelDefaultsKey, true},
                   {QVTaskDataDefaultsKey, libraryArchive(items)},
                   {QVLastTaskNameDefaultsKey, currentName}});
}

VelmoraAppDelegate& PreferencesFixture::launch()
{
    if (!controller) {
        controller = std::make_unique<VelmoraAppDelegate>();
        controller->awakeFromNib();
        controller->applicationDidFinishLaunching();
    }
    return *controller;
}

ZRPreferencesWindow& PreferencesFixture::window()
{
    // Each call selects the Projects pane again, so outline(), sheet() and editor() also move the
    // window away from General.
    ZRPreferencesWindow* window = launch().preferencesWindow();
    window->showPreferencesWindow();
    window->selectProjectPreferences();
    return *window;
}

QVTaskOutlineView& PreferencesFixture::outline()
{
    return *window().projectPreferences()->outlineView();
}

ZRProjectSheet& PreferencesFixture::sheet()
{
    return *window().postSetupPanel();
}

ZRProjectEditor& PreferencesFixture::editor()
{
    return *window().projectEditor();
}

// Descends one name per level and takes the first child that matches, so a later sibling of the
// same name is out of reach. An empty path has no parts and gives the root, which childNames()
// relies on for the top level.
QVTreeNode* PreferencesFixture::node(const QString& path)
{
    QVTreeNode* current = QVTaskLibrary::sharedLibrary().rootNode();
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QVTreeNode* next = nullptr;
        for (QVTreeNode* child : current->childNodes()) {
            if (child->representedObject()->name() == name) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

// An unknown folder gives an empty list, just like a folder without children.
QStringList PreferencesFixture::childNames(const QString& folderPath)
{
    QStringList names;
    if (QVTreeNode* folder = node(folderPath)) {
        for (QVTreeNode* child : folder->childNodes())
            names.append(child->representedObject()->name());
    }
    return names;
}

void PreferencesFixture::select(const QStringList& paths)
{
    QList<QVTreeNode*> nodes;
    for (const QString& path : paths) {
        QVTreeNode* found = node(path);
        // A missing path fails the test, but the remaining ones are still selected.
        EXPECT_NE(found, nullptr) << path.toStdString();
        if (found) {
            // The parent is opened first, since a row inside a closed folder is not on view.
            outline().expandNode(found->parentNode());
            nodes.append(found);
        }
    }
    outline().setSelectedItems(nodes);
}

void PreferencesFixture::whenModal(std::function<void()> action)
{
    QTimer::singleShot(0, std::move(action));
}
