/*
 * Turns a QVariant tree into a binary property list in two passes. The first walks the value depth
 * first and stores one object for each distinct value, so the parts of a container have their
 * indexes before the container itself is stored. The second runs once the number of objects is
 * known, because that number sets the width of the references, and lays out header, objects,
 * offset table and trailer. Both passes work on the same object list; the hash beside it serves
 * only the search for equal objects. A failure at any depth abandons the whole write.
 */
#include "PlistConversion.h"
#include "PlistFormats.h"

#include <QHash>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <limits>
#include <vector>

namespace velmora::plist_formats {

namespace {

// One object of the file: its marker and payload, then for arrays and dictionaries the
// indexes of the objects it refers to (dictionaries: keys, then values) as 32-bit
// numbers. Equal objects have equal bytes, so the bytes also find an equal one.
struct Object
{
    QByteArray bytes;
    // Where the marker and payload end and the references begin; for a scalar this is the full
    // size. Marker and count already fix it, so two objects with equal bytes agree on it too.
    qsizetype headSize = 0;
};

// Uses the machine's own byte order, since these numbers stay in memory until bytes() rewrites
// them big-endian at their final width.
void appendIndex(QByteArray& out, quint32 index)
{
    out.append(reinterpret_cast<const char*>(&index), sizeof index);
}

quint32 indexAt(const QByteArray& bytes, qsizetype at)
{
    quint32 index = 0;
    // The references follow a head of any length, so an index may be unaligned; copying it avoids
    // reading through a misaligned pointer.
    std::memcpy(&index, bytes.constData() + at, sizeof index);
    return index;
}

void appendBigEndian(QByteArray& out, quint64 value, int size)
{
    // Goes from the highest byte down: 300 in two bytes gives 01, then 2C.
    for (int i = size - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// The fewest bytes (1, 2, 4 or 8) that hold value.
int bytesFor(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

void appendUnsigned(QByteArray& out, quint64 value)
{
    // Eight bytes are read as a signed number, so 2^63 and above would come back negative. Such a
    // value goes into the lower half of sixteen bytes, with zeros above it.
    if (value > quint64(std::numeric_limits<qint64>::max())) {
        out.append(char(0x14)); // sixteen bytes: other readers take it as unsigned
        appendBigEndian(out, 0, 8);
        appendBigEndian(out, value, 8);
        return;
    }
    const int size = bytesFor(value);
    // The low bits hold the size as a power of two: 300 needs 2 bytes, countr_zero(2) is 1, and
    // the integer becomes 11 01 2C in hex.
    out.append(char(0x10 | std::countr_zero(unsigned(size))));
    appendBigEndian(out, value, size);
}

// A marker with a count: in its low bits, or as an integer after it.
QByteArray headWithCount(quint8 type, quint64 count)
{
    QByteArray head;
    // Low bits of 0xF announce a count that follows, so 15 itself cannot sit there: an array of 14
    // starts with AE, one of 15 with AF 10 0F.
    if (count < 0xF) {
        head.append(char((type << 4) | count));
    } else {
        head.append(char((type << 4) | 0xF));
        appendUnsigned(head, count);
    }
    return head;
}

// Pure ASCII takes one byte for each character. A single character beyond it turns the whole
// string into big-endian UTF-16, where the count is in code units, so a surrogate pair counts as
// two.
QByteArray stringHead(const QString& text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QByteArray head = headWithCount(0x5, quint64(text.size()));
        head.append(text.toLatin1());
        return head;
    }
    QByteArray head = headWithCount(0x6, quint64(text.size()));
    for (const QChar c : text)
        appendBigEndian(head, c.unicode(), 2);
    return head;
}

// Lays out a value as objects, each distinct value once: equal strings, numbers and
// containers with equal contents become one object that every place refers to.
class BinaryWriter
{
public:
    // Returns the index of the value's object, or nullopt with *error set, so error must not be
    // null here. The top value has depth 0 and each container passes depth + 1 to its parts, which
    // bounds the recursion.
    std::optional<quint32> add(const QVariant& value, int depth, QString* error)
    {
        if (depth > PlistConversion::kMaxDepth) {
            *error = QStringLiteral("The value is nested too deeply.");
            return std::nullopt;
        }
        switch (kindOf(value)) {
        case Kind::Dictionary:
            return dictionary(value.toMap(), depth, error);
        case Kind::Array:
            return array(value.toList(), depth, error);
        case Kind::Unsupported:
            *error = unsupportedReason(value);
            return std::nullopt;
        default: {
            // The marker is part of the compared bytes: a signed 5 and an unsigned 5 share one
            // object, while the real 5.0 gets its own.
            QByteArray head = scalarHead(value);
            const qsizetype size = head.size();
            return unique(Object{std::move(head), size});
        }
        }
    }

    QByteArray bytes(quint32 top) const
    {
        // Taken from the count, so every index fits, being at most the count minus one. With 256
        // objects it is two bytes.
        const int referenceSize = bytesFor(quint64(_objects.size()));
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        offsets.reserve(_objects.size());
        for (const Object& object : _objects) {
            offsets.push_back(quint64(out.size()));
            out.append(object.bytes.constData(), object.headSize);
            // What follows the head is a run of 32-bit indexes; each one is narrowed or widened to
            // the common reference size.
            for (qsizetype at = object.headSize; at < object.bytes.size(); at += sizeof(quint32))
                appendBigEndian(out, indexAt(object.bytes, at), referenceSize);
        }
        const auto offsetTable = quint64(out.size());
        // The table starts after the last object, so its own position is larger than any offset in
        // it, and a size that holds it holds them all.
        const int offsetSize = bytesFor(offsetTable);
        for (const quint64 offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        // The trailer has a fixed 32 bytes, so that a reader can find it from the end: six zeros,
        // the two sizes, then object count, top index and table position in eight bytes each.
        out.append(QByteArray(6, '\0'));
        out.append(char(offsetSize));
        out.append(char(referenceSize));
        appendBigEndian(out, _objects.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, offsetTable, 8);
        return out;
    }

private:
    static QByteArray scalarHead(const QVariant& value)
    {
        QByteArray head;
        switch (kindOf(value)) {
        case Kind::Boolean:
            head.append(char(value.toBool() ? 0x09 : 0x08));
            break;
        case Kind::Signed:
            if (value.toLongLong() >= 0) {
                appendUnsigned(head, quint64(value.toLongLong()));
            } else {
                // Shorter integers are read as unsigned, so even -1 takes the full eight bytes in
                // two's complement.
                head.append(char(0x13));
                appendBigEndian(head, quint64(value.toLongLong()), 8);
            }
            break;
        case Kind::Unsigned:
            appendUnsigned(head, value.toULongLong());
            break;
        case Kind::Real:
            head.append(char(0x23));
            appendBigEndian(head, std::bit_cast<quint64>(value.toDouble()), 8);
            break;
        case Kind::Date:
            head.append(char(0x33));
            appendBigEndian(head, std::bit_cast<quint64>(secondsOfDate(value.toDateTime())), 8);
            break;
        case Kind::Data: {
            const QByteArray data = value.toByteArray();
            head = headWithCount(0x4, quint64(data.size()));
            head.append(data);
            break;
        }
        case Kind::String:
            head = stringHead(value.toString());
            break;
        case Kind::Uid: {
            const quint64 uid = value.value<PlistUid>().value;
            const int size = bytesFor(uid);
            // Unlike an integer's marker, this one holds the size minus one: a UID of 300 becomes
            // 81 01 2C in hex.
            head.append(char(0x80 | (size - 1)));
            appendBigEndian(head, uid, size);
            break;
        }
        default:
            break;
        }
        return head;
    }

    std::optional<quint32> array(const QVariantList& list, int depth, QString* error)
    {
        Object object{headWithCount(0xA, quint64(list.size()))};
        object.headSize = object.bytes.size();
        object.bytes.reserve(object.headSize + list.size() * qsizetype(sizeof(quint32)));
        for (const QVariant& element : list) {
            const std::optional<quint32> index = add(element, depth + 1, error);
            if (!index)
                return std::nullopt;
            // The elements are added first and may grow _objects, so the array is built in a local
            // object and stored only when complete.
            appendIndex(object.bytes, *index);
        }
        return unique(std::move(object));
    }

    std::optional<quint32> dictionary(const QVariantMap& map, int depth, QString* error)
    {
        Object object{headWithCount(0xD, quint64(map.size()))};
        object.headSize = object.bytes.size();
        object.bytes.reserve(object.headSize + 2 * map.size() * qsizetype(sizeof(quint32)));
        // The format wants all key references before all value references, so the values gather
        // here during the single walk and are appended at the end.
        QByteArray values;
        values.reserve(map.size() * qsizetype(sizeof(quint32)));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().contains(QChar::Null)) {
                *error = QStringLiteral("The key \"%1\" holds a NUL character.").arg(it.key());
                return std::nullopt;
            }
            const std::optional<quint32> value = add(it.value(), depth + 1, error);
            // Each level puts its key in front on the way out, so a failure under "b" inside "a"
            // reads "a: b: reason".
            if (!value) {
                *error = insideKey(it.key(), *error);
                return std::nullopt;
            }
            QByteArray key = stringHead(it.key());
            const qsizetype keySize = key.size();
            // Keys are stored as ordinary string objects, so a key and an equal string value share
            // one.
            appendIndex(object.bytes, unique(Object{std::move(key), keySize}));
            appendIndex(values, *value);
        }
        object.bytes.append(values);
        return unique(std::move(object));
    }

    // The index of an object equal to this one, added now if there is none yet.
    quint32 unique(Object object)
    {
        const auto found = _indexes.constFind(object.bytes);
        if (found != _indexes.cend())
            return found.value();
        // The index is the position the object is about to take; _objects only grows, so indexes
        // already handed out stay valid.
        const auto index = quint32(_objects.size());
        _indexes.insert(object.bytes, index);
        _objects.push_back(std::move(object));
        return index;
    }

    std::vector<Object> _objects;
    QHash<QByteArray, quint32> _indexes;
};

} // namespace

QByteArray writeBinary(const QVariant& value, QString* error)
{
    BinaryWriter writer;
    // The walk writes its reason without checking for null, so it gets a local string, and the
    // caller's pointer is tested once here.
    QString reason;
    const std::optional<quint32> top = writer.add(value, 0, &reason);
    if (!top) {
        if (error)
            *error = reason;
        return {};
    }
    return writer.bytes(*top);
}

} // namespace velmora::plist_formats
