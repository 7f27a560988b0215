/*
 * Offers a direction and a step as two combo boxes set into a sentence, and signals answered()
 * when a button is clicked. Nothing is rounded until chosenTime() is called: it combines the
 * stored seconds with whatever the boxes show at that moment, so the stored time is never altered.
 */
#include "ZRTimeRoundingWindow.h"

#include "ZRDialogButtonRow.h"
#include "ZRTimeRounding.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ZRTimeRoundingWindow::ZRTimeRoundingWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Round Time"));
    setObjectName(QStringLiteral("VelmoraRoundTimeWindow"));

    _timeRoundUpDown = new QComboBox(this);
    _timeRoundUpDown->setObjectName(QStringLiteral("roundUpDown"));
    // chosenTime() passes on the index, not the text, so the order of these items carries their
    // meaning; the same holds for the steps below.
    _timeRoundUpDown->addItems({QStringLiteral("up"), QStringLiteral("down")});
    _timeRoundTime = new QComboBox(this);
    _timeRoundTime->setObjectName(QStringLiteral("roundTime"));
    _timeRoundTime->addItems({QStringLiteral("minute"), QStringLiteral("5 minutes"),
                              QStringLiteral("10 minutes"), QStringLiteral("15 minutes"),
                              QStringLiteral("30 minutes"), QStringLiteral("hour")});
    // Index 3 is "15 minutes".
    _timeRoundTime->setCurrentIndex(3);

    auto* heading = new QLabel(QStringLiteral("Round the time of the current project:"), this);
    auto* sentence = new QHBoxLayout;
    sentence->setSpacing(6);
    sentence->addWidget(new QLabel(QStringLiteral("Round"), this));
    sentence->addWidget(_timeRoundUpDown);
    sentence->addWidget(new QLabel(QStringLiteral("to the nearest"), this));
    sentence->addWidget(_timeRoundTime);
    sentence->addStretch(1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 18);
    body->setSpacing(12);
    body->addWidget(heading);
    body->addLayout(sentence);

    _buttonRow =
        ZRDialogButtonRow::layOut(this, body, QStringLiteral("Cancel"), QStringLiteral("Round"));
    connect(_buttonRow->doneButton(), &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(_buttonRow->cancelButton(), &QPushButton::clicked, this,
            [this] { emit answered(false); });
}

std::uint64_t ZRTimeRoundingWindow::chosenTime() const
{
    // With the boxes untouched this passes step index 3 and direction index 0: up, in steps of 15
    // minutes.
    return ZRTimeRounding::roundedTime(_seconds, _timeRoundTime->currentIndex(),
                                       _timeRoundUpDown->currentIndex());
}

void ZRTimeRoundingWindow::reject()
{
    // QDialog calls reject() for Escape and for closing the window, so both take this path.
    _buttonRow->cancel(this);
}
