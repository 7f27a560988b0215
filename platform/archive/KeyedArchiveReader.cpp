#include "KeyedArchive.h"

#include "KeyedArchiveFormat.h"
#include "PlistConversion.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <cmath>

namespace velmora {

using namespace keyed_archive;

namespace {

// Values nest deeper than this only in a damaged or hostile archive.
constexpr int kMaxValueDepth = 512;

bool isUid(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<PlistUid>();
}

ArchiveUid uidOf(const QVariant& value)
{
    return value.value<PlistUid>().value;
}

// The first UID anywhere inside value that does not name an object, if any.
std::optional<ArchiveUid> uidOutOfRange(const QVariant& value, ArchiveUid objectCount)
{
    if (isUid(value))
        return uidOf(value) < objectCount ? std::nullopt : std::optional(uidOf(value));
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant& item : map)
            if (const auto bad = uidOutOfRange(item, objectCount))
                return bad;
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant& item : list)
            if (const auto bad = uidOutOfRange(item, objectCount))
                return bad;
    }
    return std::nullopt;
}

std::optional<QList<ArchiveUid>> uidList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<ArchiveUid> uids;
    const QVariantList list = value.toList();
    for (const QVariant& item : list) {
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

// The "$objects" table and what can be looked up in it.
struct ObjectTable
{
    QVariantList objects;

    const QVariant* object(ArchiveUid uid) const
    {
        return uid < ArchiveUid(objects.size()) ? &objects.at(qsizetype(uid)) : nullptr;
    }

    // The fields of a class instance (a dictionary with "$class").
    std::optional<QVariantMap> fields(ArchiveUid uid) const
    {
        const QVariant* found = object(uid);
        if (!found || found->typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        QVariantMap map = found->toMap();
        if (!isUid(map.value(kClassKey)))
            return std::nullopt;
        return map;
    }

    // The class and its ancestors, most derived first.
    QStringList classChain(ArchiveUid uid) const
    {
        const std::optional<QVariantMap> instance = fields(uid);
        if (!instance)
            return {};
        const QVariant* description = object(uidOf(instance->value(kClassKey)));
        if (!description || description->typeId() != QMetaType::QVariantMap)
            return {};
        const QVariantMap map = description->toMap();
        const QVariant name = map.value(kClassNameKey);
        if (name.typeId() != QMetaType::QString)
            return {};
        QStringList chain{name.toString()};
        for (const QVariant& ancestor : map.value(kClassesKey).toList())
            if (ancestor.typeId() == QMetaType::QString && !chain.contains(ancestor.toString()))
                chain.append(ancestor.toString());
        return chain;
    }
};

// Decodes one value object, remembering what it decoded so shared values cost once and
// a value that contains itself is caught.
class ValueDecoder
{
public:
    explicit ValueDecoder(const ObjectTable& archive) : m_archive(archive) {}

    std::optional<QVariant> decode(ArchiveUid uid, int depth)
    {
        if (const auto done = m_decoded.constFind(uid); done != m_decoded.cend())
            return done.value();
        if (uid == 0)
            return fail(QStringLiteral("A value refers to \"$null\"."));
        const QVariant* object = m_archive.object(uid);
        if (!object)
            return fail(QStringLiteral("A value refers to %1, which is no object.").arg(uid));
        if (m_inProgress.contains(uid))
            return fail(QStringLiteral("Object %1 contains itself.").arg(uid));
        if (depth > kMaxValueDepth)
            return fail(QStringLiteral("The values are nested too deeply."));

        m_inProgress.insert(uid);
        std::optional<QVariant> result = decodeObject(uid, *object, depth);
        m_inProgress.remove(uid);
        if (result)
            m_decoded.insert(uid, *result);
        return result;
    }

    QString error() const { return m_error; }

private:
    std::optional<QVariant> fail(const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = reason;
        return std::nullopt;
    }

    std::optional<QVariant> decodeObject(ArchiveUid uid, const QVariant& object, int depth)
    {
        switch (object.typeId()) {
        case QMetaType::QVariantMap:
            break;
        case QMetaType::QVariantList:
            return fail(QStringLiteral("Object %1 is a bare array.").arg(uid));
        default:
            if (isUid(object))
                return fail(QStringLiteral("Object %1 is a bare reference.").arg(uid));
            return object; // strings, numbers, booleans and data are stored as they are
        }

        const std::optional<QVariantMap> fields = m_archive.fields(uid);
        const QStringList chain = m_archive.classChain(uid);
        if (!fields || chain.isEmpty())
            return fail(QStringLiteral("Object %1 has no class.").arg(uid));

        if (chain.contains(QLatin1String("NSDictionary")))
            return decodeDictionary(uid, *fields, depth);
        if (chain.contains(QLatin1String("NSArray")) || chain.contains(QLatin1String("NSSet")) ||
            chain.contains(QLatin1String("NSOrderedSet")))
            return decodeElements(uid, fields->value(kNSObjectsKey), depth);
        if (chain.contains(QLatin1String("NSString")))
            return decodeString(uid, *fields);
        if (chain.contains(QLatin1String("NSData")))
            return decodeData(uid, fields->value(kNSDataKey), depth);
        if (chain.contains(QLatin1String("NSDate")))
            return decodeDate(uid, fields->value(kNSTimeKey));
        return fail(QStringLiteral("Object %1 is a %2, not a value.").arg(uid).arg(chain.first()));
    }

    std::optional<QVariant> decodeDictionary(ArchiveUid uid, const QVariantMap& fields, int depth)
    {
        const std::optional<QList<ArchiveUid>> keys = uidList(fields.value(kNSKeysKey));
        const std::optional<QList<ArchiveUid>> values = uidList(fields.value(kNSObjectsKey));
        if (!keys || !values || keys->size() != values->size())
            return fail(QStringLiteral("Dictionary %1 is damaged.").arg(uid));
        QVariantMap map;
        for (qsizetype i = 0; i < keys->size(); ++i) {
            const std::optional<QVariant> key = decode(keys->at(i), depth + 1);
            if (!key)
                return std::nullopt;
            if (key->typeId() != QMetaType::QString)
                return fail(
                    QStringLiteral("Dictionary %1 has a key that is not a string.").arg(uid));
            const std::optional<QVariant> value = decode(values->at(i), depth + 1);
            if (!value)
                return std::nullopt;
            map.insert(key->toString(), *value);
        }
        return map;
    }

    std::optional<QVariant> decodeElements(ArchiveUid uid, const QVariant& references, int depth)
    {
        const std::optional<QList<ArchiveUid>> elements = uidList(references);
        if (!elements)
            return fail(QStringLiteral("Collection %1 is damaged.").arg(uid));
        QVariantList list;
        for (const ArchiveUid element : *elements) {
            const std::optional<QVariant> value = decode(element, depth + 1);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return list;
    }

    std::optional<QVariant> decodeString(ArchiveUid uid, const QVariantMap& fields)
    {
        const QVariant text = fields.value(kNSStringKey);
        if (text.typeId() == QMetaType::QString)
            return text;
        const QVariant bytes = fields.value(kNSBytesKey);
        if (bytes.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(bytes.toByteArray());
        return fail(QStringLiteral("String %1 is damaged.").arg(uid));
    }

    std::optional<QVariant> decodeData(ArchiveUid uid, const QVariant& bytes, int depth)
    {
        std::optional<QVariant> data = bytes;
        if (isUid(bytes))
            data = decode(uidOf(bytes), depth + 1);
        if (data && data->typeId() == QMetaType::QByteArray)
            return data;
        return fail(QStringLiteral("Data %1 is damaged.").arg(uid));
    }

    std::optional<QVariant> decodeDate(ArchiveUid uid, const QVariant& time)
    {
        const double seconds = time.toDouble();
        if (!isNumber(time) || !std::isfinite(seconds) || std::fabs(seconds) > 1e14)
            return fail(QStringLiteral("Date %1 is damaged.").arg(uid));
        const auto msecs = qint64(std::llround(seconds * 1000.0));
        return QDateTime::fromMSecsSinceEpoch(msecs + kMSecsFrom1970To2001, Qt::UTC);
    }

    const ObjectTable& m_archive;
    QHash<ArchiveUid, QVariant> m_decoded;
    QSet<ArchiveUid> m_inProgress;
    QString m_error;
};

} // namespace

struct KeyedArchiveReader::Private
{
    ObjectTable table;
    QVariantMap top;
};

KeyedArchiveReader::KeyedArchiveReader() : d(std::make_unique<Private>()) {}

KeyedArchiveReader::~KeyedArchiveReader() = default;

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

bool KeyedArchiveReader::isNull(ArchiveUid uid) const
{
    return uid == 0;
}

QString KeyedArchiveReader::className(ArchiveUid uid) const
{
    return d->table.classChain(uid).value(0);
}

std::optional<ArchiveUid> KeyedArchiveReader::reference(ArchiveUid object, const QString& key) const
{
    const std::optional<QVariantMap> fields = d->table.fields(object);
    if (!fields)
        return std::nullopt;
    const QVariant target = fields->value(escapedKey(key));
    if (!isUid(target))
        return std::nullopt;
    return uidOf(target);
}

std::optional<bool> KeyedArchiveReader::boolValue(ArchiveUid object, const QString& key) const
{
    const std::optional<QVariantMap> fields = d->table.fields(object);
    if (!fields)
        return std::nullopt;
    const QVariant value = fields->value(escapedKey(key));
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QList<ArchiveUid>> KeyedArchiveReader::arrayElements(ArchiveUid arrayObject) const
{
    const std::optional<QVariantMap> fields = d->table.fields(arrayObject);
    // A dictionary keeps its values under "NS.objects" too.
    if (!fields || fields->contains(kNSKeysKey))
        return std::nullopt;
    return uidList(fields->value(kNSObjectsKey));
}

QVariant KeyedArchiveReader::value(ArchiveUid uid, QString* error) const
{
    ValueDecoder decoder(d->table);
    const std::optional<QVariant> result = decoder.decode(uid, 0);
    if (!result) {
        if (error)
            *error = decoder.error();
        return {};
    }
    return *result;
}

} // namespace velmora
