#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class QVTaskNodeData;
class QVTaskOutline;
class QVTreeNode;

// The user's tree of projects and folders. Projects are found by their exact,
// case-sensitive name, depth first; every query walks the tree afresh.
class QVTaskLibrary
{
public:
    QVTaskLibrary();
    ~QVTaskLibrary();

    // The one library, owned by the preferences loader; starts the settings store (which
    // loads it) on first use. Other libraries may exist (copies, tests' own); they are
    // never the shared one.
    static QVTaskLibrary& sharedLibrary();
    static QVTaskLibrary* existingLibrary(); // nullptr before the settings store started

    QVTreeNode* rootNode() const { return _rootTreeNode.get(); }
    void setRootNode(std::unique_ptr<QVTreeNode> root); // a null root is ignored

    QList<QVTaskNodeData*> tasks() const;
    static QList<QVTaskNodeData*> tasksInNode(const QVTreeNode* node);
    QStringList namesOfTasks() const;
    QVTaskNodeData* nodeDataForTaskName(const QString& name) const;
    QVTreeNode* nodeForTaskName(const QString& name) const;
    bool containsNodeWithName(const QString& name) const;

    // Inserts a new record after the selected project, or first in the selected folder,
    // or first at the top; then shows it in the outline ready for editing.
    QVTreeNode* addItemWithDictionary(const QVariantMap& dictionary);
    QVTreeNode* insertRecord(std::shared_ptr<QVTaskNodeData> record);

    void setOutline(QVTaskOutline* outline) { _outline = outline; }
    QVTaskOutline* outline() const { return _outline; }
    QList<QVTreeNode*> selectedNodes() const;
    void deselectOutlineView();
    void reloadOutlineViewData();

    // The store: the archive when the tree layout is in use, else the legacy list.
    // Answers false (and why) when a stored archive cannot be decoded; the tree is
    // then left empty. The preferences loader writes it back (archive()).
    bool loadFromStore(QString* error = nullptr);
    // The tree as the store keeps it (a keyed archive); empty when archiving failed.
    QByteArray archive() const;

private:
    std::unique_ptr<QVTreeNode> _rootTreeNode;
    QVTaskOutline* _outline = nullptr;
};
