#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QVTreeNode;

// The library archive: the project tree as a keyed archive whose root object is the
// root tree node ("NSTreeNode" objects holding "QVTaskNodeData" records).
class QVTaskArchive
{
public:
    // The tree reaches at most this many levels below its root. Far deeper than any real
    // library, and far less than would strain the stack of whatever walks the tree or
    // builds menus from it; a deeper archive is refused as damaged.
    static constexpr int kMaxFolderDepth = 100;

    static QByteArray dataFromRootNode(const QVTreeNode& root);
    // nullptr (and why) when the data is not a keyed archive of a project tree.
    static std::unique_ptr<QVTreeNode> rootNodeFromData(const QByteArray& data, QString* error);
};
