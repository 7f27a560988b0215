/*
 * Supplies the sample values that the conversion and settings tests share, and the strict
 * comparison they end with. Each case pairs a value to store with what must come back, and the two
 * differ where the format has fewer types than Qt. expectSame walks actual and expected side by
 * side, and the library tree comparison uses it too.
 */
#include "PlistValueCases.h"

#include "PlistUid.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::test {

QDateTime utc(const char* iso)
{
    // The Z at the end of the callers' strings marks them as UTC; without it the text would be
    // read as local time and shifted. Text that cannot be parsed gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

std::vector<TypedCase> typedCases()
{
    const QVariantMap nested{{"inner", QVariantList{true, qlonglong(-1), QStringLiteral("x")}}};
    // The int 7 and the largest qlonglong come back unsigned, -42 comes back signed, and 3.0 must
    // stay a double instead of turning into an integer. A hash returns as a map and a string list
    // as a plain list. The two rows ending in false have fractions of a second.
    return {
        {"string", QStringLiteral("Zoë – 東京 <&>"), QStringLiteral("Zoë – 東京 <&>")},
        {"emptyString", QString(""), QString("")},
        {"true", true, true},
        {"false", false, false},
        {"int", 7, qulonglong(7)},
        {"negativeInt", -42, qlonglong(-42)},
        {"time", qulonglong((1ULL << 32) + 5), qulonglong((1ULL << 32) + 5)},
        {"int64Min", std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::min()},
        {"int64Max", std::numeric_limits<qlonglong>::max(),
         qulonglong(std::numeric_limits<qlonglong>::max())},
        {"topBitUnsigned", qulonglong(1ULL << 63), qulonglong(1ULL << 63)},
        {"uint64Max", std::numeric_limits<qulonglong>::max(),
         std::numeric_limits<qulonglong>::max()},
        {"double", 0.1, 0.1},
        {"integralDouble", 3.0, 3.0},
        {"data", QByteArray("\x00\x01\xfe\xff", 4), QByteArray("\x00\x01\xfe\xff", 4)},
        {"emptyData", QByteArray(""), QByteArray("")},
        {"date", utc("2023-05-04T10:20:30Z"), utc("2023-05-04T10:20:30Z")},
        {"dateBefore2001", utc("1999-12-31T23:00:00Z"), utc("1999-12-31T23:00:00Z")},
        {"dateWithMilliseconds", utc("2023-05-04T10:20:30.250Z"), utc("2023-05-04T10:20:30.250Z"),
         false},
        // Within a second before 2001, where libplist's own getter loses the sign.
        {"fractionBefore2001", utc("2000-12-31T23:59:59.250Z"), utc("2000-12-31T23:59:59.250Z"),
         false},
        // Beyond libplist's 32-bit date setter and getter (1933 to 2069).
        {"distantFuture", utc("4001-01-01T00:00:00Z"), utc("4001-01-01T00:00:00Z")},
        {"distantPast", utc("0001-01-01T00:00:00Z"), utc("0001-01-01T00:00:00Z")},
        {"dictionary", nested, nested},
        {"hash", QVariantHash{{"k", QStringLiteral("v")}}, QVariantMap{{"k", QStringLiteral("v")}}},
        {"arrayOfDictionaries", QVariantList{nested, QVariantMap{}},
         QVariantList{nested, QVariantMap{}}},
        {"stringList", QStringList{"a", "b"}, QVariantList{"a", "b"}},
        {"uid", QVariant::fromValue(PlistUid{42}), QVariant::fromValue(PlistUid{42})},
    };
}

void expectSame(const QVariant& actual, const QVariant& expected, const QString& where)
{
    // Types come first, as == finds a qlonglong 7 and a qulonglong 7 equal. An ASSERT leaves just
    // this call, so after a mismatch inside one entry the callers' loops go on to the next.
    ASSERT_EQ(actual.metaType(), expected.metaType())
        << where.toStdString() << ": " << actual.metaType().name() << " instead of "
        << expected.metaType().name();
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap a = actual.toMap();
        const QVariantMap e = expected.toMap();
        ASSERT_EQ(a.keys(), e.keys()) << where.toStdString();
        for (const QString& key : e.keys())
            expectSame(a.value(key), e.value(key), where + '/' + key);
    } else if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList a = actual.toList();
        const QVariantList e = expected.toList();
        ASSERT_EQ(a.size(), e.size()) << where.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectSame(a.at(i), e.at(i), where + '/' + QString::number(i));
    } else if (expected.metaType() == QMetaType::fromType<PlistUid>()) {
        EXPECT_EQ(actual.value<PlistUid>().value, expected.value<PlistUid>().value);
    } else {
        EXPECT_EQ(actual, expected)
            << where.toStdString() << ": " << actual.toString().toStdString();
    }
}

} // namespace velmora::test
