/*
 * Loads the settings from prepared stores and checks what the loader makes of them, what it writes
 * back and what it tells the user. Loading happens at the first sharedPreferences() of a world, so
 * a store has to be filled before that call; savePreferences() writes, and startAgain() gives a
 * new world that loads afresh. Troubles show up as alerts, as copies beside the settings file and
 * in the file itself, which some tests read past the loader.
 */
#include "VelmoraTestEnvironment.h"

#include "PlistConversion.h"
#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using PreferencesLoaderTest = VelmoraTestEnvironment;

// One entry of the flat "Tasks" list, with the time as an unsigned 64-bit number of seconds.
QVariantMap legacyProject(const QString& name, qulonglong seconds)
{
    return {{"name", name}, {"time", QVariant::fromValue(seconds)}};
}

TEST_F(PreferencesLoaderTest, FirstLaunchWithAnEmptyStoreGivesTheDefaults)
{
    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    EXPECT_TRUE(preferences.showDockIcon);
    EXPECT_TRUE(preferences.allowShaking);
    EXPECT_FALSE(preferences.resetTimerUponPosting);
    EXPECT_FALSE(ZRVelmoraPreferencesLoader::requiresAdminPassword());
    EXPECT_FALSE(ZRVelmoraPreferencesLoader::editingProject());
    EXPECT_TRUE(ZRVelmoraPreferencesLoader::tasks().isEmpty());
    // Missing settings are the normal state of a first launch, so nothing is reported.
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PreferencesLoaderTest, LegacyListMigratesInOrderAndIsWrittenOnlyAtSave)
{
    const QVariantList legacy{legacyProject("One", 1), legacyProject("Two", 2),
                              legacyProject("Three", 3)};
    writeSettings({{"Tasks", legacy}});

    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    EXPECT_EQ(preferences.library().namesOfTasks(), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(preferences.library().rootNode()->childCount(), 3);
    // Loading converts the list in memory only. A run that ends without a save leaves the store as
    // it found it.
    EXPECT_FALSE(storedValue(QVTaskDataDefaultsKey).isValid());

    ASSERT_TRUE(preferences.savePreferences());
    EXPECT_EQ(storedValue(QVUsesTreeModelDefaultsKey), QVariant(true));
    EXPECT_TRUE(storedValue(QVTaskDataDefaultsKey).isValid());
    EXPECT_EQ(storedValue("Tasks").toList().size(), 3); // left in the store

    // The next start reads the archive, not the legacy list.
    startAgain();
    // The store is reopened before the first sharedPreferences() of the new world, because that
    // call does the loading.
    velmora::SettingsStore::reopen();
    EXPECT_EQ(ZRVelmoraPreferencesLoader::sharedPreferences().library().namesOfTasks(),
              (QStringList{"One", "Two", "Three"}));
}

TEST_F(PreferencesLoaderTest, GeneralSettingsRoundTrip)
{
    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    preferences.allowShaking = false;
    preferences.resetTimerUponPosting = true;
    preferences.checkForUpdatesAtStart = true;
    ASSERT_TRUE(preferences.savePreferences());
    // The setting is stored the other way round: allowShaking = false becomes true under this key.
    // A store without the key therefore reads as shaking allowed, the default of a first launch.
    EXPECT_EQ(storedValue(QVShakingDisabledDefaultsKey), QVariant(true));
    EXPECT_EQ(storedValue(QVResetTimerUponPostingDefaultsKey), QVariant(true));

    startAgain();
    velmora::SettingsStore::reopen();
    ZRVelmoraPreferencesLoader& again = ZRVelmoraPreferencesLoader::sharedPreferences();
    EXPECT_FALSE(again.allowShaking);
    EXPECT_TRUE(again.resetTimerUponPosting);
    EXPECT_TRUE(again.checkForUpdatesAtStart);
}

TEST_F(PreferencesLoaderTest, UndecodableArchiveIsKeptAsideAndTheUserIsTold)
{
    // The store claims to use the tree model but its archive cannot be decoded. Loading must still
    // succeed, with an empty library and one alert.
    writeSettings({{QVUsesTreeModelDefaultsKey, true},
                   {QVTaskDataDefaultsKey, QByteArray("garbage, not an archive")}});

    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    EXPECT_TRUE(preferences.library().tasks().isEmpty());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText,
              QStringLiteral("Your project library could not be read."));

    // A copy of the file as it was sits beside it, holding the undecodable data.
    const QFileInfo settings(velmora::SettingsStore::filePath());
    const QStringList copies = settings.dir().entryList({settings.fileName() + "*undecodable*"});
    ASSERT_EQ(copies.size(), 1);
    // The copy is a complete settings file in the same format, so it can be opened like the
    // original and the archive bytes compared.
    QSettings copy(settings.dir().filePath(copies.first()), velmora::SettingsStore::plistFormat());
    EXPECT_EQ(copy.value(QVTaskDataDefaultsKey).toByteArray(),
              QByteArray("garbage, not an archive"));
}

// Only the exact text "1" turns the requirement on; a missing item or other text such as "yes"
// leaves it off.
TEST_F(PreferencesLoaderTest, AdministratorRequirementFollowsTheKeychainItem)
{
    const QString item = QString::fromLatin1(QVAdminRequirementKeychainItem);
    const struct
    {
        const char* stored; // nullptr: no item
        bool required;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        // A reading is kept for the life of a world, so each case needs a new one to have its item
        // read.
        startAgain();
        keychain.remove(item, item);
        if (c.stored)
            keychain.store(item, item, QString::fromLatin1(c.stored));
        EXPECT_EQ(ZRVelmoraPreferencesLoader::requiresAdminPassword(), c.required)
            << (c.stored ? c.stored : "<none>");
    }

    // The last reading that worked found "yes", which counts as off. An unreadable keychain then
    // leaves the requirement off, whereas after a reading of "1" it would keep the clock from
    // starting.
    startAgain();
    keychain.setUnavailable(QStringLiteral("no keychain"));
    EXPECT_EQ(ZRVelmoraPreferencesLoader::adminRequirement(),
              ZRVelmoraPreferencesLoader::AdminRequirement::NotRequired)
        << "never known to be on";
    keychain.setUnavailable(QString());

    startAgain();
    // The new world after this call proves that the value reached the keychain and was not just
    // remembered.
    ASSERT_TRUE(ZRVelmoraPreferencesLoader::setRequiresAdminPassword(true));
    startAgain(); // a new process reads the item again
    EXPECT_TRUE(ZRVelmoraPreferencesLoader::requiresAdminPassword());
}

// When no copy of an unreadable library can be kept, the stored one is the only one left:
// it is never written over, whatever is saved afterwards.
TEST_F(PreferencesLoaderTest, AnUnreadableLibraryThatCouldNotBeCopiedIsNeverWrittenOver)
{
    writeSettings({{QVUsesTreeModelDefaultsKey, true},
                   {QVTaskDataDefaultsKey, QByteArray("garbage, not an archive")},
                   {QVIdleTimeDefaultsKey, 3}});
    const QString folder = QFileInfo(velmora::SettingsStore::filePath()).absolutePath();
    // The folder must refuse new files before the loader first runs, since the copy is attempted
    // while loading. A result other than 0 also covers a chattr that is missing or not permitted,
    // and the test is then skipped.
    if (QProcess::execute("chattr", {"+i", folder}) != 0)
        GTEST_SKIP() << "chattr +i is not available on this file system";
    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    // Lifted before the first ASSERT, which would leave the test at once and the folder locked.
    // The save further down needs a writable folder too.
    QProcess::execute("chattr", {"-i", folder});
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().informativeText.contains("not saved"));
    EXPECT_TRUE(QDir(folder).entryList({"*undecodable*"}).isEmpty());

    // Both the library and a plain setting are changed, so the save has to hold back the one and
    // write the other, and still report success.
    preferences.library().addItemWithDictionary({{"name", "New"}});
    preferences.checkForUpdatesAtStart = true;
    ASSERT_TRUE(preferences.savePreferences());
    // Read through a separate QSettings object, to see what the file holds rather than what the
    // loader believes.
    QSettings onDisk(velmora::SettingsStore::filePath(), velmora::SettingsStore::plistFormat());
    EXPECT_EQ(onDisk.value(QVTaskDataDefaultsKey).toByteArray(),
              QByteArray("garbage, not an archive"));
    EXPECT_TRUE(onDisk.value(QVCheckForUpdatesAtStartDefaultsKey).toBool()) << "the rest is saved";
}

// Another program wrote a library of its own into the file after Velmora read it: the
// next save keeps that one beside the file before writing Velmora's own, and says so.
TEST_F(PreferencesLoaderTest, ALibraryWrittenElsewhereIsKeptBeforeOursGoesOverIt)
{
    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    preferences.library().addItemWithDictionary({{"name", "Ours"}});
    // This save sets the state that the loader knows as its own; a different archive found later
    // must come from elsewhere.
    ASSERT_TRUE(preferences.savePreferences());

    QVTaskLibrary theirs;
    theirs.rootNode()->appendChild(
        std::make_unique<QVTreeNode>(QVTaskNodeData::nodeDataWithDictionary({{"name", "Theirs"}})));
    const QByteArray theirArchive = QVTaskArchive::dataFromRootNode(*theirs.rootNode());
    // Written straight to the file, past the store, as another program would do it. Opening with
    // WriteOnly also empties the file, so nothing of our first save remains.
    QFile file(velmora::SettingsStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(velmora::PlistConversion::toXml(
        QVariantMap{{QVUsesTreeModelDefaultsKey, true}, {QVTaskDataDefaultsKey, theirArchive}}));
    // Closing flushes the buffered bytes, so the next save finds the whole foreign file on disk.
    file.close();

    preferences.library().addItemWithDictionary({{"name", "Ours too"}});
    ASSERT_TRUE(preferences.savePreferences());
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText,
              QStringLiteral("Another program changed your project library."));
    const QFileInfo settings(velmora::SettingsStore::filePath());
    const QStringList copies = settings.dir().entryList({settings.fileName() + "*elsewhere*"});
    ASSERT_EQ(copies.size(), 1);
    QSettings copy(settings.dir().filePath(copies.first()), velmora::SettingsStore::plistFormat());
    EXPECT_EQ(copy.value(QVTaskDataDefaultsKey).toByteArray(), theirArchive);

    // Our own saves afterwards are no news.
    preferences.library().addItemWithDictionary({{"name", "Third"}});
    // The previous save has become the known state. If the loader still compared with an older
    // one, it would take its own archive for a foreign one and alert again.
    ASSERT_TRUE(preferences.savePreferences());
    EXPECT_EQ(alerts.shown.size(), 1);
}

TEST_F(PreferencesLoaderTest, AFailedSaveIsReportedAndLeavesThePreviousFile)
{
    ZRVelmoraPreferencesLoader& preferences = ZRVelmoraPreferencesLoader::sharedPreferences();
    preferences.library().addItemWithDictionary({{"name", "Kept"}});
    // A good save first, so that there is a file the failed one could damage.
    ASSERT_TRUE(preferences.savePreferences());
    QFile file(velmora::SettingsStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // An immutable folder refuses new files and renames, even to root (who ignores
    // permission bits): the same as a read-only or full disk for the atomic write.
    const QString folder = QFileInfo(file).absolutePath();
    if (QProcess::execute("chattr", {"+i", folder}) != 0)
        GTEST_SKIP() << "chattr +i is not available on this file system";
    preferences.library().addItemWithDictionary({{"name", "Lost"}});
    QString error;
    // The result is kept in a variable so that the folder can be unlocked before anything is
    // checked.
    const bool saved = preferences.savePreferences(&error);
    QProcess::execute("chattr", {"-i", folder});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: neither "Lost" nor a half-written file may have taken the place of
    // the earlier one.
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
