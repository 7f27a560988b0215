#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

// Values of every type a property list holds, with what must come back from a file.
namespace velmora::test {

QDateTime utc(const char* iso);

// The format has no signed integers: integers that are not negative come back as
// qulonglong.
struct TypedCase
{
    const char* name;
    QVariant stored;
    QVariant expected;
    bool exactInXml = true; // XML dates carry whole seconds only
};

std::vector<TypedCase> typedCases();

// Compares type and value all the way down (QVariant's == converts between numbers).
void expectSame(const QVariant& actual, const QVariant& expected, const QString& where);

} // namespace velmora::test
