/*
 * Refreshes the button's menu and title from its TaskSource, once when the source is set and again
 * on each taskListUpdated signal from ZRNotifier.
 */
#include "ZRTaskPopUpButton.h"

#include "QVTaskMenu.h"
#include "ZRNotifier.h"

#include <QMenu>

ZRTaskPopUpButton::ZRTaskPopUpButton(QWidget* parent) : ZRPullDownButton(parent)
{
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated, this,
            &ZRTaskPopUpButton::_update);
}

void ZRTaskPopUpButton::setTaskSource(TaskSource source)
{
    _source = std::move(source);
    _update();
}

void ZRTaskPopUpButton::_update()
{
    bool noProjects = false;
    // An unset callback or a null menu leaves the present menu in place.
    if (QMenu* menu = _source.taskMenu ? _source.taskMenu() : nullptr) {
        noProjects = QVTaskMenu::markIfEmpty(menu);
        setPullDownMenu(menu);
    }
    const QString title = _source.nameOfCurrentTask ? _source.nameOfCurrentTask() : QString();
    if (!title.isNull())
        setTitle(title);
    else if (noProjects)
        setTitle(QStringLiteral("No Projects"));
}
