#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class ZRTaskPopUpButton;
class ZRTimeView;

// The timer window: the running time large in its well with the play button, the
// project chooser below it, and a notice line for messages such as a missing status
// area. Its context menu is the one a dock icon would offer. Return and Enter press the
// play button wherever the focus is, Space too while the time has the focus.
class ZRTimerWindow : public QWidget
{
    Q_OBJECT
public:
    // Listed in the taskbar it is an ordinary window; otherwise a tool window.
    explicit ZRTimerWindow(bool listedInTaskbar, QWidget* parent = nullptr);

    void setNotice(const QString& text);
    // Builds a new menu each time the context menu is asked for.
    void setContextMenuProvider(std::function<QMenu*()> provider);

    ZRTimeView* timeView() const { return _timeView; }
    ZRTaskPopUpButton* taskPopUpButton() const { return _taskPopUpButton; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZRTimeView* _timeView = nullptr;
    ZRTaskPopUpButton* _taskPopUpButton = nullptr;
    QLabel* _noticeLabel = nullptr;
    std::function<QMenu*()> _contextMenuProvider;
};
