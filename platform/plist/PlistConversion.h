#pragma once

#include "PlistUid.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <plist/plist.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace velmora {

struct PlistNodeDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
// An owned libplist tree.
using PlistNode = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistNodeDeleter>;

// Property lists in memory, and their values as QVariants.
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
class PlistConversion
{
public:
    PlistConversion() = delete;

    // Binary or XML. Null (with a reason in *error) for anything else. In XML, a
    // dictionary whose only key is "CF$UID" with an integer value is read as a UID.
    static PlistNode parse(const QByteArray& bytes, QString* error = nullptr);
    static QByteArray toBinary(plist_t root); // empty on failure
    // Empty on failure. Dates in XML hold whole seconds (the fraction is dropped,
    // rounding down).
    static QByteArray toXml(plist_t root);

    // Null (with a reason in *error) when the value or a value inside it has a type that
    // a property list cannot hold, or a string holds a NUL character.
    static PlistNode fromVariant(const QVariant& value, QString* error = nullptr);
    static std::optional<QVariant> toVariant(plist_t node, QString* error = nullptr);

    // parse() then toVariant().
    static std::optional<QVariant> variantFromBytes(const QByteArray& bytes,
                                                    QString* error = nullptr);
};

} // namespace velmora
