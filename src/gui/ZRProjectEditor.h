#pragma once

#include "ZRPreferencesHost.h"

#include <QModelIndex>
#include <QObject>
#include <QPointer>

class QVTaskLibrary;
class QVTaskOutlineView;
class QVTreeNode;
class ZRProjectSheet;

// Creates, edits, clones the posting setup of, and removes projects: the operations of
// the Projects pane and of its project sheet. A new project is made in the sheet and
// added at Done; an existing one is edited in the sheet inside a modal run, and its
// record changes only at Done. Removing asks first, and removing the current project
// stops the clock and makes the first remaining project current.
class ZRProjectEditor : public QObject
{
    Q_OBJECT
public:
    ZRProjectEditor(QVTaskLibrary& library, QVTaskOutlineView* outline, ZRProjectSheet* sheet,
                    ZRPreferencesHost host, QObject* parent = nullptr);

    ZRProjectSheet* sheet() const { return _sheet; }
    bool isEditingProject() const { return _editingProject; }
    bool wasCancelled() const { return _cancelled; }

    // The name field's rule while a project is edited: not empty, and no other
    // project's name.
    bool isValidProjectName(const QString& name) const;

public slots:
    void add();
    // clickedCell: the outline cell a double click was on (a folder's is renamed).
    void editProject(const QModelIndex& clickedCell = QModelIndex());
    void donePostSetup();
    void cancelPostSetup();
    void clone();
    void remove();

signals:
    // Something could not be done; the program beeped.
    void beeped();

private:
    void _beep();
    // Says under the name field what is wrong with the name, and keeps Done off while
    // it is empty.
    void _showNameProblem();
    void _refuseName(); // said, beeped, and the name field has the focus again
    void _focusName();
    QVTreeNode* _firstSelectedNode() const;
    // Selects the posting method (adding it when it is not offered) and shows its view.
    void _showPostingMethod(const QString& type);
    void _removeCurrentProjectNode(QVTreeNode* node);
    bool _holdsCurrentProject(const QVTreeNode* node) const;
    QString _nameOfCurrentTask() const;

    QVTaskLibrary& _library;
    QPointer<QVTaskOutlineView> _outline;
    ZRProjectSheet* _sheet;
    ZRPreferencesHost _host;
    bool _editingProject = false;
    bool _cancelled = false;
    QString _editedName; // the edited project's name when the edit began
};
