#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class ZRDialogButtonRow;

// The Round Time dialog: the direction (up, down) and the step (a minute to an hour),
// and the Cancel and Round buttons. Closing the window counts as Cancel. It answers
// with the time rounded as chosen, and whether the user chose Round.
class ZRTimeRoundingWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ZRTimeRoundingWindow(QWidget* parent = nullptr);

    // The time to round.
    void setTime(std::uint64_t seconds) { _seconds = seconds; }
    // That time rounded in the direction and to the step shown.
    std::uint64_t chosenTime() const;

public slots:
    void reject() override;

signals:
    void answered(bool accepted);

private:
    std::uint64_t _seconds = 0;
    QComboBox* _timeRoundUpDown = nullptr; // index 0 rounds up, 1 down
    QComboBox* _timeRoundTime = nullptr;   // a minute, 5, 10, 15, 30 minutes, an hour
    ZRDialogButtonRow* _buttonRow = nullptr;
};
