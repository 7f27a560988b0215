#pragma once

#include <QList>

class QVTreeNode;

// What the library asks of the project outline while one is shown: its selection,
// redisplay, and showing a new row ready for its name to be typed.
class QVTaskOutline
{
public:
    virtual ~QVTaskOutline() = default;
    virtual QList<QVTreeNode*> selectedNodes() const = 0; // in row order
    virtual void deselectAll() = 0;
    virtual void reloadData() = 0;
    virtual void expandNode(QVTreeNode* node) = 0;
    // Selects the node's row alone and starts editing its name, the whole row for a
    // folder. False when the node has no visible row.
    virtual bool selectAndEdit(QVTreeNode* node) = 0;

    // Takes the nodes (none inside another) out of the tree and frees them. The view
    // holds indexes into the tree until it reloads, so the selection goes while the
    // nodes still exist and they are freed only after the reload.
    void removeNodes(const QList<QVTreeNode*>& nodes);
};
