#pragma once

#include "KeyboardShortcut.h"

#include <QKeySequenceEdit>

// Records one key combination for the global shortcut: the first combination typed
// ends the recording. A combination needs Ctrl, Alt or Meta (or a function key),
// since a plain key taken for the whole desktop would stop it from being typed
// anywhere else; others are refused with a beep. The clear button empties it.
class ZRShortcutRecorder : public QKeySequenceEdit
{
    Q_OBJECT
public:
    explicit ZRShortcutRecorder(QWidget* parent = nullptr);

    velmora::KeyboardShortcut keyCombo() const { return _keyCombo; }
    // Shows a combination without telling anyone.
    void setKeyCombo(const velmora::KeyboardShortcut& combo);

    static bool isAcceptable(const velmora::KeyboardShortcut& combo);

signals:
    // The user recorded a new combination or cleared it.
    void keyComboDidChange(const velmora::KeyboardShortcut& combo);

protected:
    // A shortcut is one combination: the recording ends with the first, at once.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _sequenceChanged(const QKeySequence& sequence);

    velmora::KeyboardShortcut _keyCombo;
    bool _settingUp = false;
    bool _inKeyPress = false;
};
