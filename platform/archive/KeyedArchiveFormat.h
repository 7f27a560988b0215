#pragma once

#include <QString>
#include <QStringList>

// The names the keyed-archive format uses, shared by the writer and the reader.
namespace velmora::keyed_archive {

inline const QString kArchiverKey = QStringLiteral("$archiver");
inline const QString kArchiverName = QStringLiteral("NSKeyedArchiver");
inline const QString kVersionKey = QStringLiteral("$version");
inline constexpr qlonglong kVersion = 100000;
inline const QString kObjectTableKey = QStringLiteral("$objects");
inline const QString kTopKey = QStringLiteral("$top");
inline const QString kRootKey = QStringLiteral("root");
inline const QString kNull = QStringLiteral("$null");
inline const QString kClassKey = QStringLiteral("$class");
inline const QString kClassNameKey = QStringLiteral("$classname");
inline const QString kClassesKey = QStringLiteral("$classes");

inline const QString kNSKeysKey = QStringLiteral("NS.keys");
inline const QString kNSObjectsKey = QStringLiteral("NS.objects");
inline const QString kNSStringKey = QStringLiteral("NS.string");
inline const QString kNSBytesKey = QStringLiteral("NS.bytes");
inline const QString kNSDataKey = QStringLiteral("NS.data");
inline const QString kNSTimeKey = QStringLiteral("NS.time");

inline const QStringList kMutableDictionaryClasses = {QStringLiteral("NSMutableDictionary"),
                                                      QStringLiteral("NSDictionary"),
                                                      QStringLiteral("NSObject")};
inline const QStringList kMutableArrayClasses = {
    QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), QStringLiteral("NSObject")};
inline const QStringList kDateClasses = {QStringLiteral("NSDate"), QStringLiteral("NSObject")};

// Seconds from 1970 to 2001, the archive's epoch for dates.
inline constexpr qint64 kMSecsFrom1970To2001 = 978307200LL * 1000;

// Keys of an object's own fields that start with "$" get one more, so they never
// collide with the format's keys.
inline QString escapedKey(const QString& key)
{
    return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key;
}

} // namespace velmora::keyed_archive
