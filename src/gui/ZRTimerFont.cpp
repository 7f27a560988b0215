#include "ZRTimerFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

QFont ZRTimerFont::timerFontOfSize(qreal size)
{
    const int pixels = std::max(1, qRound(size));
    // Installed as the family "Myriad Pro" with the style "Semibold" by fontconfig, or
    // as a family of its own by older font files.
    if (QFontDatabase::hasFamily(QStringLiteral("Myriad Pro")) &&
        QFontDatabase::styles(QStringLiteral("Myriad Pro")).contains(QStringLiteral("Semibold"))) {
        QFont font =
            QFontDatabase::font(QStringLiteral("Myriad Pro"), QStringLiteral("Semibold"), pixels);
        font.setPixelSize(pixels);
        return font;
    }
    if (QFontDatabase::hasFamily(QStringLiteral("Myriad Pro Semibold"))) {
        QFont font(QStringLiteral("Myriad Pro Semibold"));
        font.setPixelSize(pixels);
        return font;
    }
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}
