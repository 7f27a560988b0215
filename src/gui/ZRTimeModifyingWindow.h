#pragma once

#include "ZREditorWindow.h"

#include <cstdint>

class ZRDialogButtonRow;
class ZRTimeEditor;

// The Edit Time dialog: the time editor and the Cancel and Done buttons. Every key
// press goes to the editor; closing the window counts as Cancel. It answers with the
// time as edited, and whether the user chose Done.
class ZRTimeModifyingWindow : public ZREditorWindow
{
    Q_OBJECT
public:
    explicit ZRTimeModifyingWindow(QWidget* parent = nullptr);

    // The time the editor starts from; the editor takes the keys.
    void setTime(std::uint64_t seconds);
    std::uint64_t chosenTime() const;

public slots:
    void reject() override;

signals:
    void answered(bool accepted);

private:
    ZRTimeEditor* _timeEditor = nullptr;
    ZRDialogButtonRow* _buttonRow = nullptr;
};
