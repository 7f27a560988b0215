// Fuzzes the property-list readers (binary and XML) and the library decoder with any
// bytes. Besides crashes and sanitizer reports it stops on a broken promise:
// - whatever is read is written again, as binary always and as XML unless XML cannot
//   carry it, and reads back to the same;
// - a library that decodes encodes again and decodes to the same tree.
#include "PlistConversion.h"
#include "QVTaskArchive.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using velmora::PlistConversion;

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}

void checkPropertyList(const QByteArray& bytes)
{
    const std::optional<QVariant> value = PlistConversion::variantFromBytes(bytes);
    if (!value)
        return;
    // Compared as bytes written again: a real "nan" is not equal to itself.
    const QByteArray binary = PlistConversion::toBinary(*value);
    if (binary.isEmpty())
        broken("what was read is written as binary");
    const std::optional<QVariant> fromBinary = PlistConversion::variantFromBytes(binary);
    if (!fromBinary || PlistConversion::toBinary(*fromBinary) != binary)
        broken("the binary form reads back the same");

    const QByteArray xml = PlistConversion::toXml(*value);
    if (xml.isEmpty())
        return; // text XML cannot carry, or a date beyond the years it spells
    const std::optional<QVariant> fromXml = PlistConversion::variantFromBytes(xml);
    if (!fromXml || PlistConversion::toXml(*fromXml) != xml)
        broken("the XML form reads back the same");
}

// The same nodes with the same records; the root's own record is not a project and is
// not written.
bool sameTree(const QVTreeNode& a, const QVTreeNode& b)
{
    if (a.childCount() != b.childCount() ||
        a.representedObject()->isRoot() != b.representedObject()->isRoot())
        return false;
    const QByteArray left = PlistConversion::toBinary(a.representedObject()->setupDictionary());
    const QByteArray right = PlistConversion::toBinary(b.representedObject()->setupDictionary());
    if (!a.representedObject()->isRoot() && left != right)
        return false;
    for (int i = 0; i < a.childCount(); ++i)
        if (!sameTree(*a.childAt(i), *b.childAt(i)))
            return false;
    return true;
}

void checkLibrary(const QByteArray& bytes)
{
    QString error;
    const std::unique_ptr<QVTreeNode> root = QVTaskArchive::rootNodeFromData(bytes, &error);
    if (!root)
        return;
    const QByteArray again = QVTaskArchive::dataFromRootNode(*root);
    if (again.isEmpty())
        broken("a library that was read is written again");
    const std::unique_ptr<QVTreeNode> reread = QVTaskArchive::rootNodeFromData(again, &error);
    if (!reread || !sameTree(*root, *reread))
        broken("a library written again reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPropertyList(bytes);
    checkLibrary(bytes);
    return 0;
}
