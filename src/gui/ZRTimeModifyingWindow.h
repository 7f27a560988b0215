#pragma once

#include "ZREditorWindow.h"

class QPushButton;
class ZRDialogButtonRow;
class ZRTimeEditor;

// The Edit Time dialog: the time editor and the Cancel and Done buttons. Every key
// press goes to the editor; closing the window counts as Cancel.
class ZRTimeModifyingWindow : public ZREditorWindow
{
    Q_OBJECT
public:
    explicit ZRTimeModifyingWindow(QWidget* parent = nullptr);

    ZRTimeEditor* timeEditor() const { return _timeEditor; }
    QPushButton* doneButton() const { return _doneButton; }
    QPushButton* cancelButton() const { return _cancelButton; }

public slots:
    void reject() override;

private:
    ZRTimeEditor* _timeEditor = nullptr;
    QPushButton* _doneButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    ZRDialogButtonRow* _buttonRow = nullptr;
};
