#include "PlistConversion.h"
#include "PlistValueCases.h"

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

using namespace velmora;
using namespace velmora::test;

namespace {

QVariant throughBytes(const QVariant& value, QByteArray (*write)(plist_t))
{
    QString error;
    const PlistNode node = PlistConversion::fromVariant(value, &error);
    EXPECT_TRUE(node) << error.toStdString();
    const QByteArray bytes = write(node.get());
    const std::optional<QVariant> back = PlistConversion::variantFromBytes(bytes, &error);
    EXPECT_TRUE(back) << error.toStdString() << "\n" << bytes.toStdString();
    return back.value_or(QVariant());
}

TEST(PlistConversion, EveryTypeRoundTripsThroughBinary)
{
    for (const TypedCase& c : typedCases()) {
        SCOPED_TRACE(c.name);
        // Wrapped in a dictionary: that is how settings and archives hold values.
        const QVariant back = throughBytes(QVariantMap{{"v", c.stored}}, PlistConversion::toBinary);
        expectSame(back.toMap().value("v"), c.expected, QString::fromLatin1(c.name));
    }
}

TEST(PlistConversion, EveryTypeRoundTripsThroughXml)
{
    for (const TypedCase& c : typedCases()) {
        if (!c.exactInXml)
            continue;
        SCOPED_TRACE(c.name);
        const QVariant back = throughBytes(QVariantMap{{"v", c.stored}}, PlistConversion::toXml);
        expectSame(back.toMap().value("v"), c.expected, QString::fromLatin1(c.name));
    }
}

TEST(PlistConversion, XmlDatesKeepWholeSecondsRoundedDown)
{
    const QVariantMap dates{{"after2001", utc("2023-05-04T10:20:30.750Z")},
                            {"before2001", utc("2000-12-31T23:59:59.250Z")},
                            {"long ago", utc("1850-06-01T12:00:00.500Z")}};
    const QVariantMap back = throughBytes(dates, PlistConversion::toXml).toMap();
    EXPECT_EQ(back.value("after2001").toDateTime(), utc("2023-05-04T10:20:30Z"));
    EXPECT_EQ(back.value("before2001").toDateTime(), utc("2000-12-31T23:59:59Z"));
    EXPECT_EQ(back.value("long ago").toDateTime(), utc("1850-06-01T12:00:00Z"));
}

TEST(PlistConversion, UnsignedTopBitValuesAreWrittenInTheUnsignedForm)
{
    // Other readers take an 8-byte integer with the top bit set as negative.
    const PlistNode node = PlistConversion::fromVariant(qulonglong(1ULL << 63));
    ASSERT_TRUE(node);
    EXPECT_TRUE(PlistConversion::toXml(node.get()).contains("<integer>9223372036854775808<"));
    const PlistNode negative = PlistConversion::fromVariant(qlonglong(-3));
    EXPECT_TRUE(PlistConversion::toXml(negative.get()).contains("<integer>-3<"));
}

TEST(PlistConversion, ValuesAPropertyListCannotHoldAreRefused)
{
    const struct
    {
        const char* name;
        QVariant value;
        const char* errorPart;
    } cases[] = {
        {"empty", QVariant(), "empty value"},
        {"url", QUrl("https://example.com"), "QUrl"},
        {"nulInString", QString::fromUtf8("a\0b", 3), "NUL"},
        {"nulInKey", QVariantMap{{QString::fromUtf8("a\0b", 3), 1}}, "NUL"},
        {"invalidDate", QDateTime(), "date"},
        {"nestedUrl", QVariantMap{{"outer", QVariantList{1, QUrl("x:y")}}}, "outer: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PlistConversion::fromVariant(c.value, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    }
}

TEST(PlistConversion, XmlUidDictionariesBecomeUids)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>ref</key><dict><key>CF$UID</key><integer>3</integer></dict>
  <key>list</key><array><dict><key>CF$UID</key><integer>0</integer></dict></array>
  <key>notOne</key><dict><key>CF$UID</key><integer>1</integer><key>x</key><true/></dict>
  <key>notInteger</key><dict><key>CF$UID</key><string>1</string></dict>
</dict></plist>)";
    const std::optional<QVariant> value = PlistConversion::variantFromBytes(xml);
    ASSERT_TRUE(value);
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value("ref").value<PlistUid>().value, 3u);
    EXPECT_EQ(map.value("list").toList().value(0).value<PlistUid>().value, 0u);
    EXPECT_EQ(map.value("notOne").typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(map.value("notInteger").typeId(), QMetaType::QVariantMap);
}

TEST(PlistConversion, GarbageIsRefusedWithAReason)
{
    const PlistNode sample = PlistConversion::fromVariant(QVariantMap{
        {"a", QVariantList{1, 2, QStringLiteral("three")}}, {"b", QByteArray(64, 'x')}});
    const QByteArray binary = PlistConversion::toBinary(sample.get());
    const QByteArray xml = PlistConversion::toXml(sample.get());
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, world")},
        {"headerOnly", QByteArray("bplist00")},
        {"truncatedBinary", binary.left(binary.size() / 2)},
        {"binaryWithoutTrailer", binary.left(binary.size() - 32)},
        {"truncatedXml", xml.left(xml.size() / 2)},
        {"zeros", QByteArray(100, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PlistConversion::parse(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
