/*
 * Creates the temporary home and sets the environment, so it must be constructed before anything
 * looks up these folders.
 */
#include "TestSession.h"

#include <QDir>
#include <QFile>

TestSession::TestSession()
{
    const QString home = m_home.path();
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The XDG rules require a runtime folder that only its owner can access.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}
