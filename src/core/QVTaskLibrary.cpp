/*
 * Holds the project tree and answers questions about it by walking it depth first through
 * findProject, which goes into folders but never offers them to its visitor. Loading fills the
 * tree from the settings store, and archive() gives it back as bytes for storing. Inserting takes
 * its place from the outline's selection and then updates the outline. The outline is optional:
 * without one the selection counts as empty and the display steps are skipped.
 */
#include "QVTaskLibrary.h"

#include "QVTaskArchive.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutline.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <functional>

namespace {
// The root flag makes this record count as a container, so insertions at the top and walks from
// the root treat it like a folder.
std::unique_ptr<QVTreeNode> newRootNode()
{
    auto record = std::make_shared<QVTaskNodeData>();
    record->setIsRoot(true);
    return std::make_unique<QVTreeNode>(std::move(record));
}

// Visits the projects below node depth first; stops when visit answers true.
QVTreeNode* findProject(const QVTreeNode* node, const std::function<bool(QVTreeNode*)>& visit)
{
    // A folder is searched where it stands among its siblings, so the result follows the order of
    // the tree from top to bottom.
    for (QVTreeNode* child : node->childNodes()) {
        if (child->representedObject()->isContainer()) {
            if (QVTreeNode* found = findProject(child, visit))
                return found;
        } else if (visit(child)) {
            return child;
        }
    }
    return nullptr;
}
} // namespace

QVTaskLibrary::QVTaskLibrary() : _rootTreeNode(newRootNode()) {}

QVTaskLibrary::~QVTaskLibrary() = default;

// The preferences loader owns the one library; any other (a copy, a test's own) is
// never taken for it.
QVTaskLibrary& QVTaskLibrary::sharedLibrary()
{
    return ZRVelmoraPreferencesLoader::sharedPreferences().library();
}

QVTaskLibrary* QVTaskLibrary::existingLibrary()
{
    ZRVelmoraPreferencesLoader* preferences = ZRVelmoraPreferencesLoader::existingPreferences();
    return preferences ? &preferences->library() : nullptr;
}

void QVTaskLibrary::setRootNode(std::unique_ptr<QVTreeNode> root)
{
    if (!root)
        return;
    // The old tree is destroyed here, so node pointers taken from it are no longer valid. The
    // outline is reloaded straight after so that it shows the new tree.
    _rootTreeNode = std::move(root);
    reloadOutlineViewData();
}

QList<QVTaskNodeData*> QVTaskLibrary::tasksInNode(const QVTreeNode* node)
{
    QList<QVTaskNodeData*> records;
    if (!node)
        return records;
    // A single project stands for itself; findProject looks only below the node it is given and
    // would miss it.
    if (!node->representedObject()->isContainer()) {
        records.append(node->representedObject());
        return records;
    }
    findProject(node, [&records](QVTreeNode* project) {
        records.append(project->representedObject());
        // Answering false keeps the walk going, so every project below the node is collected.
        return false;
    });
    return records;
}

QList<QVTaskNodeData*> QVTaskLibrary::tasks() const
{
    return tasksInNode(_rootTreeNode.get());
}

QStringList QVTaskLibrary::namesOfTasks() const
{
    QStringList names;
    for (const QVTaskNodeData* record : tasks())
        names.append(record->name());
    return names;
}

QVTreeNode* QVTaskLibrary::nodeForTaskName(const QString& name) const
{
    // If two projects share a name, the first in depth-first order is found. A folder of that name
    // is not a match.
    return findProject(_rootTreeNode.get(), [&name](QVTreeNode* project) {
        return project->representedObject()->name() == name;
    });
}

QVTaskNodeData* QVTaskLibrary::nodeDataForTaskName(const QString& name) const
{
    QVTreeNode* node = nodeForTaskName(name);
    return node ? node->representedObject() : nullptr;
}

bool QVTaskLibrary::containsNodeWithName(const QString& name) const
{
    return nodeForTaskName(name) != nullptr;
}

QVTreeNode* QVTaskLibrary::addItemWithDictionary(const QVariantMap& dictionary)
{
    return insertRecord(QVTaskNodeData::nodeDataWithDictionary(dictionary));
}

QVTreeNode* QVTaskLibrary::insertRecord(std::shared_ptr<QVTaskNodeData> record)
{
    const QList<QVTreeNode*> selection = selectedNodes();
    // With several nodes selected, the last one in the list decides the place.
    QVTreeNode* anchor = selection.isEmpty() ? _rootTreeNode.get() : selection.last();

    QVTreeNode* parent = anchor;
    int index = 0;
    // A project cannot take children, so the new node goes beside it: with the project at index 2
    // of its parent, the new one lands at 3. In a folder or the root it goes to index 0.
    if (!anchor->representedObject()->isContainer()) {
        parent = anchor->parentNode();
        index = parent->indexOfChild(anchor) + 1;
    }
    QVTreeNode* node = parent->insertChild(index, std::make_unique<QVTreeNode>(std::move(record)));
    // The outline must learn of the new node before it can select it, and its parent is expanded
    // first so that the row is visible for editing.
    if (_outline) {
        _outline->reloadData();
        _outline->expandNode(parent);
        _outline->selectAndEdit(node);
    }
    return node;
}

QList<QVTreeNode*> QVTaskLibrary::selectedNodes() const
{
    return _outline ? _outline->selectedNodes() : QList<QVTreeNode*>();
}

void QVTaskLibrary::deselectOutlineView()
{
    if (_outline)
        _outline->deselectAll();
}

void QVTaskLibrary::reloadOutlineViewData()
{
    if (_outline)
        _outline->reloadData();
}

// Chooses the stored form by the tree-layout flag. An archive replaces the whole tree, while the
// legacy list is added to the present one.
bool QVTaskLibrary::loadFromStore(QString* error)
{
    QSettings& store = velmora::SettingsStore::defaults();
    if (store.value(QVUsesTreeModelDefaultsKey).toBool()) {
        const QVariant stored = store.value(QVTaskDataDefaultsKey);
        // Nothing stored yet is not an error; the tree stays as it is.
        if (!stored.isValid())
            return true;
        QString why;
        std::unique_ptr<QVTreeNode> root =
            QVTaskArchive::rootNodeFromData(stored.toByteArray(), &why);
        // The present tree is replaced only after a complete decode, so a failure here leaves it
        // untouched.
        if (!root) {
            if (error)
                *error = why;
            return false;
        }
        setRootNode(std::move(root));
        return true;
    }

    // The legacy flat list keeps its order at the top of the tree: each project lands
    // right after the one inserted before it.
    const QVariantList legacy = store.value(QVLegacyTasksDefaultsKey).toList();
    QVTreeNode* previous = nullptr;
    for (const QVariant& entry : legacy) {
        auto node =
            std::make_unique<QVTreeNode>(QVTaskNodeData::nodeDataWithDictionary(entry.toMap()));
        // The first entry goes after whatever is already at the top, and each later one after its
        // predecessor: A, B and C land at 0, 1 and 2 in an empty tree.
        const int index =
            previous ? _rootTreeNode->indexOfChild(previous) + 1 : _rootTreeNode->childCount();
        previous = _rootTreeNode->insertChild(index, std::move(node));
    }
    reloadOutlineViewData();
    return true;
}

QByteArray QVTaskLibrary::archive() const
{
    return QVTaskArchive::dataFromRootNode(*_rootTreeNode);
}
