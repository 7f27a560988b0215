#pragma once

#include "ZRVein.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The timer window: the running time large, a button that starts and stops the clock,
// and a notice line for messages such as a missing status area.
class ZRTimerWindow : public QWidget, public ZRVein
{
    Q_OBJECT
public:
    explicit ZRTimerWindow(bool listedInTaskbar, QWidget* parent = nullptr);

    void heartbeat(const std::optional<QString>& timeText) override;
    void setNotice(const QString& text);

private:
    void _updateButton();

    QLabel* _timeLabel = nullptr;
    QLabel* _noticeLabel = nullptr;
    QPushButton* _playButton = nullptr;
};
