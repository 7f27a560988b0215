/*
 * Runs SettingsStore against a real file in a temporary home and checks what lands on disk. Tests
 * set values through defaults(), call synchronize() and read the file's bytes with
 * PlistConversion, which keeps the check apart from what QSettings holds in memory. Others put
 * foreign, damaged or changed files in place and check that the store reads them or moves them
 * aside intact. The environment and the store are shared by the whole process, so the fixture sets
 * HOME and XDG_CONFIG_HOME and reopens the store for each test.
 */
#include "SettingsStore.h"
#include "FilePermissionsEnforced.h"
#include "PlistConversion.h"
#include "PlistValueCases.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray fixture(const char* name)
{
    return readAll(QStringLiteral(VELMORA_PLATFORM_FIXTURES "/") + QLatin1String(name));
}

// Each test has its own home and config folder.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_home.isValid());
        qputenv("HOME", _home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QString(_home.path() + "/config").toUtf8());
        // Comes after the environment is set, since the store takes its path from there.
        SettingsStore::reopen();
    }

    void TearDown() override
    {
        // Runs while _home still exists, as members are destroyed after TearDown.
        SettingsStore::reopen();
        // A test that stops early may leave the folder read-only, and QTemporaryDir could then not
        // delete what is in it.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Spelled out instead of asking SettingsStore::filePath(), so that a wrong location there
    // shows up as a failure.
    QString folder() const { return _home.path() + "/config/Velmora"; }
    QString file() const { return folder() + "/Velmora.plist"; }
    QStringList filesInFolder() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir _home;
};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughTheFile)
{
    const std::vector<TypedCase> cases = typedCases();
    for (const TypedCase& c : cases)
        SettingsStore::defaults().setValue(QLatin1String(c.name), c.stored);
    QString error;
    ASSERT_TRUE(SettingsStore::synchronize(&error)) << error.toStdString();
    EXPECT_TRUE(readAll(file()).startsWith("<?xml")) << "written as XML";

    // QSettings keeps what it wrote in memory for the same path, so read a copy.
    const QString copyHome = _home.path() + "/copy";
    ASSERT_TRUE(writeAll(copyHome + "/Velmora/Velmora.plist", readAll(file())));
    // With the new folder in the environment, defaults() opens the copy at its next call.
    qputenv("XDG_CONFIG_HOME", copyHome.toUtf8());
    QSettings& store = SettingsStore::defaults();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = store.value(QLatin1String(c.name));
        // A fraction is lost in XML, so 23:59:59.250 must come back as 23:59:59.000. Taking whole
        // seconds times 1000 gives that expected number.
        if (c.exactInXml)
            expectSame(back, c.expected, QLatin1String(c.name));
        else // XML holds whole seconds
            EXPECT_EQ(back.toDateTime().toMSecsSinceEpoch(),
                      c.expected.toDateTime().toSecsSinceEpoch() * 1000);
    }
}

// The same preferences as another platform writes them, as XML and as binary (the latter
// by an independent writer, see fixtures/README.md).
class ForeignPreferencesTest : public SettingsStoreTest,
                               public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ForeignPreferencesTest, AreReadWithTheirTypesAndSurviveASave)
{
    // In place before defaults() is first called, so the store opens with it.
    ASSERT_TRUE(writeAll(file(), fixture(GetParam())));

    const QVariantMap account{
        {"enabled", true}, {"id", qulonglong(17)}, {"name", QStringLiteral("Zoë Ångström")}};
    const QVariantMap expected{
        {"NSWindow Frame Main", QStringLiteral("120 80 640 480 0 0 1440 877 ")},
        {"accounts", QVariantList{account, QVariantMap{{"enabled", false},
                                                       {"id", qulonglong(18)},
                                                       {"name", QStringLiteral("second")}}}},
        {"blob", QByteArray("\x00\x01\xfe\xff", 4)},
        {"counterMax", std::numeric_limits<qulonglong>::max()},
        {"farFuture", utc("4001-01-01T00:00:00Z")},
        {"idleMinutes", qulonglong(10)},
        {"lastLaunch", utc("2023-05-04T10:20:30Z")},
        {"lastSyncTime", qulonglong(5000000000)},
        {"oldDate", utc("1999-12-31T23:00:00Z")},
        {"showInDock", true},
        {"tags", QVariantList{QStringLiteral("a & b"), QStringLiteral("<c>")}},
        {"timeOffset", qlonglong(-5)},
        {"zoom", 1.25},
    };
    const auto expectStoreHolds = [&expected] {
        QSettings& store = SettingsStore::defaults();
        // Counting the keys catches extra ones too. "added" is allowed for because the lambda runs
        // both before and after that key is saved.
        EXPECT_EQ(store.allKeys().size(), expected.size() + (store.contains("added") ? 1 : 0));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            expectSame(store.value(it.key()), it.value(), it.key());
    };

    expectStoreHolds();
    EXPECT_TRUE(SettingsStore::lastSetAsideFile().isEmpty());

    // Saving one change keeps everything else as it was.
    SettingsStore::defaults().setValue("added", true);
    ASSERT_TRUE(SettingsStore::synchronize());
    SettingsStore::reopen();
    expectStoreHolds();
    EXPECT_EQ(SettingsStore::defaults().value("added"), QVariant(true));
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, ForeignPreferencesTest,
                         ::testing::Values("other-platform-preferences.xml",
                                           "other-platform-preferences.bplist"));

TEST_F(SettingsStoreTest, WhatIsPendingIsWrittenWhenTheProcessExits)
{
    SettingsStore::defaults().setValue("written at exit", 5);
    // The child gets a copy of the store with the value still pending, and its exit is what must
    // write it, while the parent carries on as the test runner.
    const pid_t child = fork();
    if (child == 0)
        std::exit(0); // the exit handlers run as at the end of the application
    int status = 0;
    // Waits until the child is gone, so its write is over when the file is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    // Read from the file, because the parent's own store has the value in memory whether or not
    // the child saved it.
    const std::optional<QVariant> saved = PlistConversion::variantFromBytes(readAll(file()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->toMap().value("written at exit"), QVariant(qulonglong(5)));
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesThePreviousFileAndIsRetried)
{
    QSettings& store = SettingsStore::defaults(); // held across the failure on purpose
    store.setValue("a", 1);
    store.setValue("gone", 1);
    ASSERT_TRUE(SettingsStore::synchronize());
    const QByteArray before = readAll(file());

    // Without write permission on the folder, no file can be created, renamed or removed in it,
    // though the old one stays readable.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    store.setValue("a", 2);
    store.setValue("b", QStringLiteral("new"));
    store.remove("gone");
    {
        // The block ends this object's life before the folder is made writable again.
        FilePermissionsEnforced asUser;
        QString error;
        EXPECT_FALSE(SettingsStore::synchronize(&error));
        EXPECT_TRUE(error.contains(file())) << error.toStdString();
    }
    EXPECT_EQ(readAll(file()), before);
    EXPECT_EQ(filesInFolder(), QStringList{"Velmora.plist"}) << "no partial file left behind";

    ASSERT_TRUE(
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // One more change after the failure. The saved map must show it together with the two values
    // and the removal that the failed attempt could not write.
    store.setValue("c", 3);
    QString error;
    ASSERT_TRUE(SettingsStore::synchronize(&error)) << error.toStdString();
    const QVariantMap saved = PlistConversion::variantFromBytes(readAll(file()))->toMap();
    EXPECT_EQ(saved, (QVariantMap{{"a", qulonglong(2)}, {"b", "new"}, {"c", qulonglong(3)}}));
}

// After a failed save, the store starts afresh from the file and puts its own changes
// on top; what another writer (such as `velmora defaults write`) changed meanwhile stays.
TEST_F(SettingsStoreTest, RecoveringFromAFailedSaveKeepsAnotherWritersChanges)
{
    QSettings& store = SettingsStore::defaults();
    // Three keys for three outcomes: "mine" is changed here later, "common" is changed by the
    // other writer, and "theirsToRemove" is removed by it.
    store.setValue("mine", 1);
    store.setValue("common", QStringLiteral("as first saved"));
    store.setValue("theirsToRemove", true);
    ASSERT_TRUE(SettingsStore::synchronize());

    store.setValue("link", QUrl("https://example.com")); // the file cannot hold it
    ASSERT_FALSE(SettingsStore::synchronize());

    // Another process rewrites the file meanwhile.
    QVariantMap theirs = PlistConversion::variantFromBytes(readAll(file()))->toMap();
    theirs.insert("theirs", QStringLiteral("added by them"));
    theirs.insert("common", QStringLiteral("changed by them"));
    theirs.remove("theirsToRemove");
    ASSERT_TRUE(writeAll(file() + ".new", PlistConversion::toXml(theirs)));
    // QFile::rename does not replace an existing file, so the old one has to go first. The result
    // is a new file under the old name, not an edit in place.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QFile::rename(file() + ".new", file()));

    store.setValue("link", QStringLiteral("https://example.com"));
    store.setValue("mine", 2);
    QString error;
    ASSERT_TRUE(SettingsStore::synchronize(&error)) << error.toStdString();
    const QVariantMap saved = PlistConversion::variantFromBytes(readAll(file()))->toMap();
    // Of our keys, "mine" and "link" changed since the last good save, so just these go on top.
    // "common" keeps their text and "theirsToRemove" stays gone, although our store once held
    // both.
    EXPECT_EQ(saved, (QVariantMap{{"mine", qulonglong(2)},
                                  {"link", "https://example.com"},
                                  {"theirs", "added by them"},
                                  {"common", "changed by them"}}));
}

TEST_F(SettingsStoreTest, AValueTheFileCannotHoldFailsTheWriteAndNamesTheKey)
{
    SettingsStore::defaults().setValue("kept", true);
    ASSERT_TRUE(SettingsStore::synchronize());
    const QByteArray before = readAll(file());

    SettingsStore::defaults().setValue("link", QUrl("https://example.com"));
    QString error;
    EXPECT_FALSE(SettingsStore::synchronize(&error));
    EXPECT_TRUE(error.contains("link")) << error.toStdString();
    // One unsuitable value stops the whole write: the file keeps its former bytes instead of being
    // saved without "link".
    EXPECT_EQ(readAll(file()), before);

    SettingsStore::defaults().setValue("link", QStringLiteral("https://example.com"));
    EXPECT_TRUE(SettingsStore::synchronize(&error)) << error.toStdString();
}

TEST_F(SettingsStoreTest, UnreadableFilesAreSetAsideBeforeTheStoreOpens)
{
    const QByteArray binary = PlistConversion::toBinary(QVariantMap{{"a", QByteArray(40, 'x')}});
    // "truncatedBinary" lacks its last 10 bytes, which leaves the 32-byte trailer incomplete.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text", QByteArray("name = value\n")},
        {"truncatedBinary", binary.left(binary.size() - 10)},
        {"brokenXml", QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>")},
        {"arrayAtTheTop", QByteArray("<plist version=\"1.0\"><array><true/></array></plist>")},
        // Made to break readers: a key holding U+0000, and shared arrays that make 2^32
        // values when copied out.
        {"keyWithNul", fixture("dictionary-key-with-nul.bplist")},
        {"sharedArrays", fixture("shared-arrays-2-to-the-32.bplist")},
        // Readable, but never to be saved again: the file is written as XML.
        {"textXmlCannotCarry",
         PlistConversion::toBinary(QVariantMap{{"a", QString::fromUtf8("x\0y", 3)}})},
    };
    // The name ends in 8 digits, 6 digits and perhaps a counter, which is needed when several
    // cases fall within the same second.
    const QRegularExpression asideName(
        QStringLiteral("/Velmora\\.plist\\.unreadable-\\d{8}-\\d{6}(-\\d+)?$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::reopen();
        ASSERT_TRUE(writeAll(file(), c.bytes));

        // Opening the store is what moves the file aside, so this call must come before
        // lastSetAsideFile().
        QSettings& store = SettingsStore::defaults();
        const QString aside = SettingsStore::lastSetAsideFile();
        EXPECT_TRUE(asideName.match(aside).hasMatch()) << aside.toStdString();
        EXPECT_EQ(readAll(aside), c.bytes);
        EXPECT_TRUE(store.allKeys().isEmpty());

        store.setValue("fresh", 1);
        ASSERT_TRUE(SettingsStore::synchronize());
        EXPECT_EQ(readAll(aside), c.bytes) << "the user's file is never written over";
        EXPECT_TRUE(PlistConversion::variantFromBytes(readAll(file())));
    }
    // The files pile up in one folder: 7 cases leave 7 of them plus the current Velmora.plist, 8
    // in all. A lower number would mean that one had replaced another.
    EXPECT_EQ(filesInFolder().size(), 1 + std::size(cases)) << "one set-aside file per case";
}

TEST_F(SettingsStoreTest, ReadableAndEmptyFilesStayWhereTheyAre)
{
    // An empty answer means that nothing was moved. A file of zero bytes is left alone as well,
    // unlike one with unreadable content.
    EXPECT_TRUE(SettingsStore::setAsideUnreadableFile().isEmpty()) << "no file at all";
    ASSERT_TRUE(writeAll(file(), QByteArray()));
    EXPECT_TRUE(SettingsStore::setAsideUnreadableFile().isEmpty());
    ASSERT_TRUE(writeAll(file(), fixture("other-platform-preferences.bplist")));
    EXPECT_TRUE(SettingsStore::setAsideUnreadableFile().isEmpty());
    EXPECT_EQ(filesInFolder(), QStringList{"Velmora.plist"});
}

TEST_F(SettingsStoreTest, AFileDamagedWhileOpenIsSetAsideNotWrittenOver)
{
    const struct
    {
        const char* name;
        void (*write)();
    } ways[] = {
        {"synchronize", [] { EXPECT_TRUE(SettingsStore::synchronize()); }},
        // QSettings' own writes (event loop, destructor) go through the format alone.
        {"QSettings::sync", [] { SettingsStore::defaults().sync(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        SettingsStore::reopen();
        SettingsStore::defaults().setValue("a", 1);
        // A good save first, so the store is already open on a valid file when the damage is done.
        ASSERT_TRUE(SettingsStore::synchronize());

        // The text differs per way, so a path left over from the first pass cannot satisfy the
        // second.
        const QByteArray damaged = QByteArray("another program wrote this: ") + way.name;
        ASSERT_TRUE(writeAll(file(), damaged));
        // The pending change gives the write something to do.
        SettingsStore::defaults().setValue("b", 2);
        way.write();

        const QString aside = SettingsStore::lastSetAsideFile();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_EQ(readAll(aside), damaged);
        const QVariantMap saved = PlistConversion::variantFromBytes(readAll(file()))->toMap();
        EXPECT_EQ(saved.value("b"), QVariant(qulonglong(2)));
    }
}

TEST_F(SettingsStoreTest, SetAsideFilesNeverReplaceEachOther)
{
    ASSERT_TRUE(writeAll(file(), "first"));
    // Both moves can happen within one second, where the time in the name alone would be the same.
    // The contents show that the second move did not overwrite the first file.
    const QString first = SettingsStore::setAsideUnreadableFile();
    ASSERT_TRUE(writeAll(file(), "second"));
    const QString second = SettingsStore::setAsideUnreadableFile();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(readAll(first), "first");
    EXPECT_EQ(readAll(second), "second");
}

TEST_F(SettingsStoreTest, KeepCopyCopiesTheFileBesideItself)
{
    EXPECT_TRUE(SettingsStore::keepCopy("before-upgrade").isEmpty()) << "nothing to copy yet";

    SettingsStore::defaults().setValue("a", 1);
    ASSERT_TRUE(SettingsStore::synchronize());
    // The space and the slashes in the label become hyphens while the dots stay:
    // "before-upgrade-..-2". Left as they were, the slashes would turn the name into a path
    // through other folders.
    const QString copy = SettingsStore::keepCopy("before upgrade/../2");
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("/Velmora\\.plist\\.before-upgrade-\\.\\.-2-\\d{8}-\\d{6}$"))
                    .match(copy)
                    .hasMatch())
        << copy.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), folder());
    EXPECT_EQ(readAll(copy), readAll(file()));
    // The second request may fall within the same second, when the time stamp alone would not tell
    // the copies apart.
    EXPECT_NE(SettingsStore::keepCopy("before upgrade/../2"), copy) << "a second copy is kept too";
}

TEST_F(SettingsStoreTest, TheFileFollowsTheConfigFolderAtEveryCall)
{
    const QString other = _home.path() + "/elsewhere";
    SettingsStore::defaults().setValue("first", 1);
    ASSERT_TRUE(SettingsStore::synchronize());

    qputenv("XDG_CONFIG_HOME", other.toUtf8());
    EXPECT_EQ(SettingsStore::filePath(), other + "/Velmora/Velmora.plist");
    // The new folder has no file yet, and values of the first one must not show through.
    EXPECT_FALSE(SettingsStore::defaults().contains("first"));
    SettingsStore::defaults().setValue("second", 2);
    ASSERT_TRUE(SettingsStore::synchronize());
    EXPECT_TRUE(QFileInfo::exists(other + "/Velmora/Velmora.plist"));

    // The XDG rules accept absolute paths only, so a relative one counts as unset and .config
    // under HOME is used.
    qputenv("XDG_CONFIG_HOME", "relative/is/ignored");
    EXPECT_EQ(SettingsStore::filePath(), _home.path() + "/.config/Velmora/Velmora.plist");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::filePath(), _home.path() + "/.config/Velmora/Velmora.plist");

    qputenv("XDG_CONFIG_HOME", QString(_home.path() + "/config").toUtf8());
    // Back in the first folder, each value is found just in the file it was saved to.
    EXPECT_TRUE(SettingsStore::defaults().contains("first"));
    EXPECT_FALSE(SettingsStore::defaults().contains("second"));
}

} // namespace
