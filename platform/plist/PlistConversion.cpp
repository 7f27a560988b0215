/*
 * Forwards each conversion to the reader or writer of the right format and holds the rules those
 * formats share: which plist kind a QVariant becomes, how dates map to seconds, how errors are
 * worded and how a read is kept within its limits. Reading picks the format from the first bytes,
 * while writing leaves the choice to the caller. Failures come back as an empty result with a
 * reason, which the caller may decline by passing null.
 */
#include "PlistConversion.h"

#include "CountedValue.h"
#include "PlistFormats.h"

#include <algorithm>

#include <cmath>

namespace velmora {

namespace {

// 11323 days of 86400 seconds: 31 years with 8 leap days among them.
constexpr qint64 kMSecsFrom1970To2001 = 978307200LL * 1000;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

namespace plist_formats {

Kind kindOf(const QVariant& value)
{
    // PlistUid is no built-in type, so its id is not a constant that could stand as a case label
    // below.
    if (value.metaType() == QMetaType::fromType<PlistUid>())
        return Kind::Uid;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Kind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Kind::Unsigned;
    case QMetaType::Float:
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Data;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? Kind::Date : Kind::Unsupported;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: // written in key order, as a map
        return Kind::Dictionary;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::Array;
    default:
        return Kind::Unsupported;
    }
}

QString unsupportedReason(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("An invalid date cannot be stored.");
    return QStringLiteral("A property list cannot hold %1.")
        .arg(value.isValid() ? QString::fromLatin1(value.metaType().name())
                             : QStringLiteral("an empty value"));
}

QString insideKey(const QString& key, const QString& error)
{
    return QStringLiteral("%1: %2").arg(key, error);
}

QString tooManyValuesReason(quint64 limit)
{
    return QStringLiteral("The property list stands for more than %1 values.").arg(limit);
}

QString tooDeepReason()
{
    return QStringLiteral("The property list is nested too deeply.");
}

// Rounds to whole milliseconds: 1.5 becomes 1500 and lands at 00:00:01.500 on 2001-01-01. Negative
// seconds give dates before 2001.
std::optional<QDateTime> dateFromSeconds(double secondsSince2001)
{
    // Must come first: NaN would pass the range comparison below, and converting it to qint64 is
    // undefined.
    if (!std::isfinite(secondsSince2001))
        return std::nullopt;
    const double msecs = std::round(secondsSince2001 * 1000.0);
    // QDateTime covers far more than any real date; keep clear of qint64 overflow.
    if (std::fabs(msecs) > 1e17)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs) + kMSecsFrom1970To2001, Qt::UTC);
}

// The inverse of dateFromSeconds, keeping milliseconds as the fraction.
double secondsOfDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - kMSecsFrom1970To2001) / 1000.0;
}

} // namespace plist_formats

bool countPart(CountedValue& container, const CountedValue& part, quint64 valueLimit, QString* why)
{
    // The container counts itself from the start, so an array of three numbers ends with values 4
    // and height 1. The totals stay raised even when the result is false.
    container.values += part.values; // each part is within the limit: no overflow
    container.height = std::max(container.height, part.height + 1);
    if (container.values > valueLimit) {
        *why = plist_formats::tooManyValuesReason(valueLimit);
        return false;
    }
    if (container.height > PlistConversion::kMaxDepth) {
        *why = plist_formats::tooDeepReason();
        return false;
    }
    return true;
}

std::optional<QVariant> PlistConversion::variantFromBytes(const QByteArray& bytes, QString* error)
{
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("The property list is empty."));
        return std::nullopt;
    }
    // The full header has to be tested before the shorter prefix, which it also matches. Anything
    // without the prefix goes to the XML reader, whose errors then describe it.
    if (bytes.startsWith("bplist00"))
        return plist_formats::readBinary(bytes, error);
    if (bytes.startsWith("bplist")) {
        setError(error, QStringLiteral("The binary property list is of a version Velmora cannot "
                                       "read."));
        return std::nullopt;
    }
    return plist_formats::readXml(bytes, error);
}

QByteArray PlistConversion::toBinary(const QVariant& value, QString* error)
{
    return plist_formats::writeBinary(value, error);
}

QByteArray PlistConversion::toXml(const QVariant& value, QString* error)
{
    return plist_formats::writeXml(value, error);
}

} // namespace velmora
