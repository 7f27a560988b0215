/*
 * Lays out a heading, the time editor and a hint above a button row, and turns clicks on the two
 * buttons into answered(true) or answered(false). The time itself lives in the editor: setTime()
 * and chosenTime() pass straight through, so a listener can read the result when the signal
 * arrives.
 */
#include "ZRTimeModifyingWindow.h"

#include "ZRDialogButtonRow.h"
#include "ZRTimeEditor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZRTimeModifyingWindow::ZRTimeModifyingWindow(QWidget* parent) : ZREditorWindow(parent)
{
    setWindowTitle(QStringLiteral("Edit Time"));
    setObjectName(QStringLiteral("VelmoraEditTimeWindow"));

    auto* heading = new QLabel(QStringLiteral("Set the time of the current project:"), this);
    _timeEditor = new ZRTimeEditor(this);
    _timeEditor->setObjectName(QStringLiteral("timeEditor"));
    auto* hint = new QLabel(
        QStringLiteral("Choose a field with the arrow keys or a click, change it with the up "
                       "and down arrows, or type two digits."),
        this);
    hint->setWordWrap(true);
    QFont small = hint->font();
    // Relative to the label's own font, so the hint follows the desktop's size: 10 points become
    // 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    hint->setFont(small);
    hint->setForegroundRole(QPalette::PlaceholderText);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 14);
    body->setSpacing(10);
    body->addWidget(heading);
    body->addWidget(_timeEditor);
    body->addWidget(hint);

    _buttonRow =
        ZRDialogButtonRow::layOut(this, body, QStringLiteral("Cancel"), QStringLiteral("Done"));
    connect(_buttonRow->doneButton(), &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(_buttonRow->cancelButton(), &QPushButton::clicked, this,
            [this] { emit answered(false); });

    setKeyView(_timeEditor);
    _timeEditor->setFocus();
}

void ZRTimeModifyingWindow::setTime(std::uint64_t seconds)
{
    _timeEditor->setTime(seconds);
    // The focus may have moved to a button during earlier use; typing should start in the editor
    // again.
    _timeEditor->setFocus();
}

std::uint64_t ZRTimeModifyingWindow::chosenTime() const
{
    return _timeEditor->time();
}

void ZRTimeModifyingWindow::reject()
{
    // Left to the button row instead of the base class's reject().
    _buttonRow->cancel(this);
}
