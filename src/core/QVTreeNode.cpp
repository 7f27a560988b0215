/*
 * Keeps both directions of a tree link in step: insertChild and takeChild change the owning vector
 * and the child's parent pointer together, and appendChild goes through insertChild.
 */
#include "QVTreeNode.h"

#include <algorithm>

QVTreeNode::QVTreeNode(std::shared_ptr<QVTaskNodeData> representedObject)
    : _representedObject(std::move(representedObject))
{
}

QVTreeNode* QVTreeNode::childAt(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return _children[size_t(index)].get();
}

int QVTreeNode::indexOfChild(const QVTreeNode* child) const
{
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child)
            return int(i);
    }
    return -1;
}

QList<QVTreeNode*> QVTreeNode::childNodes() const
{
    QList<QVTreeNode*> nodes;
    nodes.reserve(childCount());
    for (const auto& child : _children)
        nodes.append(child.get());
    return nodes;
}

QVTreeNode* QVTreeNode::insertChild(int index, std::unique_ptr<QVTreeNode> child)
{
    // childCount() itself is allowed and means after the last child; -5 becomes 0.
    index = std::clamp(index, 0, childCount());
    child->_parent = this;
    // Taken before the move below empties child.
    QVTreeNode* raw = child.get();
    _children.insert(_children.begin() + index, std::move(child));
    return raw;
}

QVTreeNode* QVTreeNode::appendChild(std::unique_ptr<QVTreeNode> child)
{
    return insertChild(childCount(), std::move(child));
}

std::unique_ptr<QVTreeNode> QVTreeNode::takeChild(int index)
{
    // Also catches the -1 that indexOfChild gives for a node that is not a child.
    if (index < 0 || index >= childCount())
        return nullptr;
    // Ownership leaves the slot first, since erasing a filled slot would destroy the node.
    std::unique_ptr<QVTreeNode> child = std::move(_children[size_t(index)]);
    _children.erase(_children.begin() + index);
    child->_parent = nullptr;
    return child;
}

bool QVTreeNode::isDescendantOf(const QVTreeNode* node) const
{
    for (const QVTreeNode* n = this; n; n = n->_parent) {
        if (n == node)
            return true;
    }
    return false;
}

QList<int> QVTreeNode::indexPath() const
{
    // Built from the node upwards, hence the prepending. The root gives an empty path, the second
    // child of its first child gives 0, 1.
    QList<int> path;
    for (const QVTreeNode* n = this; n->_parent; n = n->_parent)
        path.prepend(n->_parent->indexOfChild(n));
    return path;
}
