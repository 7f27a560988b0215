/*
 * Checks the conversion between QVariant values and property list bytes, in binary and XML form.
 * Values from typedCases go out through a writer, come back through variantFromBytes and are
 * compared with expectSame, once with libplist reading and rewriting the bytes in between. The
 * refusal tests feed in unsuitable values or damaged bytes and look at the error text as well.
 * Binary files that a writer would hardly produce are laid out byte by byte by handmadeBinary,
 * nestedArrays and sharedArrays.
 */
#include "PlistConversion.h"
#include "PlistValueCases.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <bit>
#include <limits>

using namespace velmora;
using namespace velmora::test;

namespace {

using Writer = QByteArray (*)(const QVariant&, QString*);

QVariant throughBytes(const QVariant& value, Writer write)
{
    QString error;
    const QByteArray bytes = write(value, &error);
    // EXPECT, because the function returns a value. A failed conversion ends in an invalid
    // QVariant, which then fails the caller's comparison too.
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    const std::optional<QVariant> back = PlistConversion::variantFromBytes(bytes, &error);
    EXPECT_TRUE(back) << error.toStdString() << "\n" << bytes.toStdString();
    return back.value_or(QVariant());
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VELMORA_PLATFORM_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A binary property list laid out by hand: objects as given (references one byte
// each), offsets one byte each, the last object on top.
QByteArray handmadeBinary(const QList<QByteArray>& objects)
{
    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        // The first object starts at 8, just after the header. An offset is a single byte here, so
        // every object must start below 256.
        offsets.append(char(bytes.size()));
        bytes.append(object);
    }
    const auto table = quint64(bytes.size());
    bytes.append(offsets);
    char trailer[32] = {};
    // Six zero bytes come first. After the two sizes follow three big-endian 8-byte numbers:
    // object count at 8, top object at 16, start of the offset table at 24. For a single two-byte
    // object they are 1, 0 and 10.
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    qToBigEndian(quint64(objects.size()), trailer + 8);
    qToBigEndian(quint64(objects.size() - 1), trailer + 16);
    qToBigEndian(table, trailer + 24);
    bytes.append(trailer, sizeof trailer);
    return bytes;
}

// count arrays, each holding the one before it, around a string.
QByteArray nestedArrays(int count)
{
    // Two-byte references: more objects than one byte can name.
    QByteArray bytes("bplist00");
    QList<quint64> offsets{quint64(bytes.size())};
    bytes.append("\x51x", 2);
    for (int i = 1; i <= count; ++i) {
        offsets.append(quint64(bytes.size()));
        // 0xA1 marks an array of one element, and the big-endian reference names the object before
        // it: array 300 names object 299 as 0x01 0x2B.
        bytes.append(char(0xA1));
        bytes.append(char((i - 1) >> 8)).append(char((i - 1) & 0xFF));
    }
    const auto table = quint64(bytes.size());
    for (const quint64 offset : offsets) {
        // Array i starts at 10 + 3 * (i - 1), so array 83 is already at 256 and one-byte offsets
        // would not do.
        char be[4];
        qToBigEndian(quint32(offset), be);
        bytes.append(be, 4);
    }
    char trailer[32] = {};
    trailer[6] = 4;
    trailer[7] = 2;
    qToBigEndian(quint64(offsets.size()), trailer + 8);
    qToBigEndian(quint64(offsets.size() - 1), trailer + 16);
    qToBigEndian(table, trailer + 24);
    bytes.append(trailer, sizeof trailer);
    return bytes;
}

TEST(PlistConversion, EveryTypeRoundTripsThroughBinaryAndXml)
{
    const struct
    {
        const char* name;
        Writer write;
    } formats[] = {{"binary", PlistConversion::toBinary}, {"xml", PlistConversion::toXml}};
    for (const auto& format : formats) {
        for (const TypedCase& c : typedCases()) {
            if (format.write == PlistConversion::toXml && !c.exactInXml)
                continue;
            SCOPED_TRACE(std::string(format.name) + " " + c.name);
            // Wrapped in a dictionary: that is how settings and archives hold values.
            const QVariant back = throughBytes(QVariantMap{{"v", c.stored}}, format.write);
            expectSame(back.toMap().value("v"), c.expected, QString::fromLatin1(c.name));
        }
    }
}

// libplist, an independent implementation, reads what we write and writes it back in
// its own way; we read that the same.
TEST(PlistConversion, OurBinaryIsWhatAnIndependentReaderReads)
{
    // libplist itself keeps dates only from 1933 to 2069, and no fraction before 2001.
    const QStringList beyondLibplist{"dateWithMilliseconds", "fractionBefore2001", "distantFuture",
                                     "distantPast"};
    for (const TypedCase& c : typedCases()) {
        if (beyondLibplist.contains(QLatin1String(c.name)))
            continue;
        SCOPED_TRACE(c.name);
        const QByteArray ours = PlistConversion::toBinary(QVariantMap{{"v", c.stored}});
        plist_t node = nullptr;
        plist_from_bin(ours.constData(), uint32_t(ours.size()), &node);
        ASSERT_TRUE(node) << "libplist could not read it";
        char* theirs = nullptr;
        uint32_t length = 0;
        plist_to_bin(node, &theirs, &length);
        // Freed before the next ASSERT, which would leave the test at once and leak the node.
        plist_free(node);
        ASSERT_TRUE(theirs);
        // The QByteArray takes its own copy of the bytes, so libplist's buffer can be released
        // right after, ahead of the next ASSERT.
        const std::optional<QVariant> back =
            PlistConversion::variantFromBytes(QByteArray(theirs, qsizetype(length)));
        plist_to_bin_free(theirs);
        ASSERT_TRUE(back);
        expectSame(back->toMap().value("v"), c.expected, QString::fromLatin1(c.name));
    }
}

TEST(PlistConversion, XmlDatesKeepWholeSecondsRoundedDown)
{
    // Rounding down and cutting off differ where seconds counted from 2001 turn negative:
    // 23:59:59.250 on the last day of 2000 is -0.75, which rounds down to -1, or 23:59:59, while
    // cutting off would give 0, the first second of 2001.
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
    EXPECT_TRUE(
        PlistConversion::toXml(qulonglong(1ULL << 63)).contains("<integer>9223372036854775808<"));
    EXPECT_TRUE(PlistConversion::toXml(qlonglong(-3)).contains("<integer>-3<"));
    // After the 8-byte header comes marker 0x14, an integer of 2^4 = 16 bytes. The upper eight are
    // zero, so the top bit of the lower eight cannot be taken for a sign.
    const QByteArray binary = PlistConversion::toBinary(qulonglong(1ULL << 63));
    EXPECT_EQ(binary.mid(8, 17), QByteArray::fromHex("14"
                                                     "0000000000000000"
                                                     "8000000000000000"));
}

TEST(PlistConversion, ValuesAPropertyListCannotHoldAreRefused)
{
    // The explicit length keeps the NUL, at which a plain C string would end.
    const QString nul = QString::fromUtf8("a\0b", 3);
    // XML must refuse every value here, with errorPart in its reason, while the binary format
    // refuses just the rows marked false. It takes U+0000 in a string value but not in a
    // dictionary key. For a nested value the reason has to name the way there, hence "outer: " for
    // the URL inside the list.
    const struct
    {
        const char* name;
        QVariant value;
        const char* errorPart;
        bool binaryHoldsIt; // binary strings may hold any character
    } cases[] = {
        {"empty", QVariant(), "empty value", false},
        {"url", QUrl("https://example.com"), "QUrl", false},
        {"nulInString", nul, "NUL", true},
        {"controlCharacterInString", QStringLiteral("a\x01"), "NUL", true},
        {"unpairedSurrogate", QString(QChar(0xD800)), "NUL", true},
        {"nulInKey", QVariantMap{{nul, 1}}, "NUL", false},
        {"invalidDate", QDateTime(), "date", false},
        {"dateBeyondYear9999", utc("9999-12-31T23:59:59Z").addSecs(1), "9999", true},
        {"nestedUrl", QVariantMap{{"outer", QVariantList{1, QUrl("x:y")}}}, "outer: ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(PlistConversion::toXml(c.value, &error).isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
        // Otherwise a binary failure could print the reason left from the XML attempt.
        error.clear();
        const QByteArray binary = PlistConversion::toBinary(c.value, &error);
        EXPECT_EQ(!binary.isEmpty(), c.binaryHoldsIt) << error.toStdString();
        if (c.binaryHoldsIt)
            expectSame(*PlistConversion::variantFromBytes(binary), c.value, "binary");
    }
}

TEST(PlistConversion, XmlUidDictionariesBecomeUids)
{
    // A dictionary becomes a PlistUid when CF$UID is its one key and the value is an integer.
    // "notOne" has a second key and "notInteger" holds a string, so both must stay dictionaries.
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
    const QVariantMap sample{{"a", QVariantList{1, 2, QStringLiteral("three")}},
                             {"b", QByteArray(64, 'x')}};
    // Good files to start from, so that each cut or altered copy fails for its own damage.
    // "otherVersion", for example, keeps everything after the 8-byte header, and
    // "binaryWithoutTrailer" loses exactly the 32 bytes of the trailer.
    const QByteArray binary = PlistConversion::toBinary(sample);
    const QByteArray xml = PlistConversion::toXml(sample);
    // 18446744073709551616 is 2^64, one more than qulonglong can hold.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, world")},
        {"headerOnly", QByteArray("bplist00")},
        {"otherVersion", QByteArray("bplist01") + binary.mid(8)},
        {"truncatedBinary", binary.left(binary.size() / 2)},
        {"binaryWithoutTrailer", binary.left(binary.size() - 32)},
        {"truncatedXml", xml.left(xml.size() / 2)},
        {"xmlWithTwoValues", QByteArray("<plist><true/><false/></plist>")},
        {"xmlUnknownElement", QByteArray("<plist><dict><key>a</key><foo/></dict></plist>")},
        {"xmlKeyWithoutValue", QByteArray("<plist><dict><key>a</key></dict></plist>")},
        {"xmlBadInteger", QByteArray("<plist><integer>12x</integer></plist>")},
        {"xmlIntegerTooLarge",
         QByteArray("<plist><integer>18446744073709551616</integer></plist>")},
        {"xmlBadDate", QByteArray("<plist><date>yesterday</date></plist>")},
        {"xmlBadData", QByteArray("<plist><data>!!!</data></plist>")},
        {"xmlControlCharacter", QByteArray("<plist><string>&#1;</string></plist>")},
        {"zeros", QByteArray(100, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PlistConversion::variantFromBytes(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Files made to break a reader: each is refused, with a reason, quickly and without
// crashing the process or exhausting its memory.
TEST(PlistConversion, HostileBinaryFilesAreRefusedWithAReason)
{
    const QByteArray key = QByteArray::fromHex("5161");  // "a"
    const QByteArray leaf = QByteArray::fromHex("5178"); // "x"
    // In the hex, the upper half of an object's first byte is its type and the lower half its
    // length, where f means that an integer object with the real length follows. So "a100" is an
    // array of one whose element is object 0, itself, and "5f13..." announces a string of
    // 0xffffffffffffff00 characters. "d10000" uses object 0, the integer 5, as both key and value.
    // The sixteen-byte integer is 2^64, and the double in "337ff8..." is NaN.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* errorPart;
    } cases[] = {
        // A dictionary key in UTF-16 that holds U+0000.
        {"keyWithNul", fixture("dictionary-key-with-nul.bplist"), "NUL"},
        // 32 arrays, each holding the one below twice: 2^32 strings if copied out.
        {"sharedTwoToThe32", fixture("shared-arrays-2-to-the-32.bplist"), "more than"},
        {"deeperThanTheLimit", nestedArrays(PlistConversion::kMaxDepth + 1), "too deeply"},
        {"arrayHoldsItself", handmadeBinary({QByteArray::fromHex("a100")}), "contains itself"},
        {"arraysHoldEachOther",
         handmadeBinary({QByteArray::fromHex("a101"), QByteArray::fromHex("a100")}),
         "contains itself"},
        {"referenceOutOfRange", handmadeBinary({QByteArray::fromHex("a105")}), "names object 5"},
        {"keyIsNoString",
         handmadeBinary({QByteArray::fromHex("1005"), QByteArray::fromHex("d10000")}), "no string"},
        {"lengthPastTheEnd", handmadeBinary({QByteArray::fromHex("5f13ffffffffffffff00")}),
         "runs past"},
        {"countPastTheEnd", handmadeBinary({QByteArray::fromHex("af12ffffffff")}), "runs past"},
        {"lengthNoInteger", handmadeBinary({QByteArray::fromHex("5f5161")}), "no integer"},
        {"integerOfSixteenBytesTooLarge",
         handmadeBinary({QByteArray::fromHex("1400000000000000010000000000000000")}), "too large"},
        {"uidOfNineBytes", handmadeBinary({QByteArray::fromHex("88010203040506070809")}),
         "impossible size"},
        {"unknownType", handmadeBinary({QByteArray::fromHex("70")}), "unknown type"},
        {"dateNotANumber", handmadeBinary({QByteArray::fromHex("337ff8000000000000")}),
         "out of range"},
        {"offsetOutsideObjects",
         [&] {
             // The key is at 8, the leaf at 10, the dictionary at 12 and the offset table at 15 to
             // 17, followed by the trailer. The byte before the trailer is thus the dictionary's
             // offset, and 0xF0 = 240 lies beyond the file's 50 bytes.
             QByteArray bytes = handmadeBinary({key, leaf, QByteArray::fromHex("d10001")});
             bytes[bytes.size() - 32 - 1] = char(0xF0); // the top object's offset
             return bytes;
         }(),
         "outside the objects"},
        {"topObjectMissing",
         [&] {
             QByteArray bytes = handmadeBinary({leaf});
             // The trailer ends with the 8-byte table offset, so the ninth byte from the end is
             // the lowest one of the top object's number.
             bytes[bytes.size() - 9] = 7; // top object 7 of 1
             return bytes;
         }(),
         "top object"},
        {"impossibleReferenceSize",
         [&] {
             QByteArray bytes = handmadeBinary({leaf});
             bytes[bytes.size() - 32 + 7] = 9;
             return bytes;
         }(),
         "impossible sizes"},
        {"objectCountPastTheTable",
         [&] {
             QByteArray bytes = handmadeBinary({leaf});
             // This is the count's highest byte: 1 becomes 0x7F00000000000001, while the table
             // still has one entry.
             bytes[bytes.size() - 32 + 8] = char(0x7F); // 2^62 objects
             return bytes;
         }(),
         "offset table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture that could not be read is empty and would be refused for that alone.
        ASSERT_FALSE(c.bytes.isEmpty());
        QString error;
        EXPECT_FALSE(PlistConversion::variantFromBytes(c.bytes, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    }
}

TEST(PlistConversion, NestingUpToTheLimitIsRead)
{
    const std::optional<QVariant> deepest =
        PlistConversion::variantFromBytes(nestedArrays(PlistConversion::kMaxDepth));
    ASSERT_TRUE(deepest);
    QVariant inner = *deepest;
    int depth = 0;
    // Each pass peels off one array. The string inside is no level of its own: kMaxDepth arrays
    // around it are read, and the test above expects one more to be refused.
    while (inner.typeId() == QMetaType::QVariantList) {
        inner = inner.toList().value(0);
        ++depth;
    }
    EXPECT_EQ(depth, PlistConversion::kMaxDepth);
    EXPECT_EQ(inner, QVariant("x"));
    // What was read can be written again, as XML too, and read back.
    const QByteArray xml = PlistConversion::toXml(*deepest);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(PlistConversion::variantFromBytes(xml));
}

TEST(PlistConversion, HostileXmlIsRefusedWithAReason)
{
    // Opens kMaxDepth + 2 arrays and closes none. The reason must be the depth, so the reader has
    // to give up before it notices the missing end.
    QByteArray deep("<plist>");
    for (int i = 0; i <= PlistConversion::kMaxDepth + 1; ++i)
        deep.append("<array>");
    // Entity a has 10 characters and each later one repeats the one before ten times, so e stands
    // for 100,000 and the string's ten uses of it for 1,000,000.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* errorPart;
    } cases[] = {
        {"deeperThanTheLimit", deep, "too deeply"},
        // Entities that double at each step: the expansion stops short.
        {"entitiesThatDouble",
         QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                    "<plist><string>&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;</string></plist>"),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(PlistConversion::variantFromBytes(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    }
}

// levels arrays, each holding the one below twice, around a string: 2^(levels + 1) - 1
// values when each use counts.
QByteArray sharedArrays(int levels)
{
    // Object 0 is the string, and step i adds object i + 1, which names object i twice. Two levels
    // give "x", a2 00 00 and a2 01 01: 4 strings, 2 inner arrays and the outer one, which is 7 or
    // 2^3 - 1. At three bytes per array, handmadeBinary's one-byte offsets last for 82 levels.
    QList<QByteArray> objects{QByteArray::fromHex("5178")};
    for (int i = 0; i < levels; ++i)
        objects.append(QByteArray::fromHex("a2") + char(i) + char(i));
    return handmadeBinary(objects);
}

// Each use of a shared value counts, as XML would spell it out, so what is read can
// always be written as XML and read again; the binary writer keeps it shared.
TEST(PlistConversion, SharedValuesCountOncePerUseAndStayShared)
{
    // The most levels whose values stay within the limit for a file of their size.
    int levels = 1;
    // Looks one level ahead: sharedArrays(levels + 1) has 2^(levels + 2) - 1 values in levels + 2
    // objects, the string included. The loop stops when that would exceed the limit, so levels
    // still fits and levels + 1 must fail below.
    while ((quint64(1) << (levels + 2)) - 1 <= PlistConversion::valueLimit(quint64(levels) + 2))
        ++levels;
    const std::optional<QVariant> within = PlistConversion::variantFromBytes(sharedArrays(levels));
    ASSERT_TRUE(within);
    EXPECT_EQ(within->toList().size(), 2);
    QString error;
    EXPECT_FALSE(PlistConversion::variantFromBytes(sharedArrays(levels + 1), &error));
    EXPECT_TRUE(error.contains("more than")) << error.toStdString();

    // Copies of a QVariantList share their data, so both elements are the same list in memory.
    // Spelled out, the result has 2^13 - 1 = 8191 values, but just 13 distinct ones.
    QVariant value = QStringLiteral("leaf");
    for (int i = 0; i < 12; ++i)
        value = QVariantList{value, value};
    const QByteArray binary = PlistConversion::toBinary(value);
    // With one-byte references and offsets, the string, 12 arrays, 13 offsets, header and trailer
    // take 5 + 36 + 13 + 8 + 32 = 94 bytes.
    EXPECT_LT(binary.size(), 200) << "each distinct array is stored once";
    const std::optional<QVariant> back = PlistConversion::variantFromBytes(binary);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
}

} // namespace
