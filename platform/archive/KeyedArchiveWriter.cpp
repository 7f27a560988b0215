/*
 * Builds a keyed archive as a growing table of numbered objects, with "$null" as object 0, and
 * writes it as a binary property list. The add functions return an object's number; setReference()
 * and setBool() then fill in fields of objects made by addObject(). Equal strings, values and
 * class chains get one shared entry each, found through lookup tables. A failure does not stop the
 * caller: the first reason is kept, and toBinary() returns nothing once one is recorded, so
 * checking at the end is enough.
 */
#include "KeyedArchive.h"

#include "KeyedArchiveFormat.h"
#include "PlistConversion.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <array>
#include <bit>

namespace velmora {

using namespace keyed_archive;

namespace {

// Numbers, booleans and data sit in the object table as they are.
bool isPlainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// A key that is equal for equal plain values: the type, then the value.
QByteArray plainValueKey(const QVariant& value)
{
    // The type keeps a bool true, an int 1 and a double 1.0 apart; without it, each would be
    // replaced by whichever was stored first.
    const int type = value.typeId();
    QByteArray key(reinterpret_cast<const char*>(&type), sizeof type);
    if (type == QMetaType::QByteArray)
        return key + value.toByteArray();
    // Numbers and booleans by their bits: qlonglong, qulonglong and double hold them all.
    std::array<char, 8> bits{};
    if (type == QMetaType::Double || type == QMetaType::Float)
        bits = std::bit_cast<std::array<char, 8>>(value.toDouble());
    else if (type == QMetaType::ULongLong || type == QMetaType::ULong || type == QMetaType::UInt ||
             type == QMetaType::UShort || type == QMetaType::UChar)
        bits = std::bit_cast<std::array<char, 8>>(value.toULongLong());
    else
        bits = std::bit_cast<std::array<char, 8>>(value.toLongLong());
    return key.append(bits.data(), qsizetype(bits.size()));
}

void appendUids(QByteArray& key, const QVariantList& references)
{
    // Each number takes a fixed 8 bytes, so no separator is needed: [2, 3] gives 16 bytes and
    // cannot be mistaken for [23].
    for (const QVariant& reference : references) {
        const quint64 uid = reference.value<PlistUid>().value;
        key.append(reinterpret_cast<const char*>(&uid), sizeof uid);
    }
}

} // namespace

struct KeyedArchiveWriter::Private
{
    // An object's number is its index here, so entries may be replaced in place but not removed or
    // reordered.
    QVariantList objects{kNull};
    QHash<QString, ArchiveUid> strings;     // equal strings are stored once
    QHash<QStringList, ArchiveUid> classes; // one description per class chain
    // Equal values are stored once: a value shared in memory stays shared in the archive,
    // and a value made of many copies of one part holds that part once.
    QHash<QByteArray, ArchiveUid> values;
    QSet<ArchiveUid> instances; // made by addObject(): they take fields
    QString error;

    ArchiveUid append(const QVariant& object)
    {
        objects.append(object);
        return ArchiveUid(objects.size() - 1);
    }

    // The object stored under key, or a new one appended.
    ArchiveUid unique(const QByteArray& key, const QVariant& object)
    {
        if (const auto found = values.constFind(key); found != values.cend())
            return found.value();
        const ArchiveUid uid = append(object);
        values.insert(key, uid);
        return uid;
    }

    // The whole chain is the key, so one class name with two different ancestries gets two
    // descriptions. chain must not be empty, as first() is taken; addObject() refuses such a
    // chain.
    ArchiveUid classDescription(const QStringList& chain)
    {
        if (const auto found = classes.constFind(chain); found != classes.cend())
            return found.value();
        const ArchiveUid uid =
            append(QVariantMap{{kClassNameKey, chain.first()}, {kClassesKey, chain}});
        classes.insert(chain, uid);
        return uid;
    }

    // An instance is numbered before what it contains, as the system archiver does.
    ArchiveUid reserve() { return append(QVariant()); }

    QVariantMap withClass(const QStringList& chain, QVariantMap fields)
    {
        fields.insert(kClassKey, QVariant::fromValue(PlistUid{classDescription(chain)}));
        return fields;
    }

    QVariant reference(ArchiveUid uid) const { return QVariant::fromValue(PlistUid{uid}); }

    bool isObject(ArchiveUid uid) const { return uid < ArchiveUid(objects.size()); }

    void fail(const QString& reason)
    {
        if (error.isEmpty())
            error = reason;
    }

    ArchiveUid addString(const QString& text)
    {
        if (const auto found = strings.constFind(text); found != strings.cend())
            return found.value();
        const ArchiveUid uid = append(text);
        strings.insert(text, uid);
        return uid;
    }

    // Values are numbered after what they contain: only then is it known whether an
    // equal one is stored already.
    ArchiveUid addDictionary(const QVariantMap& map, int depth)
    {
        QVariantList keys;
        QVariantList values;
        keys.reserve(map.size());
        values.reserve(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            keys.append(reference(addString(it.key())));
            values.append(reference(addValue(it.value(), depth + 1)));
        }
        // Equal maps give equal bytes because QVariantMap iterates in key order and equal parts
        // already share a number. For {"a": "a"} in a new writer the string is object 1, so the
        // key lists 1 twice; the class description becomes 2 and the dictionary 3.
        QByteArray key("dictionary:");
        appendUids(key, keys);
        appendUids(key, values);
        return unique(key, withClass(kMutableDictionaryClasses,
                                     {{kNSKeysKey, keys}, {kNSObjectsKey, values}}));
    }

    ArchiveUid addArray(const QVariantList& list, int depth)
    {
        QVariantList elements;
        elements.reserve(list.size());
        for (const QVariant& element : list)
            elements.append(reference(addValue(element, depth + 1)));
        QByteArray key("array:");
        appendUids(key, elements);
        // withClass() runs before the lookup, but an equal array stored earlier has already
        // brought in the class description, so a repeat appends nothing.
        return unique(key, withClass(kMutableArrayClasses, {{kNSObjectsKey, elements}}));
    }

    ArchiveUid addDate(const QDateTime& date)
    {
        if (!date.isValid()) {
            fail(QStringLiteral("An invalid date cannot be archived."));
            return 0;
        }
        // Reverses ValueDecoder::decodeDate(): 1500 ms past the start of 2001 are stored as 1.5.
        // The lookup key is the point in time, so dates in different time zones but at the same
        // moment share one object.
        const double seconds = double(date.toMSecsSinceEpoch() - kMSecsFrom1970To2001) / 1000.0;
        return unique("date:" + QByteArray::number(date.toMSecsSinceEpoch()),
                      withClass(kDateClasses, {{kNSTimeKey, seconds}}));
    }

    // The 0 returned on failure is the number of "$null", so containers around it still finish
    // building; the recorded error is what keeps the result from being written.
    ArchiveUid addValue(const QVariant& value, int depth)
    {
        // The top value is at depth 0 and its elements at 1, the same count and limit as in the
        // reader's decode().
        if (depth > PlistConversion::kMaxDepth) {
            fail(QStringLiteral("A value is nested too deeply to be archived."));
            return 0;
        }
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            return 0; // nil
        case QMetaType::QString:
            return addString(value.toString());
        case QMetaType::QDateTime:
            return addDate(value.toDateTime());
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: // QVariant turns hashes into maps
            return addDictionary(value.toMap(), depth);
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return addArray(value.toList(), depth);
        default:
            break;
        }
        if (!isPlainValue(value)) {
            fail(QStringLiteral("A value of type %1 cannot be archived.")
                     .arg(QString::fromLatin1(value.metaType().name())));
            return 0;
        }
        return unique(plainValueKey(value), value);
    }

    void setField(ArchiveUid object, const QString& key, const QVariant& value)
    {
        // Membership also guarantees that the entry holds a QVariantMap, which the cast below
        // relies on. Shared values are kept out, as changing one would change it for everything
        // that refers to it.
        if (!instances.contains(object)) {
            fail(QStringLiteral("The field \"%1\" was set on %2, which is not an object made "
                                "by addObject().")
                     .arg(key)
                     .arg(object));
            return;
        }
        // In place: a copy of the map would be made for every field.
        static_cast<QVariantMap*>(objects[qsizetype(object)].data())
            ->insert(escapedKey(key), value);
    }
};

KeyedArchiveWriter::KeyedArchiveWriter() : d(std::make_unique<Private>()) {}

KeyedArchiveWriter::~KeyedArchiveWriter() = default;

ArchiveUid KeyedArchiveWriter::addObject(const QStringList& classChain)
{
    if (classChain.isEmpty()) {
        d->fail(QStringLiteral("An object needs a class name."));
        return 0;
    }
    const ArchiveUid uid = d->reserve();
    // The right side is evaluated first (since C++17), so the class description that withClass()
    // may append cannot invalidate the entry being assigned to. In a new writer the object is 1
    // and its class 2.
    d->objects[qsizetype(uid)] = d->withClass(classChain, {});
    d->instances.insert(uid);
    return uid;
}

ArchiveUid KeyedArchiveWriter::addValue(const QVariant& value)
{
    return d->addValue(value, 0);
}

// Unlike an array from addValue(), each call makes an object of its own, even for equal elements.
// 0 is accepted as an element and means nil.
ArchiveUid KeyedArchiveWriter::addArrayOfObjects(const QList<ArchiveUid>& elements)
{
    const ArchiveUid uid = d->reserve();
    QVariantList references;
    for (const ArchiveUid element : elements) {
        if (!d->isObject(element))
            d->fail(
                QStringLiteral("An array element refers to %1, which is no object.").arg(element));
        references.append(d->reference(element));
    }
    d->objects[qsizetype(uid)] = d->withClass(kMutableArrayClasses, {{kNSObjectsKey, references}});
    return uid;
}

// The target must exist already. Linking after creation is what allows cycles: make two objects,
// then point each at the other.
void KeyedArchiveWriter::setReference(ArchiveUid object, const QString& key, ArchiveUid target)
{
    if (!d->isObject(target)) {
        d->fail(QStringLiteral("The field \"%1\" refers to %2, which is no object.")
                    .arg(key)
                    .arg(target));
        return;
    }
    d->setField(object, key, d->reference(target));
}

// The boolean sits in the field itself, not in an object of its own, which is the form boolValue()
// reads back.
void KeyedArchiveWriter::setBool(ArchiveUid object, const QString& key, bool value)
{
    d->setField(object, key, value);
}

QString KeyedArchiveWriter::errorString() const
{
    return d->error;
}

// The table is left as it is, so more can be added and written again. A failed conversion is
// recorded like the other errors, though, and makes later calls return nothing.
QByteArray KeyedArchiveWriter::toBinary(ArchiveUid root) const
{
    if (!d->error.isEmpty() || !d->isObject(root))
        return {};
    const QVariantMap archive{
        {kArchiverKey, kArchiverName},
        {kVersionKey, kVersion},
        {kTopKey, QVariantMap{{kRootKey, d->reference(root)}}},
        {kObjectTableKey, d->objects},
    };
    QString error;
    const QByteArray bytes = PlistConversion::toBinary(archive, &error);
    if (bytes.isEmpty())
        d->fail(error);
    return bytes;
}

} // namespace velmora
