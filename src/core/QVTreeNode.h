#pragma once

#include <QList>

#include <memory>
#include <vector>

class QVTaskNodeData;

// A node of the project tree: one record, its child nodes in order (owned) and a
// reference to its parent.
class QVTreeNode
{
public:
    explicit QVTreeNode(std::shared_ptr<QVTaskNodeData> representedObject);
    QVTreeNode(const QVTreeNode&) = delete;
    QVTreeNode& operator=(const QVTreeNode&) = delete;

    QVTaskNodeData* representedObject() const { return _representedObject.get(); }
    std::shared_ptr<QVTaskNodeData> sharedRepresentedObject() const { return _representedObject; }

    QVTreeNode* parentNode() const { return _parent; }
    int childCount() const { return int(_children.size()); }
    QVTreeNode* childAt(int index) const;
    int indexOfChild(const QVTreeNode* child) const;
    QList<QVTreeNode*> childNodes() const;

    // Inserts at index (clamped to the child range) and becomes the child's parent.
    QVTreeNode* insertChild(int index, std::unique_ptr<QVTreeNode> child);
    QVTreeNode* appendChild(std::unique_ptr<QVTreeNode> child);
    std::unique_ptr<QVTreeNode> takeChild(int index);

    // Whether this node is the given node or lies below it.
    bool isDescendantOf(const QVTreeNode* node) const;
    // Child indexes from the root down to this node.
    QList<int> indexPath() const;

private:
    std::shared_ptr<QVTaskNodeData> _representedObject;
    std::vector<std::unique_ptr<QVTreeNode>> _children;
    QVTreeNode* _parent = nullptr;
};
