#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class ZRDialogButtonRow;

// The Round Time dialog: the direction (up, down) and the step (a minute to an hour),
// and the Cancel and Round buttons. Closing the window counts as Cancel.
class ZRTimeRoundingWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ZRTimeRoundingWindow(QWidget* parent = nullptr);

    // Index 0 rounds up, 1 down.
    QComboBox* roundUpDownPopUp() const { return _timeRoundUpDown; }
    // Index 0 to 5: a minute, 5, 10, 15 and 30 minutes, an hour.
    QComboBox* roundTimePopUp() const { return _timeRoundTime; }
    QPushButton* doneButton() const { return _doneButton; }
    QPushButton* cancelButton() const { return _cancelButton; }

public slots:
    void reject() override;

private:
    QComboBox* _timeRoundUpDown = nullptr;
    QComboBox* _timeRoundTime = nullptr;
    QPushButton* _doneButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    ZRDialogButtonRow* _buttonRow = nullptr;
};
