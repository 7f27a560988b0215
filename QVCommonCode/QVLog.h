#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

// The debug log, off unless the user-defaults key "QVLoggingEnabled" is on. The key is
// read once per process; when it is off a call is one test of a cached flag and
// formats nothing.
//
// Formats use the printf conversions ("%i", "%u", "%f", "%s", "%x", with flags, width
// and precision) plus "%@", which writes any value's description (strings as they
// are, dictionaries and lists spelled out). Each line goes to the system log with a
// time stamp, the process name and its pid.

namespace qvlog_detail {
extern bool g_settingRead;
extern bool g_enabled;
bool readSetting();

template <typename T> QVariant argument(const T& value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (std::is_convertible_v<T, const char*>)
        return QVariant(QString::fromUtf8(static_cast<const char*>(value)));
    else if constexpr (std::is_enum_v<T>)
        return QVariant::fromValue(static_cast<long long>(value));
    else
        return QVariant::fromValue(value);
}
} // namespace qvlog_detail

inline bool QVShouldLog()
{
    return qvlog_detail::g_settingRead ? qvlog_detail::g_enabled : qvlog_detail::readSetting();
}

// For callers that already hold their arguments (the plug-ins' log, through the host).
void QVLogv(const char* format, const QVariantList& arguments);

template <typename... Arguments> void QVLog(const char* format, const Arguments&... arguments)
{
    if (!QVShouldLog())
        return;
    QVLogv(format, QVariantList{qvlog_detail::argument(arguments)...});
}

// The formatted text of one line, without writing it (no log setting involved).
QString QVLogFormat(const char* format, const QVariantList& arguments);

// A secret (password, token) that must never show in a log line: from now on every
// occurrence in a line is masked, written as it is or encoded (percent-encoded, XML or
// JSON escaped, inside Base64; see QVConcealedSecret). Kept only while logging is on;
// very short texts (under four characters) are not masked, as they would mask ordinary
// words.
void QVLogConceal(const QString& secret);

// The most characters a line carries (an HTTP answer can be megabytes); a longer one is
// cut, and says so at its end.
inline constexpr qsizetype QVMaximumLogLineLength = 16 * 1024;

// Forgets the cached setting and the concealed secrets, as a new launch would.
void QVLogResetForTesting();
