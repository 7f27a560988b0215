/*
 * Splits a path at its slashes and turns each step into a test on the local name; a name without a
 * prefix stays unchanged.
 */
#include "ZRLocalNamePath.h"

QString ZRLocalNamePath::xpath(const QString& path)
{
    QStringList matched;
    for (const QString& step : steps(path))
        matched.append(QStringLiteral("*[local-name()='%1']").arg(step));
    return matched.join(u'/');
}

QString ZRLocalNamePath::localName(const QString& qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.mid(colon + 1);
}
