#pragma once

#include "KeyedArchive.h"

#include <QVariantMap>

#include <vector>

// The application's library as it sits in a keyed archive: "NSTreeNode" objects whose
// represented objects are "QVTaskNodeData" objects holding a setup dictionary.
namespace velmora::test {

struct TaskSpec
{
    QVariantMap setup;
    std::vector<TaskSpec> children;
};

inline const QStringList kTreeNodeClasses{"NSTreeNode", "NSObject"};
inline const QStringList kTaskDataClasses{"QVTaskNodeData", "NSObject"};

// Writes the tree with back references to each parent; answers the root node.
ArchiveUid writeTree(KeyedArchiveWriter& writer, const TaskSpec& root);

// Reads a tree, expecting along the way the classes, the root flag (set on the root
// only) and each child's back reference to its parent.
TaskSpec readTree(const KeyedArchiveReader& reader, ArchiveUid root);

void expectSameTree(const TaskSpec& actual, const TaskSpec& expected);

} // namespace velmora::test
