/*
 * Checks the keyed archive reader and writer against each other and against archives laid out by
 * hand. Sample trees go through the writer to bytes and back, while archiveOf() packs a list of
 * objects straight into a binary plist to give the reader shapes of the test's choosing. Objects
 * refer to each other by UID, which is the index into $objects, with $null at 0, so the order of
 * every hand-made list matters. Refusal has two stages: fromBinary() rejects a broken outline or a
 * UID out of range, and value() rejects broken content once it is asked for.
 */
#include "KeyedArchive.h"
#include "LibraryTree.h"
#include "PlistConversion.h"
#include "PlistValueCases.h"

#include <QUrl>

#include <bit>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

QVariant uid(quint64 value)
{
    return QVariant::fromValue(PlistUid{value});
}

// chain runs from the class itself up to its base class and must not be empty, since its first
// entry becomes $classname.
QVariantMap classDescription(const QStringList& chain)
{
    return {{"$classname", chain.first()}, {"$classes", chain}};
}

// An archive laid out by hand, for what the writer would never produce.
QByteArray archiveOf(const QVariantList& objects, const QVariant& root = uid(1))
{
    // Nothing is checked here, so a list may hold references past its end on purpose. With the
    // default root, objects needs at least two entries for the root to be in range.
    const QVariantMap archive{{"$archiver", "NSKeyedArchiver"},
                              {"$version", 100000},
                              {"$top", QVariantMap{{"root", root}}},
                              {"$objects", objects}};
    return PlistConversion::toBinary(archive);
}

TaskSpec sampleLibrary()
{
    // The nested dictionary brings in a list, a negative integer and a fraction, which the plain
    // task fields below do not cover.
    const QVariantMap post{{"service", QStringLiteral("ExampleService")},
                           {"tags", QVariantList{QStringLiteral("billable"), qlonglong(-7)}},
                           {"rate", 92.5}};
    // The explicit length of 2 keeps both bytes of token; read as a C string, it would end at the
    // leading zero byte. The start time has milliseconds, so rounding to whole seconds would show.
    TaskSpec meeting{{{"name", QStringLiteral("Kundengespräch – Café Zürich")},
                      {"time", qulonglong(5000000000)},
                      {"isDisabled", true},
                      {"started", utc("2023-05-04T10:20:30.125Z")},
                      {"token", QByteArray("\x00\xff", 2)},
                      {"post", post}},
                     {}};
    TaskSpec design{{{"name", QStringLiteral("Design")}, {"time", qulonglong(0)}}, {}};
    TaskSpec folder{{{"name", QStringLiteral("Projekte")}, {"isDisabled", false}}, {design}};
    return TaskSpec{{}, {meeting, folder}};
}

TEST(KeyedArchive, ATreeWithBackReferencesRoundTrips)
{
    KeyedArchiveWriter writer;
    const TaskSpec library = sampleLibrary();
    // writeTree() runs first, as the argument: it fills the writer and returns the root's UID. The
    // writer reports failure by an empty array, with the reason in errorString().
    const QByteArray bytes = writer.toBinary(writeTree(writer, library));
    ASSERT_FALSE(bytes.isEmpty()) << writer.errorString().toStdString();

    QString error;
    const std::optional<KeyedArchiveReader> reader = KeyedArchiveReader::fromBinary(bytes, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->root());
    expectSameTree(readTree(*reader, *reader->root()), library);
}

TEST(KeyedArchive, TheWriterLaysOutTheSystemFormat)
{
    KeyedArchiveWriter writer;
    const ArchiveUid root = writeTree(writer, sampleLibrary());
    // One object referred to from two places is stored once.
    const ArchiveUid shared = writer.addValue(QStringLiteral("shared note"));
    const ArchiveUid holder = writer.addObject({"Holder", "NSObject"});
    writer.setReference(root, "note", shared);
    writer.setReference(holder, "note", shared);
    writer.setReference(root, "holder", holder);
    // A leading $ could clash with the archive's own keys such as $class. The field is therefore
    // stored as "$$special", and the reader must find it again under "$special".
    writer.setReference(root, "$special", holder);
    const QByteArray bytes = writer.toBinary(root);
    ASSERT_TRUE(bytes.startsWith("bplist00"));

    const QVariantMap archive = PlistConversion::variantFromBytes(bytes)->toMap();
    EXPECT_EQ(archive.value("$archiver"), QVariant("NSKeyedArchiver"));
    expectSame(archive.value("$version"), qulonglong(100000), "$version");
    EXPECT_EQ(archive.value("$top").toMap().value("root").value<PlistUid>().value, root);
    const QVariantList objects = archive.value("$objects").toList();
    EXPECT_EQ(objects.value(0), QVariant("$null"));

    QMap<QString, int> descriptions;
    int nameStrings = 0;
    int sharedNotes = 0;
    // One pass over all stored objects counts the class descriptions by name and two chosen
    // strings. Every task in the sample has a "name" key, yet the string may be stored only once.
    for (const QVariant& object : objects) {
        const QVariantMap map = object.toMap();
        if (map.contains("$classname")) {
            ++descriptions[map.value("$classname").toString()];
            EXPECT_EQ(map.value("$classes").toList().value(0), map.value("$classname"));
        }
        nameStrings += object == QVariant("name") ? 1 : 0;
        sharedNotes += object == QVariant("shared note") ? 1 : 0;
    }
    for (auto it = descriptions.cbegin(); it != descriptions.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "class " << it.key().toStdString() << " described once";
    EXPECT_TRUE(descriptions.contains("NSMutableDictionary"));
    EXPECT_TRUE(descriptions.contains("NSMutableArray"));
    EXPECT_TRUE(descriptions.contains("NSDate"));
    EXPECT_EQ(nameStrings, 1) << "equal strings are stored once";
    EXPECT_EQ(sharedNotes, 1);

    // A UID is also the position in $objects, so the UID writeTree() returned finds the root's
    // node directly.
    const QVariantMap rootNode = objects.value(qsizetype(root)).toMap();
    // UID 0 is $null: the root has no parent.
    EXPECT_EQ(rootNode.value("QVTreeNodeParent").value<PlistUid>().value, 0u);
    EXPECT_TRUE(rootNode.contains("$$special")) << "a key starting with $ is escaped";
    // Follows the reference from the node to its data object by hand, without the reader, so that
    // the stored layout itself is tested.
    const QVariantMap data =
        objects
            .value(qsizetype(rootNode.value("QVTreeNodeRepresentedObject").value<PlistUid>().value))
            .toMap();
    expectSame(data.value("QVIsRootEncodingKey"), true, "root flag stored inline");
    const QVariantMap setup =
        objects.value(qsizetype(data.value("QVSetupDictionaryEncodingKey").value<PlistUid>().value))
            .toMap();
    // A dictionary is stored as two parallel lists, the key at a position belonging to the object
    // at the same position.
    EXPECT_TRUE(setup.value("NS.keys").canConvert<QVariantList>());
    EXPECT_TRUE(setup.value("NS.objects").canConvert<QVariantList>());
    expectSame(
        objects.value(qsizetype(setup.value("$class").value<PlistUid>().value)),
        QVariantMap{{"$classname", "NSMutableDictionary"},
                    {"$classes", QVariantList{"NSMutableDictionary", "NSDictionary", "NSObject"}}},
        "dictionary class");

    const std::optional<KeyedArchiveReader> reader = KeyedArchiveReader::fromBinary(bytes);
    ASSERT_TRUE(reader);
    // Comparing the UIDs, not the values, shows that both holders point at one stored object; two
    // equal copies would have different UIDs.
    EXPECT_EQ(reader->reference(root, "note"), reader->reference(holder, "note"));
    EXPECT_EQ(reader->reference(root, "$special"), std::optional(holder));
    EXPECT_EQ(reader->value(*reader->reference(root, "note")), QVariant("shared note"));
}

TEST(KeyedArchive, TheStandardValueClassesAreRead)
{
    // Where a case needs one of these class descriptions, it stands as object 2, which is why the
    // values carry uid(2) as $class.
    const QVariantMap string = classDescription({"NSMutableString", "NSString", "NSObject"});
    const QVariantMap data = classDescription({"NSMutableData", "NSData", "NSObject"});
    const QVariantMap date = classDescription({"NSDate", "NSObject"});
    const QVariantMap set = classDescription({"NSMutableSet", "NSSet", "NSObject"});
    // NS.time counts seconds from the start of 2001 in UTC, so -0.75 is 23:59:59.250 on the last
    // day of 2000. The bytes c3 a9 are é in UTF-8. The set's elements are objects 3 and 4, "a" and
    // true, placed after its class. 1ULL << 40 needs more than 32 bits.
    const struct
    {
        const char* name;
        QVariantList objects; // the value is object 1
        QVariant expected;
    } cases[] = {
        {"inlineString", {"$null", "plain"}, "plain"},
        {"mutableString",
         {"$null", QVariantMap{{"NS.string", "mutable"}, {"$class", uid(2)}}, string},
         "mutable"},
        {"stringAsBytes",
         {"$null", QVariantMap{{"NS.bytes", QByteArray("caf\xc3\xa9")}, {"$class", uid(2)}},
          string},
         QStringLiteral("café")},
        {"inlineData", {"$null", QByteArray("\x01\x02")}, QByteArray("\x01\x02")},
        {"dataObject",
         {"$null", QVariantMap{{"NS.data", QByteArray("\x03")}, {"$class", uid(2)}}, data},
         QByteArray("\x03")},
        {"date",
         {"$null", QVariantMap{{"NS.time", -0.75}, {"$class", uid(2)}}, date},
         utc("2000-12-31T23:59:59.250Z")},
        {"set",
         {"$null", QVariantMap{{"NS.objects", QVariantList{uid(3), uid(4)}}, {"$class", uid(2)}},
          set, "a", true},
         QVariantList{"a", true}},
        {"bigTime", {"$null", qulonglong(1ULL << 40)}, qulonglong(1ULL << 40)},
        {"negative", {"$null", qlonglong(-1)}, qlonglong(-1)},
        {"boolean", {"$null", false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto reader = KeyedArchiveReader::fromBinary(archiveOf(c.objects), &error);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace above
        // names the one that failed.
        ASSERT_TRUE(reader) << error.toStdString();
        expectSame(reader->value(1, &error), c.expected, QLatin1String(c.name));
    }
}

TEST(KeyedArchive, MalformedArchivesAreRefusedWithAReason)
{
    KeyedArchiveWriter writer;
    const QByteArray valid = writer.toBinary(writeTree(writer, sampleLibrary()));
    // The node is object 1 and refers to itself as its child, which is allowed at this stage. With
    // nodeClass as object 2 it makes an intact archive, so a case built on it fails only for the
    // one thing it changes.
    const QVariantMap node = {{"child", uid(1)}, {"$class", uid(2)}};
    const QVariantMap nodeClass = classDescription({"Node", "NSObject"});
    const auto plist = [](const QVariant& value) { return PlistConversion::toBinary(value); };
    // Three objects make 2 the highest valid UID, so a root of 3 is the first one out of range.
    // The checks reach into plain fields, list elements and $class alike. 1u << 31 is 2147483648,
    // which would turn negative in a signed 32-bit index.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* errorPart;
    } cases[] = {
        {"empty", QByteArray(), "Not a keyed archive"},
        {"text", QByteArray("$archiver NSKeyedArchiver"), "Not a keyed archive"},
        {"truncated", valid.left(valid.size() / 2), "Not a keyed archive"},
        {"truncatedTrailer", valid.left(valid.size() - 1), "Not a keyed archive"},
        {"array", plist(QVariantList{"$null"}), "no dictionary"},
        {"noObjects", plist(QVariantMap{{"$top", QVariantMap{{"root", uid(0)}}}}), "$objects"},
        {"noTop", plist(QVariantMap{{"$objects", QVariantList{"$null"}}}), "$top"},
        {"firstNotNull", archiveOf({"x", node, nodeClass}), "$null"},
        {"rootOutOfRange", archiveOf({"$null", node, nodeClass}, uid(3)), "3 is out of range"},
        {"fieldOutOfRange",
         archiveOf({"$null", QVariantMap{{"child", uid(99)}, {"$class", uid(2)}}, nodeClass}),
         "99 is out of range"},
        {"elementOutOfRange",
         archiveOf({"$null",
                    QVariantMap{{"NS.objects", QVariantList{uid(1), uid(7)}}, {"$class", uid(2)}},
                    classDescription({"NSArray", "NSObject"})}),
         "7 is out of range"},
        {"classOutOfRange", archiveOf({"$null", QVariantMap{{"$class", uid(1u << 31)}}}),
         "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(KeyedArchiveReader::fromBinary(c.bytes, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    }
}

// These archives have a sound outline, so fromBinary() accepts them. The fault lies in what object
// 1 contains and shows only when value() decodes it, which must give an invalid value and a
// reason.
TEST(KeyedArchive, BrokenValuesGiveAnInvalidValueAndAReason)
{
    const QVariantMap dictionary =
        classDescription({"NSMutableDictionary", "NSDictionary", "NSObject"});
    const QVariantMap array = classDescription({"NSMutableArray", "NSArray", "NSObject"});
    // keys and values are passed on as they are, without comparing their lengths, so that the
    // uneven dictionary can be built.
    const auto dict = [](const QVariantList& keys, const QVariantList& values, quint64 cls) {
        return QVariantMap{{"NS.keys", keys}, {"NS.objects", values}, {"$class", uid(cls)}};
    };
    const auto list = [](const QVariantList& elements, quint64 cls) {
        return QVariantMap{{"NS.objects", elements}, {"$class", uid(cls)}};
    };
    // The first two cases are cycles: object 1 holds uid(1) directly, or object 1 holds 2 and 2
    // holds 1. In nullElement, UID 0 is in range but stands for no value. In numberKey, object 2
    // is the number 5 and serves as key and value, and it is the key that is refused.
    // elementsNotReferences puts a string where a UID belongs.
    const struct
    {
        const char* name;
        QVariantList objects; // the value is object 1
        const char* errorPart;
    } cases[] = {
        {"dictionaryHoldsItself",
         {"$null", dict({uid(2)}, {uid(1)}, 3), "self", dictionary},
         "contains itself"},
        {"arraysHoldEachOther",
         {"$null", list({uid(2)}, 3), list({uid(1)}, 3), array},
         "contains itself"},
        {"nullElement", {"$null", list({uid(0)}, 2), array}, "$null"},
        {"applicationObject",
         {"$null", list({uid(2)}, 3), QVariantMap{{"$class", uid(4)}}, array,
          classDescription({"QVTaskNodeData", "NSObject"})},
         "QVTaskNodeData, not a value"},
        {"numberKey", {"$null", dict({uid(2)}, {uid(2)}, 3), 5, dictionary}, "not a string"},
        {"unevenDictionary", {"$null", dict({uid(2)}, {}, 3), "k", dictionary}, "damaged"},
        {"elementsNotReferences", {"$null", list({"inline"}, 2), array}, "damaged"},
        {"noClassName",
         {"$null", list({}, 2), QVariantMap{{"$classes", QVariantList{}}}},
         "no class"},
        {"dateWithoutTime",
         {"$null", QVariantMap{{"$class", uid(2)}}, classDescription({"NSDate", "NSObject"})},
         "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto reader = KeyedArchiveReader::fromBinary(archiveOf(c.objects), &error);
        ASSERT_TRUE(reader) << error.toStdString();
        EXPECT_FALSE(reader->value(1, &error).isValid());
        EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
    }
}

TEST(KeyedArchive, LookupsOnTheWrongKindOfObjectAnswerNothing)
{
    const QVariantMap dictionary =
        classDescription({"NSMutableDictionary", "NSDictionary", "NSObject"});
    // Object 1 is a dictionary whose only key and value are both object 2, the text; object 3 is
    // its class description. The lookups below ask each of them for something it does not have.
    const auto reader =
        KeyedArchiveReader::fromBinary(archiveOf({"$null",
                                                  QVariantMap{{"NS.keys", QVariantList{uid(2)}},
                                                              {"NS.objects", QVariantList{uid(2)}},
                                                              {"$class", uid(3)}},
                                                  "text", dictionary}));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->arrayElements(1)) << "a dictionary is no array";
    EXPECT_FALSE(reader->arrayElements(2));
    EXPECT_FALSE(reader->reference(2, "NS.keys"));
    EXPECT_FALSE(reader->reference(1, "NS.keys")) << "not a reference but a list";
    EXPECT_FALSE(reader->boolValue(1, "missing"));
    // UIDs passed in by the caller are not covered by the checks made on loading, so an index past
    // the end must give no answer here, as in the className() and value() calls with 1000 below.
    EXPECT_FALSE(reader->reference(1000, "anything"));
    EXPECT_TRUE(reader->className(2).isEmpty());
    EXPECT_TRUE(reader->className(3).isEmpty()) << "a class description is no instance";
    EXPECT_TRUE(reader->className(1000).isEmpty());
    EXPECT_FALSE(reader->value(1000).isValid());
    EXPECT_TRUE(reader->isNull(0));
    EXPECT_FALSE(reader->isNull(1));
}

// levels arrays after the class description (object 1) and a leaf (object 2), each
// holding the one below twice: 2^(levels + 1) - 1 values when each use counts.
QVariantList doublingArrays(int levels)
{
    QVariantList objects{"$null", classDescription({"NSArray", "NSObject"}), "leaf"};
    for (int i = 0; i < levels; ++i) {
        // The index of the last object so far, taken before the append: the leaf at first, then
        // the previous array. Two levels add object 3 holding 2 twice and object 4 holding 3
        // twice, which counts as 1 + 2 + 4 = 7 values. The top is the last object in the list.
        const auto below = uid(quint64(objects.size()) - 1);
        objects.append(QVariantMap{{"NS.objects", QVariantList{below, below}}, {"$class", uid(1)}});
    }
    return objects;
}

TEST(KeyedArchive, HostileNestingAndSharingAreRefused)
{
    const QVariantMap array = classDescription({"NSArray", "NSObject"});

    // Each array holds the next: deeper than any real value.
    QVariantList deep{"$null", array};
    // The size before the append is the new array's own index, so size + 1 is the one after it.
    // The arrays fill 2 to 5001, and the last points at 5002. Without "bottom" there, the archive
    // would be refused as out of range before the nesting is tried.
    for (int i = 0; i < 5000; ++i)
        deep.append(QVariantMap{{"NS.objects", QVariantList{uid(quint64(deep.size()) + 1)}},
                                {"$class", uid(1)}});
    deep.append("bottom");
    // The class description takes index 1 here, so the outermost array is object 2 and has to be
    // named as root.
    auto reader = KeyedArchiveReader::fromBinary(archiveOf(deep, uid(2)));
    ASSERT_TRUE(reader);
    QString error;
    EXPECT_FALSE(reader->value(2, &error).isValid());
    EXPECT_TRUE(error.contains("too deeply")) << error.toStdString();

    // Each array holds the one below twice: 2^60 leaves. Decoded once it takes little
    // memory, but everything that walks it later (saving it, comparing it) would not end.
    const QVariantList wide = doublingArrays(60);
    // Only 63 objects are stored, with the root at 62, so the archive loads. Its size tells
    // nothing about the 2^61 - 1 values it stands for, and value() has to count them.
    reader = KeyedArchiveReader::fromBinary(archiveOf(wide, uid(quint64(wide.size()) - 1)));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->value(*reader->root(), &error).isValid());
    EXPECT_TRUE(error.contains("more than")) << error.toStdString();
}

// The limit holds for everything one archive hands out, so many values that share one
// large part cannot add up to more either.
TEST(KeyedArchive, TheValueLimitCoversAllValuesOfAnArchive)
{
    // Just under half the limit per value.
    const quint64 limit = PlistConversion::kMinValues; // that of a small archive
    // bit_width(n) - 1 is the exponent of the largest power of two not above n. With a limit of
    // 64, for example, 64 / 3 is 21, levels is 4 and one value counts 31: two calls make 62, and a
    // third goes over. This fits a limit that is a power of two.
    const int levels = int(std::bit_width(limit / 3)) - 1;
    const QVariantList objects = doublingArrays(levels);
    // Guards the calculation above: if the limit for this many objects were higher than
    // kMinValues, the third call could succeed.
    ASSERT_EQ(PlistConversion::valueLimit(quint64(objects.size())), limit);
    const ArchiveUid top = quint64(objects.size()) - 1;
    const auto reader = KeyedArchiveReader::fromBinary(archiveOf(objects, uid(top)));
    ASSERT_TRUE(reader);
    QString error;
    // The same object is asked for three times on one reader. The count carries over between
    // calls, so the third is refused although it is no larger than the first two.
    EXPECT_TRUE(reader->value(top, &error).isValid()) << error.toStdString();
    EXPECT_TRUE(reader->value(top, &error).isValid()) << error.toStdString();
    EXPECT_FALSE(reader->value(top, &error).isValid());
    EXPECT_TRUE(error.contains("more than")) << error.toStdString();
}

TEST(KeyedArchive, TheWriterKeepsSharedValuesShared)
{
    QVariant value = QStringLiteral("leaf");
    // Each round uses the previous value twice, so 12 rounds amount to 2^12 = 4096 leaves when
    // written out, but add only one list and one dictionary per round. With a copy per use, the
    // leaves alone would pass the 4000 bytes allowed below.
    for (int i = 0; i < 12; ++i)
        value = QVariantList{value, QVariantMap{{"again", value}}};
    KeyedArchiveWriter writer;
    const QByteArray bytes = writer.toBinary(writer.addValue(value));
    EXPECT_LT(bytes.size(), 4000) << "each distinct value is stored once";
    const auto reader = KeyedArchiveReader::fromBinary(bytes);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->value(*reader->root()), value);
}

TEST(KeyedArchive, WriterMisuseGivesNoArchive)
{
    // Each misuse gets a writer that already holds a valid root. The lambdas capture nothing,
    // which lets them convert to the plain function pointer.
    const struct
    {
        const char* name;
        void (*misuse)(KeyedArchiveWriter&, ArchiveUid root);
        const char* errorPart;
    } cases[] = {
        {"unknownValueType",
         [](KeyedArchiveWriter& w, ArchiveUid) { w.addValue(QUrl("https://example.com")); },
         "QUrl"},
        {"referenceToNoObject",
         [](KeyedArchiveWriter& w, ArchiveUid root) { w.setReference(root, "x", 999); },
         "no object"},
        {"fieldOnAValue",
         [](KeyedArchiveWriter& w, ArchiveUid) {
             // addValue() returns the UID of a stored string, which exists but cannot carry
             // fields.
             w.setBool(w.addValue(QStringLiteral("s")), "x", true);
         },
         "not an object"},
        {"noClass", [](KeyedArchiveWriter& w, ArchiveUid) { w.addObject({}); }, "class name"},
        {"arrayOfNoObjects",
         [](KeyedArchiveWriter& w, ArchiveUid) {
             w.addArrayOfObjects({1, 12345});
         },
         "no object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedArchiveWriter writer;
        const ArchiveUid root = writer.addObject(kTreeNodeClasses);
        c.misuse(writer, root);
        // The misuse calls report nothing here themselves; the writer remembers the error and
        // toBinary() refuses. This holds even where the bad value was never attached to the root,
        // as in unknownValueType.
        EXPECT_TRUE(writer.toBinary(root).isEmpty());
        EXPECT_TRUE(writer.errorString().contains(QLatin1String(c.errorPart)))
            << writer.errorString().toStdString();
    }
    // A new writer, so that no error from the cases above can be the cause; nothing was added to
    // it, and 5 names no object.
    KeyedArchiveWriter writer;
    EXPECT_TRUE(writer.toBinary(5).isEmpty()) << "a root that is no object";
}

} // namespace
