#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// What the binary and XML readers and writers behind PlistConversion share.
namespace velmora::plist_formats {

std::optional<QVariant> readBinary(const QByteArray& bytes, QString* error);
std::optional<QVariant> readXml(const QByteArray& bytes, QString* error);
QByteArray writeBinary(const QVariant& value, QString* error);
QByteArray writeXml(const QVariant& value, QString* error);

// The plist type a QVariant is written as.
enum class Kind {
    Boolean,
    Signed,   // may be negative
    Unsigned, // never negative
    Real,
    String,
    Data,
    Date,
    Uid,
    Dictionary,
    Array,
    Unsupported
};
Kind kindOf(const QVariant& value);
// Why a value of an unsupported kind cannot be written.
QString unsupportedReason(const QVariant& value);
// An error found inside the value under key, with the path to it.
QString insideKey(const QString& key, const QString& error);

// Dates count seconds from 2001-01-01T00:00:00Z.
std::optional<QDateTime> dateFromSeconds(double secondsSince2001);
double secondsOfDate(const QDateTime& date);

// Why a read that would make more than limit values stops.
QString tooManyValuesReason(quint64 limit);
// Why a read that nests deeper than PlistConversion::kMaxDepth stops.
QString tooDeepReason();

} // namespace velmora::plist_formats
