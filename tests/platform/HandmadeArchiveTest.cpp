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
    QFile file(QStringLiteral(VELMORA_PLATFORM_FIXTURES "/handmade-library-archive.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same archive in its binary form, written by libplist from the XML.
QByteArray handmadeBinary()
{
    const PlistNode plist = PlistConversion::parse(handmadeXml());
    return plist ? PlistConversion::toBinary(plist.get()) : QByteArray();
}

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
    // libplist 2.2 reads {"CF$UID": n} as a plain dictionary; the conversion layer turns
    // it into a UID so the binary form holds real UIDs.
    const PlistNode plist = PlistConversion::parse(handmadeXml());
    ASSERT_TRUE(plist);
    plist_t root = plist_dict_get_item(plist_dict_get_item(plist.get(), "$top"), "root");
    ASSERT_TRUE(root);
    EXPECT_EQ(plist_get_node_type(root), PLIST_UID);

    const QByteArray binary = PlistConversion::toBinary(plist.get());
    ASSERT_TRUE(binary.startsWith("bplist00"));
    PlistNode reread = PlistConversion::parse(binary);
    plist_t objects = plist_dict_get_item(reread.get(), "$objects");
    plist_t firstNode = plist_array_get_item(objects, 1);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(firstNode, "$class")), PLIST_UID);
}

class HandmadeArchiveTest : public ::testing::TestWithParam<const char*>
{
protected:
    QByteArray bytes() const
    {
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
    QByteArray outOfRange = handmadeXml();
    outOfRange.replace("<integer>36</integer>", "<integer>37</integer>");
    const QByteArray cases[] = {
        binary.left(binary.size() / 3),
        binary.left(binary.size() - 8),
        binary.mid(8),
        outOfRange,
        PlistConversion::toBinary(PlistConversion::parse(outOfRange).get()),
    };
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(KeyedArchiveReader::fromBinary(bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Every single byte flipped in turn: refused or read, never a crash.
    for (qsizetype i = 0; i < binary.size(); ++i) {
        QByteArray damaged = binary;
        damaged[i] = char(~damaged[i]);
        if (const auto reader = KeyedArchiveReader::fromBinary(damaged); reader && reader->root())
            reader->value(*reader->root());
    }
}

} // namespace
