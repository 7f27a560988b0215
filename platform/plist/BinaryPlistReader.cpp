/*
 * Decodes a binary property list from memory into a QVariant tree. The trailer at the end of the
 * bytes is read first: it gives the width of offsets and references, the number of objects, the
 * root and the place of the offset table, and the later bounds checks rest on it. From the root,
 * object() finds an object through the offset table, objectAt() picks a decoder by its marker, and
 * containers come back to object() through referenced(). The first failure is recorded in _error
 * and travels up as an empty optional, which ends the read.
 */
#include "CountedValue.h"
#include "PlistConversion.h"
#include "PlistFormats.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <vector>

namespace velmora::plist_formats {

namespace {

// Also the lowest offset that an object or the offset table may have.
constexpr qsizetype kHeaderSize = 8; // "bplist00"
constexpr qsizetype kTrailerSize = 32;

// Object markers: the high four bits say the type, the low four a size or a length.
enum Marker : quint8 {
    // False, true and date are whole marker bytes, while the other values are just the high four
    // bits. kFalse and kUid are therefore both 8 and must not meet in one switch; objectAt()
    // compares the whole byte first and the shifted one afterwards.
    kFalse = 0x08,
    kTrue = 0x09,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x33,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kDictionary = 0xD,
};
// In the low four bits: the length did not fit there and follows as an integer object.
constexpr quint8 kLengthFollows = 0xF;

using Decoded = CountedValue;

// Reads a binary property list: every offset and length is checked against the bytes
// there are, every object is decoded once (later references share it), a reference back
// to an object being decoded is refused, and so is nesting or a value count beyond the
// limits.
class BinaryReader
{
public:
    // Keeps a pointer into bytes without copying them, so the array must outlive the reader and
    // stay unchanged.
    explicit BinaryReader(const QByteArray& bytes)
        : _data(reinterpret_cast<const uchar*>(bytes.constData())), _size(quint64(bytes.size()))
    {
    }

    // *error is written just on failure and may be null.
    std::optional<QVariant> read(QString* error)
    {
        std::optional<QVariant> result;
        if (readTrailer()) {
            if (const std::optional<Decoded> root = object(_topObject, 0))
                result = root->value;
        }
        if (!result && error)
            *error = _error;
        return result;
    }

private:
    // The first reason wins, because it lies closest to the cause. When fits() fails inside
    // integer(), its message about running past the end stays and the one about an impossible size
    // is ignored. The nullopt returned converts to whichever optional the caller returns.
    std::nullopt_t fail(const QString& reason)
    {
        if (_error.isEmpty())
            _error = reason;
        return std::nullopt;
    }
    std::nullopt_t damaged(const QString& what)
    {
        return fail(QStringLiteral("The binary property list is damaged: %1.").arg(what));
    }

    // A big-endian unsigned number of 1 to 8 bytes at position (checked by the caller).
    quint64 number(quint64 position, int size) const
    {
        // The bytes 01 02 give 0x0102, which is 258. More than 8 bytes would push the first ones
        // out of the value.
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | _data[position + quint64(i)];
        return value;
    }

    // Must succeed before anything else is read, as it sets the fields the other methods use. The
    // object count is checked by division because a product with a huge count could wrap around:
    // with the trailer at 100, the table at 80 and offsets of 2 bytes, at most 10 objects pass.
    bool readTrailer()
    {
        // At least 40 bytes, so the subtraction below cannot wrap and the trailer does not overlap
        // the header.
        if (_size < quint64(kHeaderSize + kTrailerSize)) {
            damaged(QStringLiteral("it is too short"));
            return false;
        }
        const quint64 trailer = _size - kTrailerSize;
        _offsetSize = _data[trailer + 6];
        _referenceSize = _data[trailer + 7];
        _objectCount = number(trailer + 8, 8);
        _topObject = number(trailer + 16, 8);
        _offsetTable = number(trailer + 24, 8);
        if (_offsetSize < 1 || _offsetSize > 8 || _referenceSize < 1 || _referenceSize > 8) {
            damaged(QStringLiteral("its trailer gives impossible sizes"));
            return false;
        }
        // Objects lie between the header and the offset table, which ends at the trailer.
        if (_offsetTable < quint64(kHeaderSize) || _offsetTable > trailer || _objectCount == 0 ||
            _objectCount > (trailer - _offsetTable) / _offsetSize) {
            damaged(QStringLiteral("its offset table lies outside the file"));
            return false;
        }
        if (_topObject >= _objectCount) {
            damaged(QStringLiteral("its top object does not exist"));
            return false;
        }
        _valueLimit = PlistConversion::valueLimit(_objectCount);
        // Sized after the checks above, which hold the count to what the offset table has room
        // for; a false count cannot ask for more memory than the file's length warrants.
        _objects.resize(_objectCount);
        _state.resize(_objectCount, State::New);
        return true;
    }

    // Where an object starts, checked to lie among the objects.
    std::optional<quint64> offsetOf(quint64 index)
    {
        // The index must be below _objectCount, which readTrailer() checks for the root and
        // referenced() for the rest. The table entry then lies before the trailer.
        const quint64 offset = number(_offsetTable + index * _offsetSize, _offsetSize);
        if (offset < quint64(kHeaderSize) || offset >= _offsetTable)
            return damaged(QStringLiteral("object %1 lies outside the objects").arg(index));
        return offset;
    }

    // Bytes of a payload: count items of itemSize bytes at position, all before the
    // offset table.
    bool fits(quint64 position, quint64 count, quint64 itemSize)
    {
        // The position is tested first so that the subtraction cannot wrap, and the division
        // avoids an overflowing product. With the table at 100, position 90 and items of 4 bytes,
        // a count of 2 passes and 3 does not. itemSize must not be 0.
        if (position > _offsetTable || count > (_offsetTable - position) / itemSize) {
            damaged(QStringLiteral("an object runs past the end of the objects"));
            return false;
        }
        return true;
    }

    // The length in the marker's low bits, or the integer object after it; position is
    // moved past what was read.
    std::optional<quint64> length(quint8 marker, quint64& position)
    {
        // The marker 0x53 gives 3 and leaves position alone. The bytes 5F 10 14 give 20: 0x10
        // announces an integer of one byte, 0x14 is its value, and position moves on by 2.
        if ((marker & 0xF) != kLengthFollows)
            return quint64(marker & 0xF);
        if (!fits(position, 1, 1))
            return std::nullopt;
        const quint8 lengthMarker = _data[position];
        // The low bits are a power of two: 0 to 3 mean 1, 2, 4 or 8 bytes. Larger sizes are
        // refused before number() is called.
        const int size = 1 << (lengthMarker & 0xF);
        if ((lengthMarker >> 4) != kInteger || size > 8)
            return damaged(QStringLiteral("a length is no integer"));
        if (!fits(position + 1, 1, quint64(size)))
            return std::nullopt;
        const quint64 value = number(position + 1, size);
        position += 1 + quint64(size);
        return value;
    }

    // Decodes an object at its first use and answers later references from _objects. The index
    // must be below _objectCount.
    std::optional<Decoded> object(quint64 index, int depth)
    {
        switch (_state[index]) {
        case State::Done:
            return _objects[index];
        // Still being decoded further up the call chain: an array that lists itself as an element
        // ends here instead of recursing without end.
        case State::InProgress:
            return damaged(QStringLiteral("object %1 contains itself").arg(index));
        case State::New:
            break;
        }
        if (depth > PlistConversion::kMaxDepth)
            return fail(tooDeepReason());
        const std::optional<quint64> offset = offsetOf(index);
        if (!offset)
            return std::nullopt;
        // Set before decoding, since the references inside the object are followed during that
        // call.
        _state[index] = State::InProgress;
        std::optional<Decoded> decoded = objectAt(*offset, depth);
        if (!decoded)
            return std::nullopt; // the read stops at the first error
        _state[index] = State::Done;
        _objects[index] = *decoded;
        return decoded;
    }

    std::optional<Decoded> objectAt(quint64 offset, int depth)
    {
        const quint8 marker = _data[offset];
        quint64 position = offset + 1;
        // These markers carry their meaning in the whole byte. Another byte starting with 3, such
        // as 0x32, matches nothing here or below and ends as an unknown type.
        switch (marker) {
        case kFalse:
            return Decoded{false};
        case kTrue:
            return Decoded{true};
        case kDate:
            return date(position);
        default:
            break;
        }
        // Here the low bits give a size in a way of their own, so these types are handled before
        // length() reads them as a count.
        switch (marker >> 4) {
        case kInteger:
            return integer(marker, position);
        case kReal:
            return real(marker, position);
        case kUid:
            return uid(marker, position);
        default:
            break;
        }

        // For strings and data this counts characters, UTF-16 units or bytes, for arrays elements
        // and for dictionaries pairs. It is unchecked so far: a branch must call fits() before it
        // touches the payload.
        const std::optional<quint64> count = length(marker, position);
        if (!count)
            return std::nullopt;
        switch (marker >> 4) {
        case kData:
            if (!fits(position, *count, 1))
                return std::nullopt;
            // Copies the bytes, so the result does not depend on the input array. The cast cannot
            // overflow, since fits() has held the count to the file's size.
            return Decoded{
                QByteArray(reinterpret_cast<const char*>(_data + position), qsizetype(*count))};
        case kAsciiString:
            if (!fits(position, *count, 1))
                return std::nullopt;
            return Decoded{QString::fromLatin1(reinterpret_cast<const char*>(_data + position),
                                               qsizetype(*count))};
        case kUtf16String:
            return utf16String(position, *count);
        case kArray:
            return array(position, *count, depth);
        case kDictionary:
            return dictionary(position, *count, depth);
        default:
            return damaged(QStringLiteral("it holds an object of unknown type 0x%1")
                               .arg(marker, 2, 16, QLatin1Char('0')));
        }
    }

    std::optional<Decoded> integer(quint8 marker, quint64 position)
    {
        const int size = 1 << (marker & 0xF);
        if (size > 16 || !fits(position, 1, quint64(size)))
            return damaged(QStringLiteral("an integer has an impossible size"));
        // Shorter integers are unsigned: the single byte FF is 255, not -1.
        if (size < 8)
            return Decoded{qulonglong(number(position, size))};
        if (size == 8) {
            // Eight bytes are signed; the unsigned values above them take sixteen.
            const auto value = qlonglong(number(position, 8));
            // Values from 0 up become qulonglong like the shorter ones, so the variant's type does
            // not depend on how many bytes the file spent.
            return Decoded{value < 0 ? QVariant(value) : QVariant(qulonglong(value))};
        }
        const quint64 high = number(position, 8);
        const quint64 low = number(position + 8, 8);
        // Sixteen bytes are accepted when the value fits 64 bits: a zero high half leaves an
        // unsigned number. A high half of all ones is a negative one, and the low half must then
        // have its top bit set, or the value lies below the range of qlonglong.
        if (high == 0)
            return Decoded{qulonglong(low)};
        if (high == ~quint64(0) && qlonglong(low) < 0)
            return Decoded{qlonglong(low)};
        return fail(QStringLiteral("An integer in the property list is too large."));
    }

    std::optional<Decoded> real(quint8 marker, quint64 position)
    {
        // The marker 0x22 means 4 bytes and 0x23 means 8; a float is widened to double, so callers
        // see one type.
        const int size = 1 << (marker & 0xF);
        if ((size != 4 && size != 8) || !fits(position, 1, quint64(size)))
            return damaged(QStringLiteral("a real number has an impossible size"));
        if (size == 4)
            return Decoded{double(std::bit_cast<float>(quint32(number(position, 4))))};
        return Decoded{std::bit_cast<double>(number(position, 8))};
    }

    std::optional<Decoded> date(quint64 position)
    {
        if (!fits(position, 1, 8))
            return std::nullopt;
        // The eight bytes are the bits of a double, not an integer.
        const std::optional<QDateTime> date =
            dateFromSeconds(std::bit_cast<double>(number(position, 8)));
        if (!date)
            return fail(QStringLiteral("A date in the property list is out of range."));
        return Decoded{*date};
    }

    std::optional<Decoded> uid(quint8 marker, quint64 position)
    {
        // Unlike integers, the low bits hold the byte count less one: 0x81 has two bytes.
        const int size = (marker & 0xF) + 1;
        if (size > 8 || !fits(position, 1, quint64(size)))
            return damaged(QStringLiteral("a UID has an impossible size"));
        // Counted as XML spells it: a dictionary with a key and an integer.
        return Decoded{QVariant::fromValue(PlistUid{number(position, size)}), 3, 1};
    }

    std::optional<Decoded> utf16String(quint64 position, quint64 units)
    {
        // The count is in units of two bytes, so a character outside the basic plane takes two of
        // them.
        if (!fits(position, units, 2))
            return std::nullopt;
        // Left uninitialized because the loop below fills all the units, turning big-endian bytes
        // into the machine's own order.
        QString text(qsizetype(units), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (quint64 i = 0; i < units; ++i)
            out[i] = char16_t(number(position + 2 * i, 2));
        return Decoded{text};
    }

    // The object a reference at position names.
    std::optional<Decoded> referenced(quint64 position, int depth)
    {
        // The caller has checked that the reference's bytes are there; the index they hold is
        // checked here, before object() uses it on _state and _objects.
        const quint64 index = number(position, _referenceSize);
        if (index >= _objectCount)
            return damaged(
                QStringLiteral("a reference names object %1 of %2").arg(index).arg(_objectCount));
        return object(index, depth);
    }

    // Called once per reference, also when the object comes from _objects, so a small file that
    // names the same object many times is still counted against _valueLimit.
    bool add(Decoded& container, const Decoded& part)
    {
        QString why;
        if (countPart(container, part, _valueLimit, &why))
            return true;
        fail(why);
        return false;
    }

    std::optional<Decoded> array(quint64 position, quint64 size, int depth)
    {
        // Comes before reserve(), so a false size cannot claim more memory than the references in
        // the file justify.
        if (!fits(position, size, _referenceSize))
            return std::nullopt;
        QVariantList list;
        list.reserve(qsizetype(size));
        Decoded result;
        for (quint64 i = 0; i < size; ++i) {
            const std::optional<Decoded> element =
                referenced(position + i * _referenceSize, depth + 1);
            if (!element || !add(result, *element))
                return std::nullopt;
            list.append(element->value);
        }
        result.value = list;
        return result;
    }

    std::optional<Decoded> dictionary(quint64 position, quint64 size, int depth)
    {
        // The keys' references, then the values'.
        if (!fits(position, size, 2 * quint64(_referenceSize)))
            return std::nullopt;
        // With 3 pairs, references of 1 byte and position 20, the keys are at 20 to 22 and the
        // values at 23 to 25.
        const quint64 valuesStart = position + size * _referenceSize;
        QVariantMap map;
        Decoded result;
        for (quint64 i = 0; i < size; ++i) {
            const std::optional<Decoded> key = referenced(position + i * _referenceSize, depth + 1);
            if (!key)
                return std::nullopt;
            // Both string encodings decode to QString, so either may serve as a key.
            if (key->value.typeId() != QMetaType::QString)
                return damaged(QStringLiteral("a dictionary key is no string"));
            const QString name = key->value.toString();
            if (name.contains(QChar::Null))
                return damaged(QStringLiteral("a dictionary key holds a NUL character"));
            const std::optional<Decoded> value =
                referenced(valuesStart + i * _referenceSize, depth + 1);
            if (!value || !add(result, *key) || !add(result, *value))
                return std::nullopt;
            // A repeated key replaces the earlier value, though both pairs have been counted.
            map.insert(name, value->value);
        }
        result.value = map;
        return result;
    }

    // InProgress marks the objects on the path from the root to the one being decoded.
    enum class State : quint8 { New, InProgress, Done };

    // Not owned: points into the array given to the constructor.
    const uchar* _data;
    quint64 _size;
    int _offsetSize = 0;
    int _referenceSize = 0;
    quint64 _objectCount = 0;
    quint64 _topObject = 0;
    quint64 _offsetTable = 0;
    quint64 _valueLimit = 0;
    // Indexed by object number like _state; an entry is valid once its state is Done.
    std::vector<Decoded> _objects;
    std::vector<State> _state;
    QString _error;
};

} // namespace

std::optional<QVariant> readBinary(const QByteArray& bytes, QString* error)
{
    return BinaryReader(bytes).read(error);
}

} // namespace velmora::plist_formats
