/*
 * Writes a tree of setup dictionaries into a keyed archive and reads it back, so that tests can
 * compare both ends. writeTree and readTree start their recursive helpers with parent 0, the id
 * that marks the root on both sides. Reading checks class names, root flag and parent references
 * as it goes, and expectSameTree then compares the resulting TaskSpec values without any archive.
 */
#include "LibraryTree.h"

#include "PlistValueCases.h"

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

const QString kRepresentedObject = QStringLiteral("QVTreeNodeRepresentedObject");
const QString kChildren = QStringLiteral("QVTreeNodeChildren");
const QString kParent = QStringLiteral("QVTreeNodeParent");
const QString kIsRoot = QStringLiteral("QVIsRootEncodingKey");
const QString kSetup = QStringLiteral("QVSetupDictionaryEncodingKey");

ArchiveUid writeNode(KeyedArchiveWriter& writer, const TaskSpec& spec, ArchiveUid parent)
{
    // The node is added before its children are written, since each child stores this id as its
    // parent. The child array has to wait until the children's ids are known.
    const ArchiveUid node = writer.addObject(kTreeNodeClasses);
    const ArchiveUid data = writer.addObject(kTaskDataClasses);
    writer.setBool(data, kIsRoot, parent == 0);
    writer.setReference(data, kSetup, writer.addValue(spec.setup));
    writer.setReference(node, kRepresentedObject, data);
    QList<ArchiveUid> children;
    for (const TaskSpec& child : spec.children)
        children.append(writeNode(writer, child, node));
    writer.setReference(node, kChildren, writer.addArrayOfObjects(children));
    writer.setReference(node, kParent, parent); // the root's is "$null"
    return node;
}

TaskSpec readNode(const KeyedArchiveReader& reader, ArchiveUid node, ArchiveUid parent, int depth)
{
    // Problems are reported with EXPECT, as gtest's ASSERT macros need a function returning void;
    // after one, the partly filled spec is returned.
    TaskSpec spec;
    EXPECT_LT(depth, 20) << "the back references must not be followed as children";
    // An archive that lists a parent among its children would otherwise recurse without end.
    if (depth >= 20)
        return spec;
    EXPECT_EQ(reader.className(node), "NSTreeNode");
    EXPECT_EQ(reader.reference(node, kParent), std::optional(parent));

    const std::optional<ArchiveUid> data = reader.reference(node, kRepresentedObject);
    EXPECT_TRUE(data);
    if (!data)
        return spec;
    EXPECT_EQ(reader.className(*data), "QVTaskNodeData");
    EXPECT_EQ(reader.boolValue(*data, kIsRoot), std::optional(parent == 0));
    const std::optional<ArchiveUid> setup = reader.reference(*data, kSetup);
    EXPECT_TRUE(setup);
    QString error;
    const QVariant setupValue = setup ? reader.value(*setup, &error) : QVariant();
    EXPECT_EQ(setupValue.typeId(), QMetaType::QVariantMap) << error.toStdString();
    spec.setup = setupValue.toMap();

    const std::optional<ArchiveUid> children = reader.reference(node, kChildren);
    const std::optional<QList<ArchiveUid>> elements =
        children ? reader.arrayElements(*children) : std::nullopt;
    EXPECT_TRUE(elements);
    for (const ArchiveUid child : elements.value_or(QList<ArchiveUid>()))
        spec.children.push_back(readNode(reader, child, node, depth + 1));
    return spec;
}

} // namespace

ArchiveUid writeTree(KeyedArchiveWriter& writer, const TaskSpec& root)
{
    return writeNode(writer, root, 0);
}

TaskSpec readTree(const KeyedArchiveReader& reader, ArchiveUid root)
{
    return readNode(reader, root, 0, 0);
}

void expectSameTree(const TaskSpec& actual, const TaskSpec& expected)
{
    expectSame(actual.setup, expected.setup, QStringLiteral("setup"));
    // Leaves this call when the counts differ, so the loop cannot index past the shorter vector.
    ASSERT_EQ(actual.children.size(), expected.children.size());
    for (size_t i = 0; i < expected.children.size(); ++i)
        expectSameTree(actual.children[i], expected.children[i]);
}

} // namespace velmora::test
