#include "ZRTaskPopUpButton.h"

#include "QVTaskMenu.h"
#include "ZRNotifier.h"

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
    bool noProjects = false;
    if (QMenu* menu = newTaskMenu()) {
        noProjects = QVTaskMenu::markIfEmpty(menu);
        setPullDownMenu(menu);
    }
    const QString title = currentTitle();
    if (!title.isNull())
        setTitle(title);
    else if (noProjects)
        setTitle(QStringLiteral("No Projects"));
}
