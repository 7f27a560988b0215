/*
 * Turns the project tree into a keyed archive and back. Writing goes down the tree recursively,
 * giving each node an object that refers to its record, its child list and its parent. Reading
 * follows the child lists from the archive's root object through a TreeDecoder, which checks class
 * names, depth and repeated nodes on the way. Decoding is all or nothing: the first problem ends
 * it, and its reason is handed up to the caller in place of a tree.
 */
#include "QVTaskArchive.h"

#include "KeyedArchive.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "SystemLog.h"

#include <QSet>

using velmora::ArchiveUid;
using velmora::KeyedArchiveReader;
using velmora::KeyedArchiveWriter;

namespace {
// These class names and keys are the stored format. Changing one makes archives written earlier
// unreadable or loses what they hold under the old key.
const QString kTreeNodeClass = QStringLiteral("NSTreeNode");
const QString kRecordClass = QStringLiteral("QVTaskNodeData");
const QString kRepresentedObject = QStringLiteral("QVTreeNodeRepresentedObject");
const QString kChildren = QStringLiteral("QVTreeNodeChildren");
const QString kParent = QStringLiteral("QVTreeNodeParent");
const QString kIsRoot = QStringLiteral("QVIsRootEncodingKey");
const QString kSetupDictionary = QStringLiteral("QVSetupDictionaryEncodingKey");

// Writes node and everything below it and answers the node's uid. The parent argument counts only
// when hasParent is true; the top call passes 0 and false, so the root gets no parent reference.
ArchiveUid encodeNode(KeyedArchiveWriter& writer, const QVTreeNode& node, ArchiveUid parent,
                      bool hasParent)
{
    // The node's object is added before its children are encoded, because each child needs this
    // uid for its parent reference.
    const ArchiveUid nodeUid = writer.addObject({kTreeNodeClass, QStringLiteral("NSObject")});

    const QVTaskNodeData& record = *node.representedObject();
    const ArchiveUid recordUid = writer.addObject({kRecordClass, QStringLiteral("NSObject")});
    writer.setBool(recordUid, kIsRoot, record.isRoot());
    // The root's record stores only its flag. decodeRecord relies on the same split and asks for a
    // dictionary only when the flag is false.
    if (!record.isRoot())
        writer.setReference(recordUid, kSetupDictionary, writer.addValue(record.setupDictionary()));
    writer.setReference(nodeUid, kRepresentedObject, recordUid);

    QList<ArchiveUid> children;
    for (const QVTreeNode* child : node.childNodes())
        children.append(encodeNode(writer, *child, nodeUid, true));
    writer.setReference(nodeUid, kChildren, writer.addArrayOfObjects(children));
    if (hasParent)
        writer.setReference(nodeUid, kParent, parent);
    return nodeUid;
}

class TreeDecoder
{
public:
    explicit TreeDecoder(const KeyedArchiveReader& reader) : _reader(reader) {}

    // Builds the node for uid with its whole subtree, or answers nullptr with the reason kept in
    // _error. The root has depth 0, so with a limit of 100 a node at depth 100 is accepted and one
    // at 101 is refused.
    std::unique_ptr<QVTreeNode> decodeNode(ArchiveUid uid, int depth = 0)
    {
        if (depth > QVTaskArchive::kMaxFolderDepth)
            return fail(QStringLiteral("folders are nested more than %1 deep")
                            .arg(QVTaskArchive::kMaxFolderDepth));
        if (_reader.className(uid) != kTreeNodeClass)
            return fail(QStringLiteral("object %1 is a \"%2\", not a tree node")
                            .arg(uid)
                            .arg(_reader.className(uid)));
        // Rejects cycles as well as nodes shared by two parents. The depth limit alone would not
        // do: if each level listed the next node twice, 100 levels would unfold into 2 to the
        // power of 100 nodes.
        if (_visited.contains(uid))
            return fail(QStringLiteral("tree node %1 appears twice in the tree").arg(uid));
        _visited.insert(uid);

        // The parent follows from the child lists; the stored back reference ("QVTreeNodeParent")
        // says the same thing and is not needed to rebuild the tree.
        std::shared_ptr<QVTaskNodeData> record = decodeRecord(uid);
        if (!record)
            return nullptr;
        auto node = std::make_unique<QVTreeNode>(std::move(record));
        const std::optional<ArchiveUid> children = _reader.reference(uid, kChildren);
        // A missing or null child list simply means no children, whereas a reference to something
        // other than an array refuses the archive.
        if (children && !_reader.isNull(*children)) {
            const std::optional<QList<ArchiveUid>> elements = _reader.arrayElements(*children);
            if (!elements)
                return fail(
                    QStringLiteral("the children of tree node %1 are not an array").arg(uid));
            for (ArchiveUid childUid : *elements) {
                std::unique_ptr<QVTreeNode> child = decodeNode(childUid, depth + 1);
                // One bad child gives up the whole tree, so a damaged archive never passes for a
                // smaller library. The nodes built so far are freed with their owners.
                if (!child)
                    return nullptr;
                node->appendChild(std::move(child));
            }
        }
        return node;
    }

    QString error() const { return _error; }

private:
    std::shared_ptr<QVTaskNodeData> decodeRecord(ArchiveUid nodeUid)
    {
        const std::optional<ArchiveUid> uid = _reader.reference(nodeUid, kRepresentedObject);
        if (!uid || _reader.className(*uid) != kRecordClass) {
            fail(QStringLiteral("tree node %1 holds no project record").arg(nodeUid));
            return nullptr;
        }
        auto record = std::make_shared<QVTaskNodeData>();
        // A missing flag reads as false, and the record must then have a setup dictionary.
        record->setIsRoot(_reader.boolValue(*uid, kIsRoot).value_or(false));
        if (!record->isRoot()) {
            const std::optional<ArchiveUid> dictionary = _reader.reference(*uid, kSetupDictionary);
            const QVariant value = dictionary ? _reader.value(*dictionary) : QVariant();
            if (value.typeId() != QMetaType::QVariantMap) {
                fail(QStringLiteral("project record %1 has no setup dictionary").arg(*uid));
                return nullptr;
            }
            record->setSetupDictionary(value.toMap());
        }
        return record;
    }

    // Keeps only the first reason, the one closest to the damage. The nullptr it returns lets
    // decodeNode report and leave in one statement.
    std::nullptr_t fail(const QString& why)
    {
        if (_error.isEmpty())
            _error = why;
        return nullptr;
    }

    const KeyedArchiveReader& _reader;
    QSet<ArchiveUid> _visited;
    QString _error;
};
} // namespace

QByteArray QVTaskArchive::dataFromRootNode(const QVTreeNode& root)
{
    KeyedArchiveWriter writer;
    const ArchiveUid rootUid = encodeNode(writer, root, 0, false);
    const QByteArray data = writer.toBinary(rootUid);
    // An empty result is the only sign of failure the caller gets; the reason goes to the log.
    if (data.isEmpty())
        velmora::systemLog(QStringLiteral("Archiving the project tree failed: ") +
                           writer.errorString());
    return data;
}

std::unique_ptr<QVTreeNode> QVTaskArchive::rootNodeFromData(const QByteArray& data, QString* error)
{
    QString why;
    std::optional<KeyedArchiveReader> reader = KeyedArchiveReader::fromBinary(data, &why);
    std::unique_ptr<QVTreeNode> root;
    if (reader) {
        const std::optional<ArchiveUid> rootUid = reader->root();
        if (!rootUid) {
            why = QStringLiteral("the archive has no root object");
        } else {
            // The decoder holds a reference to the reader, so it must not outlive it. On success
            // its error is empty and why is not used.
            TreeDecoder decoder(*reader);
            root = decoder.decodeNode(*rootUid);
            why = decoder.error();
        }
    }
    if (root)
        root->representedObject()->setIsRoot(true); // the top of the tree is always the root
    else if (error)
        *error = why;
    return root;
}
