/*
 * Builds library archives nested to a chosen depth and wraps them in settings data. The archive is
 * written through KeyedArchiveWriter, deepest folder first, and its bytes then go into the
 * settings map that becomes XML.
 */
#include "HostileLibraries.h"

#include "KeyedArchive.h"
#include "PlistConversion.h"
#include "ZRDefaultsKeys.h"

#include <optional>

namespace velmora::test {

QByteArray nestedFoldersArchive(int levels)
{
    KeyedArchiveWriter writer;
    const QStringList nodeClass{"NSTreeNode", "NSObject"};
    const QStringList recordClass{"QVTaskNodeData", "NSObject"};
    const ArchiveUid setup =
        writer.addValue(QVariantMap{{"name", "Folder"}, {"children", QVariantList()}});
    std::optional<ArchiveUid> below;
    // The deepest node comes first so that its parent can refer to it; level 0, written last, is
    // the root. With levels 2, three nodes are written.
    for (int level = levels; level >= 0; --level) {
        const ArchiveUid node = writer.addObject(nodeClass);
        const ArchiveUid record = writer.addObject(recordClass);
        writer.setBool(record, "QVIsRootEncodingKey", level == 0);
        writer.setReference(record, "QVSetupDictionaryEncodingKey", setup);
        writer.setReference(node, "QVTreeNodeRepresentedObject", record);
        const QList<ArchiveUid> children = below ? QList{*below} : QList<ArchiveUid>();
        writer.setReference(node, "QVTreeNodeChildren", writer.addArrayOfObjects(children));
        below = node;
    }
    // levels must not be negative: the loop would not run and below would be empty.
    return writer.toBinary(*below);
}

QByteArray settingsWithLibrary(const QByteArray& archive, const QVariantMap& others)
{
    QVariantMap settings = others;
    settings.insert(QVUsesTreeModelDefaultsKey, true);
    settings.insert(QVTaskDataDefaultsKey, archive);
    return PlistConversion::toXml(settings);
}

} // namespace velmora::test
