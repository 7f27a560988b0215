/*
 * Stacks the time view, a divider and a panel with the project chooser and a notice line into one
 * window of fixed size. Return and Enter that no child has used arrive in keyPressEvent(), which
 * toggles the clock through the time view. Context menus come from a callback set by the owner.
 */
#include "ZRTimerWindow.h"

#include "ZRDarkerBackground.h"
#include "ZRImageLibrary.h"
#include "ZRTaskPopUpButton.h"
#include "ZRTimeView.h"
#include "ZRTitleDivider.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

ZRTimerWindow::ZRTimerWindow(bool listedInTaskbar, QWidget* parent)
    : QWidget(parent, listedInTaskbar ? Qt::Window : Qt::Tool)
{
    // ZRTitleDivider compares its window's title with this text to choose its tones, so the two
    // have to change together.
    setWindowTitle(QStringLiteral("Velmora"));
    setObjectName(QStringLiteral("VelmoraTimerWindow"));
    setWindowIcon(ZRImageLibrary::applicationIcon());

    // Created before the project chooser, which puts it first in the tab order.
    _timeView = new ZRTimeView(this);
    _timeView->setObjectName(QStringLiteral("timeView"));

    auto* wellArea = new QVBoxLayout;
    wellArea->setContentsMargins(14, 14, 14, 12);
    wellArea->addWidget(_timeView);

    auto* panel = new ZRDarkerBackground(this);
    auto* projectLabel = new QLabel(QStringLiteral("Project:"), panel);
    _taskPopUpButton = new ZRTaskPopUpButton(panel);
    _taskPopUpButton->setObjectName(QStringLiteral("taskPopUpButton"));
    projectLabel->setBuddy(_taskPopUpButton);
    _noticeLabel = new QLabel(panel);
    _noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    _noticeLabel->setWordWrap(true);
    _noticeLabel->hide();

    auto* projectRow = new QHBoxLayout;
    projectRow->setSpacing(8);
    projectRow->addWidget(projectLabel);
    projectRow->addWidget(_taskPopUpButton, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(14, 10, 14, 12);
    panelLayout->setSpacing(8);
    panelLayout->addLayout(projectRow);
    panelLayout->addWidget(_noticeLabel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The window keeps to its size hint: it grows and shrinks as the notice appears and goes, and
    // the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(wellArea);
    column->addWidget(new ZRTitleDivider(this));
    column->addWidget(panel);

    _taskPopUpButton->_update();
}

void ZRTimerWindow::setNotice(const QString& text)
{
    _noticeLabel->setText(text);
    _noticeLabel->setVisible(!text.isEmpty());
}

void ZRTimerWindow::setContextMenuProvider(std::function<QMenu*()> provider)
{
    _contextMenuProvider = std::move(provider);
}

void ZRTimerWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = _contextMenuProvider ? _contextMenuProvider() : nullptr;
    if (!menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu deletes itself on closing. The provider must therefore
    // hand over a heap-allocated menu and not reuse it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ZRTimerWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which is ignored here; Ctrl+Return still
    // goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key toggles once; its repeats are swallowed.
        if (!event->isAutoRepeat())
            _timeView->togglePlay();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
