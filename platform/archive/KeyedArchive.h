#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace velmora {

// The keyed-archive format: a binary property list with "$archiver" = "NSKeyedArchiver",
// "$version" = 100000, an object table "$objects" (index 0 is "$null"), "$top" with the
// root reference, and class descriptions ({"$classname", "$classes"}). Objects refer to
// each other by UID, so shared and cyclic references are stored once.
//
// This layer knows the format and the standard value classes (strings, numbers, data,
// dates, dictionaries, arrays, sets); what an application object means is its caller's.

using ArchiveUid = quint64;

class KeyedArchiveWriter
{
public:
    KeyedArchiveWriter();
    ~KeyedArchiveWriter();
    KeyedArchiveWriter(const KeyedArchiveWriter&) = delete;
    KeyedArchiveWriter& operator=(const KeyedArchiveWriter&) = delete;

    // A new instance of a class; classChain names the class and its ancestors,
    // e.g. {"NSTreeNode", "NSObject"}. Class descriptions are stored once per chain.
    ArchiveUid addObject(const QStringList& classChain);
    // A value object: QString, bool, integers (signed and unsigned 64-bit), double,
    // QByteArray (data), QDateTime (date), QVariantMap (mutable dictionary),
    // QVariantList (mutable array). Equal strings are stored once.
    ArchiveUid addValue(const QVariant& value);
    // A mutable array whose elements are the given objects.
    ArchiveUid addArrayOfObjects(const QList<ArchiveUid>& elements);

    void setReference(ArchiveUid object, const QString& key, ArchiveUid target);
    void setBool(ArchiveUid object, const QString& key, bool value); // stored inline

    // Empty after any misuse above (an unknown value type, a reference to no object, a
    // field set on a value); errorString() says which.
    QByteArray toBinary(ArchiveUid root) const; // "$top" = {"root": root}
    QString errorString() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class KeyedArchiveReader
{
public:
    // nullopt (with a reason in *error) for anything that is not a well-formed keyed
    // archive: not a property list, missing keys, UIDs out of range. Archives written as
    // XML (UIDs as {"CF$UID": n}) are read as well.
    static std::optional<KeyedArchiveReader> fromBinary(const QByteArray& data,
                                                        QString* error = nullptr);
    ~KeyedArchiveReader();
    KeyedArchiveReader(KeyedArchiveReader&&) noexcept;
    KeyedArchiveReader& operator=(KeyedArchiveReader&&) noexcept;

    std::optional<ArchiveUid> root() const; // "$top" "root"
    bool isNull(ArchiveUid uid) const;      // the "$null" object (index 0)
    // The "$classname" of a class instance; empty for plain values and "$null".
    QString className(ArchiveUid uid) const;
    std::optional<ArchiveUid> reference(ArchiveUid object, const QString& key) const;
    std::optional<bool> boolValue(ArchiveUid object, const QString& key) const;
    // Elements of an NSArray/NSMutableArray instance (its "NS.objects").
    std::optional<QList<ArchiveUid>> arrayElements(ArchiveUid arrayObject) const;
    // A value object decoded whole: strings (inline, NSString, NSMutableString),
    // numbers keeping their type (bool, qulonglong, qlonglong, double), NSData, NSDate,
    // dictionaries (QVariantMap), arrays and sets (QVariantList). An invalid QVariant for
    // an application object, a cycle among values, or a broken reference.
    QVariant value(ArchiveUid uid, QString* error = nullptr) const;

private:
    KeyedArchiveReader();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace velmora
