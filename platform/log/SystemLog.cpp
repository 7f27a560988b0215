/*
 * Turns a message into one line that goes either to an installed sink or to standard error, in
 * which case syslog gets the message too, without the time, name and pid.
 */
#include "SystemLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <syslog.h>
#include <unistd.h>

namespace velmora {
namespace {
SystemLogSink g_sink = nullptr;

// Worked out on the first call and then kept, so an application name set later is not seen.
QString processName()
{
    static const QString name = [] {
        const QString app = QCoreApplication::applicationName();
        if (!app.isEmpty())
            return app;
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', -1);
    }();
    return name;
}
} // namespace

void setSystemLogSink(SystemLogSink sink)
{
    g_sink = sink;
}

void systemLog(const QString& message)
{
    QString text = message;
    // A line break in the message would split the entry in two.
    text.replace(u'\n', u' ');
    const QString line =
        QStringLiteral("%1 %2[%3] %4")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 processName(), QString::number(::getpid()), text);
    if (g_sink) {
        g_sink(line);
        return;
    }
    const QByteArray utf8 = line.toUtf8();
    std::fprintf(stderr, "%s\n", utf8.constData());
    std::fflush(stderr);
    const QByteArray bare = text.toUtf8();
    ::syslog(LOG_USER | LOG_NOTICE, "%s", bare.constData());
}

} // namespace velmora
