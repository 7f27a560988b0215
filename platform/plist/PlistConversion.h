#pragma once

#include "PlistUid.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace velmora {

// Property lists as bytes, and their values as QVariants.
//
// Types: QString <-> string, bool <-> boolean, integers <-> integer, double <-> real,
// QByteArray <-> data, QDateTime <-> date (UTC on the way back), QVariantMap/QVariantHash
// <-> dictionary, QVariantList/QStringList <-> array (a QVariantList on the way back),
// PlistUid <-> UID.
//
// Integers: the format does not say whether an integer is signed. Any integer that is
// not negative reads back as qulonglong (so 64-bit unsigned values such as times
// survive whole), a negative one as qlonglong. Unsigned values of 2^63 and above are
// written in the 16-byte form that other readers take as unsigned.
//
// Reading is bounded for files from anywhere: no input can abort, recurse without limit
// or make more values than valueLimit() allows. A binary property list may refer to one
// object from many places; such an object is read once and its QVariant shared.
class PlistConversion
{
public:
    PlistConversion() = delete;

    // Containers nest at most this deep.
    static constexpr int kMaxDepth = 512;
    // What a read may make, counting a shared value once for every place that refers to
    // it, as XML spells it out (so whatever walks or writes the result later does as
    // much work): at most kMaxSharing times the objects the file holds, at least
    // kMinValues, and never more than kMaxValues. Real files share little (equal
    // strings and numbers); a small file made of shared parts could otherwise stand for
    // billions of values.
    static constexpr quint64 kMaxValues = quint64(1) << 22;
    static constexpr quint64 kMinValues = quint64(1) << 16;
    static constexpr quint64 kMaxSharing = 32;
    static constexpr quint64 valueLimit(quint64 objectsInFile)
    {
        const quint64 shared =
            objectsInFile > kMaxValues ? kMaxValues : objectsInFile * kMaxSharing;
        return shared < kMinValues ? kMinValues : (shared > kMaxValues ? kMaxValues : shared);
    }

    // Binary ("bplist00") or XML. nullopt (with a reason in *error) for anything else:
    // damaged, nested too deeply, more values than valueLimit(), a dictionary key that is
    // no string or holds a NUL character. In XML, a dictionary whose only key is "CF$UID" with an
    // integer value is read as a UID.
    static std::optional<QVariant> variantFromBytes(const QByteArray& bytes,
                                                    QString* error = nullptr);

    // Empty (with a reason in *error, naming the key) when the value or a value inside it
    // has a type a property list cannot hold, or it nests too deeply.
    // Binary: equal values are stored once, so a value shared in memory stays shared in
    // the file and the file is never larger than the values written out one by one.
    static QByteArray toBinary(const QVariant& value, QString* error = nullptr);
    // XML holds dates as whole seconds (the fraction is dropped, rounding down), years
    // 1 to 9999 only, and no text with characters XML 1.0 cannot carry (NUL and most
    // other control characters).
    static QByteArray toXml(const QVariant& value, QString* error = nullptr);
};

} // namespace velmora
