#include "ZRTimerWindow.h"

#include "ZRHeartbeat.h"
#include "ZRNotifier.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZRTimerWindow::ZRTimerWindow(bool listedInTaskbar, QWidget* parent)
    : QWidget(parent, listedInTaskbar ? Qt::Window : Qt::Tool)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setObjectName(QStringLiteral("VelmoraTimerWindow"));

    _playButton = new QPushButton(this);
    _playButton->setObjectName(QStringLiteral("playButton"));
    _timeLabel = new QLabel(QStringLiteral("--:--:--"), this);
    _timeLabel->setObjectName(QStringLiteral("timeLabel"));
    QFont font = _timeLabel->font();
    font.setPointSize(28);
    font.setBold(true);
    _timeLabel->setFont(font);
    _noticeLabel = new QLabel(this);
    _noticeLabel->setWordWrap(true);
    _noticeLabel->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(_playButton);
    row->addWidget(_timeLabel, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(_noticeLabel);

    // The clock alone changes here; the project's record catches up at the next save.
    connect(_playButton, &QPushButton::clicked, this, [] {
        if (ZRHeartbeat::isBeating())
            ZRHeartbeat::stop();
        else
            ZRHeartbeat::start();
    });
    connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::heartbeatChanged, this,
            &ZRTimerWindow::_updateButton);
    ZRHeartbeat::sharedHeartbeat().addVein(this);
    _updateButton();
}

void ZRTimerWindow::heartbeat(const std::optional<QString>& timeText)
{
    _timeLabel->setText(timeText.value_or(QStringLiteral("--:--:--")));
}

void ZRTimerWindow::setNotice(const QString& text)
{
    _noticeLabel->setText(text);
    _noticeLabel->setVisible(!text.isEmpty());
}

void ZRTimerWindow::_updateButton()
{
    _playButton->setText(ZRHeartbeat::isBeating() ? QStringLiteral("Stop")
                                                  : QStringLiteral("Start"));
}
