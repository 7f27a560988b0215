#pragma once

#include <QString>
#include <QStringList>

// To be replaced by the shared local-name path matching.
// An element path matched by local name, so that an answer declaring a default
// namespace reads like one declaring none: "a/b" gives
// "*[local-name()='a']/*[local-name()='b']".
inline QString QVPaymoLocalNamePath(const QString& path)
{
    QStringList steps = path.split(u'/');
    for (QString& step : steps)
        step = QStringLiteral("*[local-name()='%1']").arg(step);
    return steps.join(u'/');
}
