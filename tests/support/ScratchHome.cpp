#include "ScratchHome.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace {

using Variables = std::vector<std::pair<const char*, QString>>;

// The folders a program keeps its files in.
Variables homeVariables(const QString& root)
{
    return {{"HOME", root},
            {"XDG_CONFIG_HOME", root + QStringLiteral("/config")},
            {"XDG_DATA_HOME", root + QStringLiteral("/data")},
            {"XDG_CACHE_HOME", root + QStringLiteral("/cache")},
            {"XDG_STATE_HOME", root + QStringLiteral("/state")}};
}

// With the runtime folder, where sockets of the session live.
Variables sessionVariables(const QString& root)
{
    Variables all = homeVariables(root);
    all.emplace_back("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    return all;
}

void makeFolders(const Variables& variables)
{
    for (const auto& [name, folder] : variables)
        if (QByteArray(name) != "HOME")
            QDir().mkpath(folder);
}

} // namespace

ScratchHome::ScratchHome()
{
    if (!_root.isValid())
        return;
    makeFolders(sessionVariables(path()));
    // Programs refuse a runtime folder that others can read (the bus, the keyring, Qt).
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ScratchHome::addTo(QProcessEnvironment& environment) const
{
    for (const auto& [name, folder] : sessionVariables(path()))
        environment.insert(QString::fromLatin1(name), folder);
}

void ScratchHome::applyToThisProcess() const
{
    for (const auto& [name, value] : sessionVariables(path()))
        qputenv(name, value.toUtf8());
}

void useScratchHome(const QString& folder)
{
    // The folders are left for the program to make: a test may look at how it does.
    for (const auto& [name, value] : homeVariables(folder))
        qputenv(name, value.toUtf8());
}
