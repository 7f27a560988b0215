/*
 * Reads one fixed archive, as XML and converted to binary, and compares what the reader makes of
 * it with a tree spelled out in code. handmadeXml() loads the fixture, handmadeBinary() converts
 * it, and the parameterized tests run once on each form through bytes(). Because the file does not
 * come from the project's own writer, a mistake shared by reader and writer cannot hide here. The
 * last test damages copies of both forms and expects a reason or at least an orderly return.
 */
#include "KeyedArchive.h"
#include "LibraryTree.h"
#include "PlistConversion.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// fixtures/handmade-library-archive.xml, typed by hand in the system archiver's layout.
QByteArray handmadeXml()
{
    // A file that cannot be opened gives an empty array, so the tests fail on their first
    // assertion about the content.
    QFile file(QStringLiteral(VELMORA_PLATFORM_FIXTURES "/handmade-library-archive.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same archive in its binary form.
QByteArray handmadeBinary()
{
    const std::optional<QVariant> plist = PlistConversion::variantFromBytes(handmadeXml());
    return plist ? PlistConversion::toBinary(*plist) : QByteArray();
}

// The tree the fixture must decode to: a root without fields of its own, holding a meeting and a
// folder, with one more task in the folder. Changing the fixture means changing this too. The time
// 5000000000 lies above 4294967295, so it is lost if a reader narrows to 32 bits.
TaskSpec expectedLibrary()
{
    const QString meetingName = QStringLiteral("Kundengespräch – Café Zürich");
    const TaskSpec meeting{
        {{"name", meetingName},
         {"time", qulonglong(5000000000)},
         {"isDisabled", true},
         {"post", QVariantMap{{"service", QStringLiteral("ExampleService")},
                              {"tags", QVariantList{QStringLiteral("billable"), meetingName}}}}},
        {}};
    const TaskSpec design{{{"name", QStringLiteral("Design")}, {"time", qulonglong(5000000000)}},
                          {}};
    const TaskSpec folder{
        {{"name", QStringLiteral("Projekte")}, {"time", qulonglong(0)}, {"isDisabled", true}},
        {design}};
    return TaskSpec{{}, {meeting, folder}};
}

TEST(HandmadeArchive, XmlUidsBecomeBinaryUids)
{
    // XML spells a UID as {"CF$UID": n}; read as a UID, it is written as a real one.
    const std::optional<QVariant> plist = PlistConversion::variantFromBytes(handmadeXml());
    ASSERT_TRUE(plist);
    const QVariant root = plist->toMap().value("$top").toMap().value("root");
    EXPECT_EQ(root.metaType(), QMetaType::fromType<PlistUid>());

    const QByteArray binary = handmadeBinary();
    ASSERT_TRUE(binary.startsWith("bplist00"));
    const std::optional<QVariant> reread = PlistConversion::variantFromBytes(binary);
    ASSERT_TRUE(reread);
    // Object 0 is the $null placeholder, so index 1 is the first real object. Its $class must
    // still be a UID after the trip through binary.
    const QVariant firstNode = reread->toMap().value("$objects").toList().value(1);
    EXPECT_EQ(firstNode.toMap().value("$class").metaType(), QMetaType::fromType<PlistUid>());
}

class HandmadeArchiveTest : public ::testing::TestWithParam<const char*>
{
protected:
    QByteArray bytes() const
    {
        // Any parameter other than "binary" selects the XML form. fromBinary() is given both, so
        // it has to accept XML as well.
        return QByteArray(GetParam()) == "binary" ? handmadeBinary() : handmadeXml();
    }
};

TEST_P(HandmadeArchiveTest, DecodesTheLibraryTree)
{
    QString error;
    const std::optional<KeyedArchiveReader> reader =
        KeyedArchiveReader::fromBinary(bytes(), &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_EQ(reader->root(), std::optional<ArchiveUid>(1));
    // The root has no parent, which the archive expresses as a reference to $null and not as an
    // absent field.
    EXPECT_TRUE(reader->isNull(*reader->reference(1, "QVTreeNodeParent")));
    expectSameTree(readTree(*reader, 1), expectedLibrary());
}

TEST_P(HandmadeArchiveTest, SharedObjectsAreReferencedNotCopied)
{
    const std::optional<KeyedArchiveReader> reader = KeyedArchiveReader::fromBinary(bytes());
    ASSERT_TRUE(reader);
    const QList<ArchiveUid> children =
        *reader->arrayElements(*reader->reference(1, "QVTreeNodeChildren"));
    ASSERT_EQ(children.size(), 2);
    // Both children point back at the same root object, which in turn lists them.
    for (const ArchiveUid child : children)
        EXPECT_EQ(reader->reference(child, "QVTreeNodeParent"), std::optional<ArchiveUid>(1));
    // The folder is the second child, as in expectedLibrary(), and its only child is the leaf. The
    // leaf's parent must be the folder, not the root.
    const ArchiveUid folder = children.at(1);
    const ArchiveUid leaf =
        reader->arrayElements(*reader->reference(folder, "QVTreeNodeChildren"))->at(0);
    EXPECT_EQ(reader->reference(leaf, "QVTreeNodeParent"), std::optional(folder));

    // The same data class description serves every task.
    const auto dataOf = [&](ArchiveUid node) {
        return *reader->reference(node, "QVTreeNodeRepresentedObject");
    };
    EXPECT_NE(dataOf(children.at(0)), dataOf(leaf));
    EXPECT_EQ(reader->className(dataOf(children.at(0))), reader->className(dataOf(leaf)));
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, HandmadeArchiveTest, ::testing::Values("xml", "binary"));

TEST(HandmadeArchive, DamagedCopiesAreRefusedNotCrashedOn)
{
    const QByteArray binary = handmadeBinary();
    ASSERT_FALSE(binary.isEmpty());
    // replace() changes every match, and the result must be refused. If the fixture gains or loses
    // objects, 36 has to follow the new highest index, or this copy may stay readable and the test
    // fails.
    QByteArray outOfRange = handmadeXml();
    outOfRange.replace("<integer>36</integer>", "<integer>37</integer>");
    // The cuts keep only the first third, drop the last 8 bytes, which belong to the trailer, and
    // drop the first 8, which are the "bplist00" header. The bad reference is then tried in both
    // forms.
    const QByteArray cases[] = {
        binary.left(binary.size() / 3),
        binary.left(binary.size() - 8),
        binary.mid(8),
        outOfRange,
        PlistConversion::toBinary(*PlistConversion::variantFromBytes(outOfRange)),
    };
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(KeyedArchiveReader::fromBinary(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Every single byte flipped in turn: refused or read, never a crash.
    for (qsizetype i = 0; i < binary.size(); ++i) {
        // A fresh copy each round keeps the damage to one byte; ~ inverts all eight bits, so 0x00
        // becomes 0xff.
        QByteArray damaged = binary;
        damaged[i] = char(~damaged[i]);
        // Some flips leave a readable archive, so nothing is expected of the result. Decoding the
        // root value also takes the damaged data through value().
        if (const auto reader = KeyedArchiveReader::fromBinary(damaged); reader && reader->root())
            reader->value(*reader->root());
    }
}

} // namespace
