/*
 * Moves each node out of its parent into a local list; a node without a parent is left where it
 * is.
 */
#include "QVTaskOutline.h"

#include "QVTreeNode.h"

#include <memory>
#include <vector>

void QVTaskOutline::removeNodes(const QList<QVTreeNode*>& nodes)
{
    deselectAll();
    std::vector<std::unique_ptr<QVTreeNode>> removed;
    for (QVTreeNode* node : nodes) {
        if (QVTreeNode* parent = node->parentNode())
            removed.push_back(parent->takeChild(parent->indexOfChild(node)));
    }
    reloadData();
}
