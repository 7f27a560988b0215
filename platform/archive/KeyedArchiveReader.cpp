/*
 * Reads a keyed archive from property-list bytes and answers questions about its numbered objects.
 * fromBinary() checks the outer shape and the range of the references once, before it hands out a
 * reader. From the number root() gives, reference(), boolValue() and arrayElements() step through
 * class instances, while value() turns a whole value object into Qt types. They share one
 * ObjectTable, which caches class descriptions; value() adds a ValueDecoder whose results and
 * running total are kept from call to call.
 */
#include "KeyedArchive.h"

#include "CountedValue.h"
#include "KeyedArchiveFormat.h"
#include "PlistConversion.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

using namespace keyed_archive;

namespace {

bool isUid(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<PlistUid>();
}

// Callers test isUid() first: a variant that cannot be converted would yield a default-constructed
// PlistUid, not an error.
ArchiveUid uidOf(const QVariant& value)
{
    return value.value<PlistUid>().value;
}

// The map a QVariant holds, without a copy; null for anything else.
const QVariantMap* mapIn(const QVariant& value)
{
    // The pointer aims into value's own storage, so the QVariant must outlive it and stay
    // unchanged.
    return value.typeId() == QMetaType::QVariantMap
               ? static_cast<const QVariantMap*>(value.constData())
               : nullptr;
}

const QVariantList* listIn(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList
               ? static_cast<const QVariantList*>(value.constData())
               : nullptr;
}

// The first UID anywhere inside value that does not name an object, if any.
std::optional<ArchiveUid> uidOutOfRange(const QVariant& value, ArchiveUid objectCount)
{
    // With 5 objects, the numbers 0 to 4 pass and 5 is returned. References are compared but not
    // followed, so objects that refer to each other cause no endless recursion.
    if (isUid(value))
        return uidOf(value) < objectCount ? std::nullopt : std::optional(uidOf(value));
    if (const QVariantMap* map = mapIn(value)) {
        for (const QVariant& item : *map)
            if (const auto bad = uidOutOfRange(item, objectCount))
                return bad;
    } else if (const QVariantList* list = listIn(value)) {
        for (const QVariant& item : *list)
            if (const auto bad = uidOutOfRange(item, objectCount))
                return bad;
    }
    return std::nullopt;
}

// All or nothing, so positions in the result match those in the archive. An empty list gives an
// empty result; a missing field arrives as an invalid QVariant and gives nullopt.
std::optional<QList<ArchiveUid>> uidList(const QVariant& value)
{
    const QVariantList* list = listIn(value);
    if (!list)
        return std::nullopt;
    QList<ArchiveUid> uids;
    uids.reserve(list->size());
    for (const QVariant& item : *list) {
        if (!isUid(item))
            return std::nullopt;
        uids.append(uidOf(item));
    }
    return uids;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// What a class description says: the class name, and which standard value class the
// class is or descends from.
struct ClassInfo
{
    // The order is a ranking: readDescription() keeps the lowest kind it meets, so moving an entry
    // changes how a class with several value ancestors is decoded.
    enum Kind { None, Dictionary, Collection, String, Data, Date };

    QString name; // empty when the description is damaged
    Kind kind = None;
};

// Matches exact names only. NSMutableArray gives None here and becomes a Collection through the
// NSArray among its ancestors.
ClassInfo::Kind kindOfClass(const QString& name)
{
    static const QHash<QString, ClassInfo::Kind> kinds{
        {QStringLiteral("NSDictionary"), ClassInfo::Dictionary},
        {QStringLiteral("NSArray"), ClassInfo::Collection},
        {QStringLiteral("NSSet"), ClassInfo::Collection},
        {QStringLiteral("NSOrderedSet"), ClassInfo::Collection},
        {QStringLiteral("NSString"), ClassInfo::String},
        {QStringLiteral("NSData"), ClassInfo::Data},
        {QStringLiteral("NSDate"), ClassInfo::Date},
    };
    return kinds.value(name, ClassInfo::None);
}

// The "$objects" table and what can be looked up in it.
class ObjectTable
{
public:
    QVariantList objects;

    const QVariant* object(ArchiveUid uid) const
    {
        return uid < ArchiveUid(objects.size()) ? &objects.at(qsizetype(uid)) : nullptr;
    }

    // The fields of a class instance (a dictionary with "$class").
    const QVariantMap* fields(ArchiveUid uid) const
    {
        const QVariant* found = object(uid);
        const QVariantMap* map = found ? mapIn(*found) : nullptr;
        return map && isUid(map->value(kClassKey)) ? map : nullptr;
    }

    // The class of an instance; each description is read once, however many instances
    // share it and however long its list of ancestors.
    const ClassInfo& classOf(ArchiveUid uid) const
    {
        static const ClassInfo none;
        const QVariantMap* instance = fields(uid);
        if (!instance)
            return none;
        const ArchiveUid description = uidOf(instance->value(kClassKey));
        auto found = _classes.find(description);
        // A damaged description is cached too, with an empty name. The insert can move other
        // entries, so a reference returned earlier holds only until the next call.
        if (found == _classes.end())
            found = _classes.insert(description, readDescription(description));
        return *found;
    }

private:
    ClassInfo readDescription(ArchiveUid uid) const
    {
        const QVariant* description = object(uid);
        const QVariantMap* map = description ? mapIn(*description) : nullptr;
        if (!map)
            return {};
        const QVariant name = map->value(kClassNameKey);
        if (name.typeId() != QMetaType::QString)
            return {};
        // The class or any ancestor may make it a value class; where a chain names
        // several, the lowest kind wins (a dictionary before a collection, and so on).
        ClassInfo::Kind kind = kindOfClass(name.toString());
        // With NSDate (5) and then NSString (3), kind goes from None to 5 to 3; the reverse order
        // also ends at 3. None is 0, the lowest number, so it has to be excluded by name.
        const auto consider = [&kind](ClassInfo::Kind other) {
            if (other != ClassInfo::None && (kind == ClassInfo::None || other < kind))
                kind = other;
        };
        // Held in a variable because value() returns a copy and ancestors points into it.
        const QVariant classes = map->value(kClassesKey);
        if (const QVariantList* ancestors = listIn(classes)) {
            for (const QVariant& ancestor : *ancestors)
                if (ancestor.typeId() == QMetaType::QString)
                    consider(kindOfClass(ancestor.toString()));
        }
        return {name.toString(), kind};
    }

    mutable QHash<ArchiveUid, ClassInfo> _classes;
};

using Decoded = CountedValue;

// Decodes value objects, remembering what it decoded so shared values cost once and a
// value that contains itself is caught. Everything it hands out together stays within
// the property-list limits for an archive of its size, so whatever walks or writes the
// values later does work in proportion to the archive.
class ValueDecoder
{
public:
    // The table must be complete by now: the slots and the limit come from its size and do not
    // follow later growth.
    explicit ValueDecoder(const ObjectTable& archive)
        : _archive(archive),
          _valueLimit(PlistConversion::valueLimit(quint64(archive.objects.size()))),
          _slots(size_t(archive.objects.size()))
    {
    }

    // The total grows with each successful decode, repeats included: with a limit of 100, a value
    // counted as 40 is handed out twice (40, 80) and refused the third time at 120. It is not
    // wound back, so later requests fail as well.
    std::optional<QVariant> decodeValue(ArchiveUid uid, QString* error)
    {
        // A reason left from an earlier call would otherwise hide this call's, as fail() keeps the
        // first.
        _error.clear();
        std::optional<Decoded> result = decode(uid, 0);
        if (result) {
            _handedOut += result->values;
            if (_handedOut > _valueLimit)
                result = fail(QStringLiteral("The archive's values stand for more than %1 values.")
                                  .arg(_valueLimit));
        }
        if (!result) {
            if (error)
                *error = _error;
            return std::nullopt;
        }
        return result->value;
    }

private:
    // Works depth-first with one slot per object. inProgress marks the path from the requested
    // object down to this one, so meeting a marked slot means a cycle: if array 3 lists object 3,
    // the inner decode(3) finds the mark and fails. The table lookup must precede the slot access,
    // which has no range check of its own.
    std::optional<Decoded> decode(ArchiveUid uid, int depth)
    {
        if (uid == 0)
            return fail(QStringLiteral("A value refers to \"$null\"."));
        const QVariant* object = _archive.object(uid);
        if (!object)
            return fail(QStringLiteral("A value refers to %1, which is no object.").arg(uid));
        Slot& slot = _slots[uid];
        if (slot.decoded)
            return slot.decoded;
        if (slot.inProgress)
            return fail(QStringLiteral("Object %1 contains itself.").arg(uid));
        // Bounds the recursion and so the use of the stack; exactly kMaxDepth still passes.
        if (depth > PlistConversion::kMaxDepth)
            return fail(QStringLiteral("The values are nested too deeply."));

        slot.inProgress = true;
        std::optional<Decoded> result = decodeObject(uid, *object, depth);
        // The slot again: nothing adds objects, so it has not moved.
        _slots[uid].inProgress = false;
        // Only successes are remembered. A failed object has its mark removed, so a later request
        // decodes it afresh and reports the real reason, not a false cycle.
        if (result)
            _slots[uid].decoded = result;
        return result;
    }

    // The first reason is the innermost: containers around a failed object may call this again
    // without hiding the cause. Returning nullopt_t lets a function with an optional result write
    // return fail(...).
    std::nullopt_t fail(const QString& reason)
    {
        if (_error.isEmpty())
            _error = reason;
        return std::nullopt;
    }

    // When this returns false the error is already recorded, so callers just return nullopt.
    bool add(Decoded& container, const Decoded& part)
    {
        QString why;
        if (countPart(container, part, _valueLimit, &why))
            return true;
        fail(QStringLiteral("A value in the archive: %1").arg(why));
        return false;
    }

    std::optional<Decoded> decodeObject(ArchiveUid uid, const QVariant& object, int depth)
    {
        const QVariantMap* fields = mapIn(object);
        if (!fields) {
            // Bare arrays and references are refused because they could carry undecoded UIDs out
            // to the caller.
            if (listIn(object))
                return fail(QStringLiteral("Object %1 is a bare array.").arg(uid));
            if (isUid(object))
                return fail(QStringLiteral("Object %1 is a bare reference.").arg(uid));
            return Decoded{object}; // strings, numbers, booleans and data are stored as they are
        }

        // info refers into the class cache, which decoding nested objects may rearrange. It is
        // read before any recursion, and the message at the end is reached without one.
        const ClassInfo& info = _archive.classOf(uid);
        if (info.name.isEmpty())
            return fail(QStringLiteral("Object %1 has no class.").arg(uid));
        switch (info.kind) {
        case ClassInfo::Dictionary:
            return decodeDictionary(uid, *fields, depth);
        case ClassInfo::Collection:
            return decodeElements(uid, fields->value(kNSObjectsKey), depth);
        case ClassInfo::String:
            return decodeString(uid, *fields);
        case ClassInfo::Data:
            return decodeData(uid, fields->value(kNSDataKey), depth);
        case ClassInfo::Date:
            return decodeDate(uid, fields->value(kNSTimeKey));
        case ClassInfo::None:
            break;
        }
        return fail(QStringLiteral("Object %1 is a %2, not a value.").arg(uid).arg(info.name));
    }

    // The two lists run in parallel: keys [2, 4] with objects [3, 5] pair 2 with 3 and 4 with 5.
    // The size comparison is what makes values->at(i) valid.
    std::optional<Decoded> decodeDictionary(ArchiveUid uid, const QVariantMap& fields, int depth)
    {
        const std::optional<QList<ArchiveUid>> keys = uidList(fields.value(kNSKeysKey));
        const std::optional<QList<ArchiveUid>> values = uidList(fields.value(kNSObjectsKey));
        if (!keys || !values || keys->size() != values->size())
            return fail(QStringLiteral("Dictionary %1 is damaged.").arg(uid));
        QVariantMap map;
        Decoded result;
        for (qsizetype i = 0; i < keys->size(); ++i) {
            const std::optional<Decoded> key = decode(keys->at(i), depth + 1);
            if (!key)
                return std::nullopt;
            if (key->value.typeId() != QMetaType::QString)
                return fail(
                    QStringLiteral("Dictionary %1 has a key that is not a string.").arg(uid));
            const std::optional<Decoded> value = decode(values->at(i), depth + 1);
            if (!value || !add(result, *key) || !add(result, *value))
                return std::nullopt;
            // For a repeated key the later value replaces the earlier one, though both have been
            // counted.
            map.insert(key->value.toString(), value->value);
        }
        result.value = map;
        return result;
    }

    // Arrays, sets and ordered sets all become a QVariantList in stored order. One element that
    // cannot be decoded, a reference to "$null" included, fails the whole collection.
    std::optional<Decoded> decodeElements(ArchiveUid uid, const QVariant& references, int depth)
    {
        const std::optional<QList<ArchiveUid>> elements = uidList(references);
        if (!elements)
            return fail(QStringLiteral("Collection %1 is damaged.").arg(uid));
        QVariantList list;
        list.reserve(elements->size());
        Decoded result;
        for (const ArchiveUid element : *elements) {
            const std::optional<Decoded> value = decode(element, depth + 1);
            if (!value || !add(result, *value))
                return std::nullopt;
            list.append(value->value);
        }
        result.value = list;
        return result;
    }

    std::optional<Decoded> decodeString(ArchiveUid uid, const QVariantMap& fields)
    {
        const QVariant text = fields.value(kNSStringKey);
        if (text.typeId() == QMetaType::QString)
            return Decoded{text};
        // Malformed UTF-8 does not fail here: fromUtf8() puts replacement characters in its place.
        const QVariant bytes = fields.value(kNSBytesKey);
        if (bytes.typeId() == QMetaType::QByteArray)
            return Decoded{QString::fromUtf8(bytes.toByteArray())};
        return fail(QStringLiteral("String %1 is damaged.").arg(uid));
    }

    std::optional<Decoded> decodeData(ArchiveUid uid, const QVariant& bytes, int depth)
    {
        std::optional<Decoded> data = Decoded{bytes};
        // The bytes may sit in the field or in another object, which then passes through the same
        // cycle and depth checks as any nested value.
        if (isUid(bytes))
            data = decode(uidOf(bytes), depth + 1);
        if (data && data->value.typeId() == QMetaType::QByteArray)
            return Decoded{data->value};
        return fail(QStringLiteral("Data %1 is damaged.").arg(uid));
    }

    std::optional<Decoded> decodeDate(ArchiveUid uid, const QVariant& time)
    {
        const double seconds = time.toDouble();
        // 1e14 seconds are 1e17 milliseconds, well under the qint64 limit of about 9.2e18, so
        // neither llround() nor the added offset can overflow.
        if (!isNumber(time) || !std::isfinite(seconds) || std::fabs(seconds) > 1e14)
            return fail(QStringLiteral("Date %1 is damaged.").arg(uid));
        // Stored times count seconds from 2001: 1.5 becomes 1500 ms, and the offset moves it to
        // Qt's 1970 epoch.
        const auto msecs = qint64(std::llround(seconds * 1000.0));
        return Decoded{QDateTime::fromMSecsSinceEpoch(msecs + kMSecsFrom1970To2001, Qt::UTC)};
    }

    // What is known of each object of the table, by its number.
    struct Slot
    {
        std::optional<Decoded> decoded;
        bool inProgress = false;
    };

    // The table must outlive the decoder and stay at its address. Private holds both on the heap,
    // so moving a reader does not disturb them.
    const ObjectTable& _archive;
    const quint64 _valueLimit;
    std::vector<Slot> _slots;
    quint64 _handedOut = 0; // values of all results so far
    QString _error;
};

} // namespace

struct KeyedArchiveReader::Private
{
    ObjectTable table;
    QVariantMap top;
    // Declared after table and so destroyed first, while the table it refers to still exists.
    std::unique_ptr<ValueDecoder> values; // one for all calls: shared values decode once
};

KeyedArchiveReader::KeyedArchiveReader() : d(std::make_unique<Private>()) {}

KeyedArchiveReader::~KeyedArchiveReader() = default;

// Leaves the source with a null d, so it may then only be destroyed or assigned to.
KeyedArchiveReader::KeyedArchiveReader(KeyedArchiveReader&&) noexcept = default;

KeyedArchiveReader& KeyedArchiveReader::operator=(KeyedArchiveReader&&) noexcept = default;

std::optional<KeyedArchiveReader> KeyedArchiveReader::fromBinary(const QByteArray& data,
                                                                 QString* error)
{
    const auto reject = [error](const QString& reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };

    QString plistError;
    const std::optional<QVariant> plist = PlistConversion::variantFromBytes(data, &plistError);
    if (!plist)
        return reject(QStringLiteral("Not a keyed archive: %1").arg(plistError));
    if (plist->typeId() != QMetaType::QVariantMap)
        return reject(QStringLiteral("Not a keyed archive: the property list is no dictionary."));
    const QVariantMap archive = plist->toMap();

    const QVariant objects = archive.value(kObjectTableKey);
    const QVariant top = archive.value(kTopKey);
    if (objects.typeId() != QMetaType::QVariantList)
        return reject(QStringLiteral("Not a keyed archive: \"$objects\" is missing."));
    if (top.typeId() != QMetaType::QVariantMap)
        return reject(QStringLiteral("Not a keyed archive: \"$top\" is missing."));

    KeyedArchiveReader reader;
    reader.d->table.objects = objects.toList();
    reader.d->top = top.toMap();
    // value(0) gives an invalid QVariant for an empty table, so that is rejected here as well.
    // From here on number 0 can stand for nil.
    if (reader.d->table.objects.value(0) != QVariant(kNull))
        return reject(QStringLiteral("Damaged archive: the first object is not \"$null\"."));
    // Checked once here, so no lookup later can run off the table.
    const auto objectCount = ArchiveUid(reader.d->table.objects.size());
    for (const QVariant& part : {objects, top}) {
        if (const std::optional<ArchiveUid> bad = uidOutOfRange(part, objectCount))
            return reject(QStringLiteral("Damaged archive: reference %1 is out of range (%2 "
                                         "objects).")
                              .arg(*bad)
                              .arg(objectCount));
    }
    return reader;
}

std::optional<ArchiveUid> KeyedArchiveReader::root() const
{
    const QVariant root = d->top.value(kRootKey);
    if (!isUid(root))
        return std::nullopt;
    return uidOf(root);
}

// The number alone is enough, as fromBinary() has made sure that object 0 is "$null".
bool KeyedArchiveReader::isNull(ArchiveUid uid) const
{
    return uid == 0;
}

// Empty for anything but an instance with a readable class description, for example for a bare
// string.
QString KeyedArchiveReader::className(ArchiveUid uid) const
{
    return d->table.classOf(uid).name;
}

// A reference to nil comes back as 0, not as nullopt. The key must be escaped just as the writer's
// setField() does it, or the field would not be found.
std::optional<ArchiveUid> KeyedArchiveReader::reference(ArchiveUid object, const QString& key) const
{
    const QVariantMap* fields = d->table.fields(object);
    if (!fields)
        return std::nullopt;
    const QVariant target = fields->value(escapedKey(key));
    if (!isUid(target))
        return std::nullopt;
    return uidOf(target);
}

// A number is not taken for a boolean, and a missing field stays distinct from a stored false.
std::optional<bool> KeyedArchiveReader::boolValue(ArchiveUid object, const QString& key) const
{
    const QVariantMap* fields = d->table.fields(object);
    if (!fields)
        return std::nullopt;
    const QVariant value = fields->value(escapedKey(key));
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// The numbers come back undecoded, so the elements may be class instances that value() would
// refuse.
std::optional<QList<ArchiveUid>> KeyedArchiveReader::arrayElements(ArchiveUid arrayObject) const
{
    const QVariantMap* fields = d->table.fields(arrayObject);
    // A dictionary keeps its values under "NS.objects" too.
    if (!fields || fields->contains(kNSKeysKey))
        return std::nullopt;
    return uidList(fields->value(kNSObjectsKey));
}

// The decoder is made on first use, after fromBinary() has filled the table. A failure gives an
// invalid QVariant and sets error; success leaves error as it was.
QVariant KeyedArchiveReader::value(ArchiveUid uid, QString* error) const
{
    if (!d->values)
        d->values = std::make_unique<ValueDecoder>(d->table);
    return d->values->decodeValue(uid, error).value_or(QVariant());
}

} // namespace velmora
