#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;
class QVTaskNodeData;
class QVTaskLibrary;
class QVTaskOutlineView;

// The Projects pane: the library as an outline and the buttons that add a project (in
// the project sheet) or a folder, edit the selected project and remove it. The
// outline's context menu also adds a project straight into the outline.
class ZRProjectPreferencesPane : public QWidget
{
    Q_OBJECT
public:
    explicit ZRProjectPreferencesPane(QVTaskLibrary& library, QWidget* parent = nullptr);

    QVTaskOutlineView* outlineView() const { return _outlineView; }
    // Called with the projects (in removed folders too) before they are removed.
    void setRemovalObserver(std::function<void(const QList<QVTaskNodeData*>&)> observer)
    {
        _removalObserver = std::move(observer);
    }
    QPushButton* addButton() const { return _addButton; }
    QPushButton* addFolderButton() const { return _addFolderButton; }
    QPushButton* editButton() const { return _editButton; }
    QPushButton* removeButton() const { return _removeButton; }

public slots:
    // A folder named "New Folder", after the selected project or first in the selected
    // folder (or at the top).
    void addContainer();
    // A project named "New Task" (or the first free "New Task N"), placed the same way.
    void addLeaf();
    // Removes every selected item with all it holds; asks nothing.
    void deleteSelections();

signals:
    void addRequested();
    void editRequested();
    void removeRequested();

private:
    void _showContextMenu(const QPoint& pos);

    QVTaskLibrary& _library;
    QVTaskOutlineView* _outlineView = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _addFolderButton = nullptr;
    QPushButton* _editButton = nullptr;
    QPushButton* _removeButton = nullptr;
    std::function<void(const QList<QVTaskNodeData*>&)> _removalObserver;
};
