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

    // What the controller offers the buttons: the current project's name (null when
    // there is none, or no controller yet) and a new project menu whose items switch
    // projects. Set by the controller at launch; until then the buttons stay empty.
    struct TaskSource
    {
        std::function<QString()> nameOfCurrentTask;
        std::function<QMenu*()> taskMenu;
    };
    static void setTaskSource(TaskSource source);

    // The controller's current project; null without one.
    static QString currentTitle();
    // A new project menu; null before the controller is there.
    static QMenu* newTaskMenu();

public slots:
    void _update();
};
