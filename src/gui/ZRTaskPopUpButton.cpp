#include "ZRTaskPopUpButton.h"

#include "ZRNotifier.h"

#include <QAction>
#include <QMenu>

namespace {
ZRTaskPopUpButton::TaskSource& taskSource()
{
    static ZRTaskPopUpButton::TaskSource source;
    return source;
}
} // namespace

ZRTaskPopUpButton::ZRTaskPopUpButton(QWidget* parent) : ZRPullDownButton(parent)
{
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated, this,
            &ZRTaskPopUpButton::_update);
}

void ZRTaskPopUpButton::setTaskSource(TaskSource source)
{
    taskSource() = std::move(source);
}

QString ZRTaskPopUpButton::currentTitle()
{
    const TaskSource& source = taskSource();
    return source.nameOfCurrentTask ? source.nameOfCurrentTask() : QString();
}

QMenu* ZRTaskPopUpButton::newTaskMenu()
{
    const TaskSource& source = taskSource();
    return source.taskMenu ? source.taskMenu() : nullptr;
}

void ZRTaskPopUpButton::_update()
{
    if (QMenu* menu = newTaskMenu()) {
        if (menu->isEmpty()) // an empty list would look broken
            menu->addAction(QStringLiteral("No Projects"))->setEnabled(false);
        setPullDownMenu(menu);
    }
    const QString title = currentTitle();
    if (!title.isNull())
        setTitle(title);
}
