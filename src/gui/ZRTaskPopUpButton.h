#pragma once

#include "ZRPullDownButton.h"

#include <functional>

class QMenu;

// The project chooser: shows the current project and offers the project menu; a choice
// switches projects through the controller. It rebuilds itself whenever the project list
// or the current project changes ("ZRTaskListUpdated").
class ZRTaskPopUpButton : public ZRPullDownButton
{
    Q_OBJECT
public:
    explicit ZRTaskPopUpButton(QWidget* parent = nullptr);

    // What the owner of the clock offers the button: the current project's name (null
    // when there is none) and a new project menu whose items switch projects. Without a
    // source the button stays empty.
    struct TaskSource
    {
        std::function<QString()> nameOfCurrentTask;
        std::function<QMenu*()> taskMenu;
    };
    void setTaskSource(TaskSource source);

public slots:
    void _update();

private:
    TaskSource _source;
};
