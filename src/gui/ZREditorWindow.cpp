#include "ZREditorWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
bool isDialogKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}
} // namespace

ZREditorWindow::ZREditorWindow(QWidget* parent) : QDialog(parent) {}

void ZREditorWindow::showEvent(QShowEvent* event)
{
    // Key presses reach the focused widget first; watching the application while shown
    // catches them wherever the focus is inside this window.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void ZREditorWindow::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool ZREditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !_keyView || watched == _keyView)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (isDialogKey(key->key()))
        return false;
    QCoreApplication::sendEvent(_keyView, event);
    return true;
}
