#pragma once

#include "ZRTimeEditor.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

// The parts of the time dialogs a user works with, found by their object names as an
// accessibility tool finds them: the dialogs themselves expose only their answer.
namespace TimeDialogParts {
inline QPushButton* doneButton(const QWidget* dialog)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("doneButton"));
}
inline QPushButton* cancelButton(const QWidget* dialog)
{
    return dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
}
inline ZRTimeEditor* timeEditor(const QWidget* dialog)
{
    return dialog->findChild<ZRTimeEditor*>(QStringLiteral("timeEditor"));
}
// Index 0 rounds up, 1 down.
inline QComboBox* roundUpDownPopUp(const QWidget* dialog)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("roundUpDown"));
}
// A minute, 5, 10, 15 and 30 minutes, an hour.
inline QComboBox* roundTimePopUp(const QWidget* dialog)
{
    return dialog->findChild<QComboBox*>(QStringLiteral("roundTime"));
}
} // namespace TimeDialogParts
