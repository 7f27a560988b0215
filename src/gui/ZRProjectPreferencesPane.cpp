/*
 * Shows the library in an outline and splits the work in two. Adding, editing and removing through
 * the buttons are only announced as signals, for a receiver that can open the sheet or ask first.
 * New folders, and projects from the context menu, go straight into the library.
 * deleteSelections() removes without a question, but tells the removal observer first.
 */
#include "ZRProjectPreferencesPane.h"

#include "QVNewItemNames.h"
#include "QVTaskLibrary.h"
#include "QVTaskOutlineView.h"
#include "QVTreeNode.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ZRProjectPreferencesPane::ZRProjectPreferencesPane(QVTaskLibrary& library, QWidget* parent)
    : QWidget(parent), _library(library)
{
    _outlineView = new QVTaskOutlineView(library, this);
    _outlineView->setContextMenuPolicy(Qt::CustomContextMenu);

    _addButton = new QPushButton(QStringLiteral("Add Project..."), this);
    _addFolderButton = new QPushButton(QStringLiteral("Add Folder"), this);
    _editButton = new QPushButton(QStringLiteral("Edit..."), this);
    _removeButton = new QPushButton(QStringLiteral("Remove"), this);
    // Inside a dialog, push buttons are auto-default, and Return could press one of them.
    for (QPushButton* button : {_addButton, _addFolderButton, _editButton, _removeButton})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_addButton);
    buttons->addWidget(_addFolderButton);
    buttons->addStretch(1);
    buttons->addWidget(_editButton);
    buttons->addWidget(_removeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addWidget(_outlineView, 1);
    layout->addLayout(buttons);

    connect(_addButton, &QPushButton::clicked, this, &ZRProjectPreferencesPane::addRequested);
    connect(_addFolderButton, &QPushButton::clicked, this, &ZRProjectPreferencesPane::addContainer);
    connect(_editButton, &QPushButton::clicked, this, &ZRProjectPreferencesPane::editRequested);
    connect(_removeButton, &QPushButton::clicked, this, &ZRProjectPreferencesPane::removeRequested);
    connect(_outlineView, &QWidget::customContextMenuRequested, this,
            &ZRProjectPreferencesPane::_showContextMenu);
}

void ZRProjectPreferencesPane::addContainer()
{
    // The empty "children" list makes this a folder; a project's dictionary carries "time"
    // instead.
    _library.addItemWithDictionary({{QStringLiteral("name"), QVNewItemNames::newFolderName()},
                                    {QStringLiteral("children"), QVariantList()}});
}

void ZRProjectPreferencesPane::addLeaf()
{
    _library.addItemWithDictionary({{QStringLiteral("name"), QVNewItemNames::newTaskName(_library)},
                                    {QStringLiteral("time"), QVariant::fromValue<qulonglong>(0)}});
}

void ZRProjectPreferencesPane::deleteSelections()
{
    const QList<QVTreeNode*> selected = _outlineView->selectedNodes();
    // An item inside a selected folder goes with the folder: decide before anything is
    // freed.
    QList<QVTreeNode*> tops;
    // Keeps only the topmost selected items. With folder F, a project P inside it and a project Q
    // elsewhere selected, tops is F and Q. P is then neither reported twice nor removed again
    // after F has taken it along.
    for (QVTreeNode* node : selected) {
        const bool insideAnother =
            std::any_of(selected.begin(), selected.end(), [node](auto* other) {
                return other != node && node->isDescendantOf(other);
            });
        if (!insideAnother)
            tops.append(node);
    }
    // Runs before the removal because the observer gets pointers to records that are about to go.
    // It is not called when only empty folders, or nothing, were selected.
    if (_removalObserver) {
        QList<QVTaskNodeData*> projects;
        for (const QVTreeNode* node : tops)
            projects += QVTaskLibrary::tasksInNode(node);
        if (!projects.isEmpty())
            _removalObserver(projects);
    }
    _outlineView->removeNodes(tops);
}

void ZRProjectPreferencesPane::_showContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("New Project"), this, &ZRProjectPreferencesPane::addLeaf);
    menu.addAction(QStringLiteral("New Folder"), this, &ZRProjectPreferencesPane::addContainer);
    // The position of the request is relative to the viewport, not to the outline's frame, so it
    // is mapped from there. exec() returns once the menu closes, so the menu can live on the
    // stack.
    menu.exec(_outlineView->viewport()->mapToGlobal(pos));
}
