#include "KeyedArchive.h"

#include "KeyedArchiveFormat.h"
#include "PlistConversion.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace velmora {

using namespace keyed_archive;

struct KeyedArchiveWriter::Private
{
    QVariantList objects{kNull};
    QHash<QString, ArchiveUid> strings;     // equal strings are stored once
    QHash<QStringList, ArchiveUid> classes; // one description per class chain
    QSet<ArchiveUid> instances;             // made by addObject(): they take fields
    QString error;

    ArchiveUid append(const QVariant& object)
    {
        objects.append(object);
        return ArchiveUid(objects.size() - 1);
    }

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

    void fill(ArchiveUid uid, const QStringList& chain, QVariantMap fields)
    {
        fields.insert(kClassKey, QVariant::fromValue(PlistUid{classDescription(chain)}));
        objects[qsizetype(uid)] = fields;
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

    ArchiveUid addDictionary(const QVariantMap& map)
    {
        const ArchiveUid uid = reserve();
        QVariantList keys;
        QVariantList values;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            keys.append(reference(addString(it.key())));
            values.append(reference(addValue(it.value())));
        }
        fill(uid, kMutableDictionaryClasses, {{kNSKeysKey, keys}, {kNSObjectsKey, values}});
        return uid;
    }

    ArchiveUid addArray(const QVariantList& list)
    {
        const ArchiveUid uid = reserve();
        QVariantList elements;
        for (const QVariant& element : list)
            elements.append(reference(addValue(element)));
        fill(uid, kMutableArrayClasses, {{kNSObjectsKey, elements}});
        return uid;
    }

    ArchiveUid addDate(const QDateTime& date)
    {
        if (!date.isValid()) {
            fail(QStringLiteral("An invalid date cannot be archived."));
            return 0;
        }
        const double seconds = double(date.toMSecsSinceEpoch() - kMSecsFrom1970To2001) / 1000.0;
        const ArchiveUid uid = reserve();
        fill(uid, kDateClasses, {{kNSTimeKey, seconds}});
        return uid;
    }

    ArchiveUid addValue(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            return 0; // nil
        case QMetaType::QString:
            return addString(value.toString());
        case QMetaType::QDateTime:
            return addDate(value.toDateTime());
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: // QVariant turns hashes into maps
            return addDictionary(value.toMap());
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return addArray(value.toList());
        default:
            break;
        }
        // Numbers, booleans and data sit in the table as they are.
        QString error;
        if (value.metaType() == QMetaType::fromType<PlistUid>() ||
            !PlistConversion::fromVariant(value, &error)) {
            fail(QStringLiteral("A value of type %1 cannot be archived.")
                     .arg(QString::fromLatin1(value.metaType().name())));
            return 0;
        }
        return append(value);
    }

    void setField(ArchiveUid object, const QString& key, const QVariant& value)
    {
        if (!instances.contains(object)) {
            fail(QStringLiteral("The field \"%1\" was set on %2, which is not an object made "
                                "by addObject().")
                     .arg(key)
                     .arg(object));
            return;
        }
        QVariantMap fields = objects.at(qsizetype(object)).toMap();
        fields.insert(escapedKey(key), value);
        objects[qsizetype(object)] = fields;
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
    d->fill(uid, classChain, {});
    d->instances.insert(uid);
    return uid;
}

ArchiveUid KeyedArchiveWriter::addValue(const QVariant& value)
{
    return d->addValue(value);
}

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
    d->fill(uid, kMutableArrayClasses, {{kNSObjectsKey, references}});
    return uid;
}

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

void KeyedArchiveWriter::setBool(ArchiveUid object, const QString& key, bool value)
{
    d->setField(object, key, value);
}

QString KeyedArchiveWriter::errorString() const
{
    return d->error;
}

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
    const PlistNode plist = PlistConversion::fromVariant(archive, &error);
    if (!plist) {
        d->fail(error);
        return {};
    }
    return PlistConversion::toBinary(plist.get());
}

} // namespace velmora
