#pragma once

#include <QFont>

// The timer's typeface: "Myriad Pro Semibold" where the system has it, else the bold
// system font. Sizes are in points of the drawing surface (logical pixels).
class ZRTimerFont
{
public:
    static QFont timerFontOfSize(qreal size);
};
