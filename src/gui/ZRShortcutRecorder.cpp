/*
 * Narrows QKeySequenceEdit to at most one accepted combination. Key presses and the clear button
 * both end in _sequenceChanged, which puts back the old combination or stores the new one and
 * emits keyComboDidChange. Two flags hold it off: _inKeyPress while the base class handles a key,
 * _settingUp while the code itself writes the sequence.
 */
#include "ZRShortcutRecorder.h"

#include <QApplication>

ZRShortcutRecorder::ZRShortcutRecorder(QWidget* parent) : QKeySequenceEdit(parent)
{
    setClearButtonEnabled(true);
    setToolTip(QStringLiteral("Click, then type the key combination that starts and stops the "
                              "timer from any application."));
    // The clear button; a recording starts by clearing too, which is not a change.
    connect(this, &QKeySequenceEdit::keySequenceChanged, this,
            [this](const QKeySequence& sequence) {
                if (!_inKeyPress)
                    _sequenceChanged(sequence);
            });
}

bool ZRShortcutRecorder::isAcceptable(const velmora::KeyboardShortcut& combo)
{
    if (combo.isEmpty())
        return true; // no shortcut at all
    if (!combo.hasKey())
        return false;
    // F5 alone passes and so does Ctrl+A, but Shift+A fails because Shift is not in the holding
    // mask.
    const bool functionKey = combo.key() >= Qt::Key_F1 && combo.key() <= Qt::Key_F35;
    const Qt::KeyboardModifiers holding = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return functionKey || (combo.modifiers() & holding);
}

void ZRShortcutRecorder::setKeyCombo(const velmora::KeyboardShortcut& combo)
{
    // setKeySequence emits keySequenceChanged before it returns, and without the flag that would
    // be handled as the user's change.
    _settingUp = true;
    _keyCombo = combo;
    setKeySequence(combo.isEmpty() ? QKeySequence() : QKeySequence(combo.toKeyCombination()));
    _settingUp = false;
}

void ZRShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    _inKeyPress = true;
    QKeySequenceEdit::keyPressEvent(event);
    _inKeyPress = false;
    // An empty sequence here means no combination has been typed yet, so it must not be reported
    // as a cleared shortcut.
    if (!keySequence().isEmpty())
        _sequenceChanged(keySequence());
}

void ZRShortcutRecorder::_sequenceChanged(const QKeySequence& sequence)
{
    if (_settingUp)
        return;
    const velmora::KeyboardShortcut combo =
        sequence.isEmpty() ? velmora::KeyboardShortcut() : velmora::KeyboardShortcut(sequence[0]);
    if (!isAcceptable(combo)) {
        QApplication::beep();
        setKeyCombo(_keyCombo); // back to what was recorded before
        return;
    }
    // One combination is a shortcut: stop listening after the first.
    if (!sequence.isEmpty()) {
        _settingUp = true;
        setKeySequence(combo.isEmpty() ? QKeySequence() : QKeySequence(combo.toKeyCombination()));
        _settingUp = false;
        clearFocus();
    }
    // Typing the stored combination again ends the recording without a signal.
    if (combo == _keyCombo)
        return;
    _keyCombo = combo;
    emit keyComboDidChange(combo);
}
