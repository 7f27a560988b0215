#include "VelmoraTestEnvironment.h"

#include "ScratchHome.h"
#include "SettingsStore.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QDir>
#include <QStandardPaths>

void VelmoraTestEnvironment::SetUp()
{
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).removeRecursively(); // a case may run SetUp again on the same folder
    QDir().mkpath(home.path());
    useScratchHome(home.path());
    velmora::SettingsStore::reopen();
    // A case that runs a table of cases sets up again for each: a new start each time.
    if (_setUpBefore)
        startAgain();
    _setUpBefore = true;
}

void VelmoraTestEnvironment::TearDown()
{
    velmora::SettingsStore::reopen();
}

void VelmoraTestEnvironment::startAgain()
{
    core.reset();
    core.emplace();
}

void VelmoraTestEnvironment::writeSettings(const QVariantMap& values)
{
    QSettings& store = velmora::SettingsStore::defaults();
    for (auto it = values.begin(); it != values.end(); ++it)
        store.setValue(it.key(), it.value());
    ASSERT_TRUE(velmora::SettingsStore::synchronize());
    velmora::SettingsStore::reopen();
}

QVariant VelmoraTestEnvironment::storedValue(const QString& key)
{
    // A fresh reader sees what is on disk, not what this process holds in memory.
    QSettings onDisk(velmora::SettingsStore::filePath(), velmora::SettingsStore::plistFormat());
    return onDisk.value(key);
}

void VelmoraTestEnvironment::requireAdministrator(bool required)
{
    ASSERT_TRUE(ZRVelmoraPreferencesLoader::setRequiresAdminPassword(required));
}
