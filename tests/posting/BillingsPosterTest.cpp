/*
 * Exercises the Billings post from the settings to the finished export, then the plug-in's setup
 * view. Most tests name a recording script through useImportCommand, may set the clock with
 * ZRHeartbeat, post a setup, and read what the script noted with program.seen. The helpers build
 * on one another: exported parses the recorded contents, record takes its first object and
 * timeEntry that object's first time entry. The script and the clock must be in place before the
 * post, since the post is what reads them.
 */
#include "PosterFixture.h"
#include "RecordingProgram.h"

#include "PlistConversion.h"
#include "ZRHeartbeat.h"

#include <QDateTime>

#include <memory>

// The Billings plug-in hands the time to a program the user set under
// "BillingsImportCommand" (there is no Billings on this system): a real script that keeps
// what it was given, read back here with the property-list reader.
class BillingsPosterTest : public PosterFixture
{
protected:
    BillingsPosterTest() : PosterFixture("Billings", VELMORA_BILLINGS_PLUGIN) {}
    void SetUp() override
    {
        PosterFixture::SetUp();
        // Comes after the base SetUp because the folder is placed below home. The tests later
        // expect it to be empty again once a post has returned.
        runtime = std::make_unique<ScratchRuntimeFolder>(home.filePath(QStringLiteral("runtime")));
    }
    void TearDown() override
    {
        // Released before the base TearDown, the reverse of SetUp, so that the inner folder goes
        // while the fixture around it still stands.
        runtime.reset();
        PosterFixture::TearDown();
    }

    static QVariantMap setup()
    {
        // The values carry what could be damaged on the way: quotes and an ampersand for the XML,
        // text shaped like a tag, a dash outside ASCII, and the placeholder twice so that
        // replacing just the first is noticed.
        return {{QStringLiteral("type"), QStringLiteral("Billings")},
                {QStringLiteral("name"), QStringLiteral("Design \"v2\" & 'more'")},
                {QStringLiteral("title"), QStringLiteral("Worked %@ <on> it, %@")},
                {QStringLiteral("projectName"), QStringLiteral("Orbit Ltd. — Web site")}};
    }
    void useImportCommand(const QByteArray& body = "exit 0")
    {
        // The space and the quotes in the path make the post fail if the setting is split into
        // words or handed to a shell unquoted.
        const QString path =
            program.write(home.filePath(QStringLiteral("my tools/import \"bex\".sh")), body);
        writeSettings({{QStringLiteral("BillingsImportCommand"), path}});
    }
    // The export the program was given, read back.
    QVariantMap exported() const
    {
        // Contents that cannot be read as a property list give an empty map, so a test then fails
        // on a missing value instead of dereferencing an empty optional.
        const std::optional<QVariant> read =
            velmora::PlistConversion::variantFromBytes(program.seen("contents"));
        return read ? read->toMap() : QVariantMap();
    }
    static QVariantMap record(const QVariantMap& exported)
    {
        // QList::value gives an invalid QVariant when the list is empty, which becomes an empty
        // map; a missing record therefore needs no check here.
        return exported.value(QStringLiteral("objects")).toList().value(0).toMap();
    }
    static QVariantMap timeEntry(const QVariantMap& exported)
    {
        return record(exported).value(QStringLiteral("timeEntries")).toList().value(0).toMap();
    }

    std::unique_ptr<ScratchRuntimeFolder> runtime;
    // Initialised while the fixture is constructed, so home must already be usable then, before
    // SetUp has run.
    RecordingProgram program{home.filePath(QStringLiteral("seen"))};
};

TEST_F(BillingsPosterTest, TheCommandGetsTheExportAsItsOneArgument)
{
    useImportCommand();
    ZRHeartbeat::setCurrentTime(5400);
    // XML property lists keep dates in whole seconds, so the end time can read slightly earlier
    // than the moment it was taken. One second of room on either side absorbs that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    EXPECT_TRUE(plugin->postWithDictionary(setup()));
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    // One argument, although the command's own path has a space in it.
    EXPECT_EQ(program.seen("count"), "1");
    EXPECT_TRUE(program.seen("contents").startsWith("<?xml"));
    const QVariantMap exportedRecord = record(exported());
    EXPECT_EQ(exportedRecord.value(QStringLiteral("name")),
              QStringLiteral("Design \"v2\" & 'more'"));
    EXPECT_EQ(exportedRecord.value(QStringLiteral("project.name")),
              QStringLiteral("Orbit Ltd. — Web site"));
    // 5400 seconds are 1 hour 30 minutes, so both placeholders become 01:30:00, and the angle
    // brackets survive escaping and reading back.
    EXPECT_EQ(exportedRecord.value(QStringLiteral("comment")),
              QStringLiteral("Worked 01:30:00 <on> it, 01:30:00"));
    // The rest of the template passes through.
    EXPECT_EQ(exported().value(QStringLiteral("version")), QVariant(qulonglong(1)));

    const QDateTime start =
        timeEntry(exported()).value(QStringLiteral("startDateTime")).toDateTime();
    const QDateTime end = timeEntry(exported()).value(QStringLiteral("endDateTime")).toDateTime();
    // The end is about the moment of the post, and the start lies the clock's seconds before it.
    EXPECT_EQ(start.secsTo(end), 5400);
    EXPECT_GE(end, before);
    EXPECT_LE(end, after);
    EXPECT_EQ(end.timeSpec(), Qt::UTC);
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(BillingsPosterTest, TheExportLivesInAPrivateFolderOnlyDuringThePost)
{
    const QString sharedPath = QStringLiteral("/tmp/VelmoraExport.bex");
    // A file of that name may already lie there from something else, so the test compares before
    // and after rather than demanding that there is none.
    const bool sharedExisted = QFileInfo::exists(sharedPath);
    // Runs once with a command that succeeds and once with one that fails, since the export has to
    // be removed in both cases.
    for (const QByteArray& body : {QByteArray("exit 0"), QByteArray("exit 1")}) {
        useImportCommand(body);
        // Drops the notes of the previous round; otherwise a script that did not run would leave
        // the old path to be checked again.
        program.forget();
        EXPECT_EQ(plugin->postWithDictionary(setup()), body == "exit 0") << body.constData();
        const QString file = QString::fromLocal8Bit(program.seen("path"));
        EXPECT_TRUE(file.startsWith(runtime->path() + u'/')) << file.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral("/VelmoraExport.bex")));
        // Mode 700 gives the owner full access and the group and others none.
        EXPECT_EQ(program.seen("mode"), "700\n");
        EXPECT_FALSE(QFileInfo::exists(file));
        // The folder made for the export has to go too, not just the file in it.
        EXPECT_TRUE(runtime->entries().isEmpty());
    }
    EXPECT_EQ(QFileInfo::exists(sharedPath), sharedExisted); // nothing in the shared folder
}

TEST_F(BillingsPosterTest, AFailingCommandFailsThePostAndIsLogged)
{
    enableLogging();
    // The script's error output and its exit status must both end up in the log, while no alert is
    // shown.
    useImportCommand("echo 'Billings refused the file' >&2; exit 2");
    EXPECT_FALSE(plugin->postWithDictionary(setup()));
    const QString log = loggedLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("QVBillingsPoster: The import failed: ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("exited with status 2: Billings refused the file")));
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_TRUE(runtime->entries().isEmpty());
}

TEST_F(BillingsPosterTest, WithoutACommandThePostFailsNamingTheSetting)
{
    // The null string stands for a setting never written and has to come first, because the next
    // round writes one. The blank string must count as no command as well.
    for (const QString& command : {QString(), QStringLiteral("   ")}) {
        if (!command.isNull())
            writeSettings({{QStringLiteral("BillingsImportCommand"), command}});
        alerts.shown.clear();
        EXPECT_FALSE(plugin->postWithDictionary(setup()));
        // Stops the test here if there is no alert, as first() may not be called on an empty list.
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.first().messageText,
                  QStringLiteral("No command is set to import the time into Billings."));
        EXPECT_TRUE(alerts.shown.first().informativeText.contains(
            QStringLiteral("\"BillingsImportCommand\"")));
        EXPECT_TRUE(program.seen("count").isEmpty()); // nothing ran
        EXPECT_TRUE(runtime->entries().isEmpty());
    }
}

TEST_F(BillingsPosterTest, ExportsTheClocksSecondsAsStartAndEnd)
{
    useImportCommand();
    // Zero gives equal start and end times, and 360000 seconds are 100 hours, which must not wrap
    // at a day.
    for (const quint64 seconds : {quint64(0), quint64(1), quint64(360000)}) {
        ZRHeartbeat::setCurrentTime(seconds);
        QVariantMap plain = setup();
        // Without a placeholder the comment stays the same whatever the clock says.
        plain.insert(QStringLiteral("title"), QStringLiteral("no placeholder"));
        EXPECT_TRUE(plugin->postWithDictionary(plain)); // the same export name each time
        const QVariantMap entry = timeEntry(exported());
        EXPECT_EQ(entry.value(QStringLiteral("startDateTime"))
                      .toDateTime()
                      .secsTo(entry.value(QStringLiteral("endDateTime")).toDateTime()),
                  qint64(seconds));
        EXPECT_EQ(record(exported()).value(QStringLiteral("comment")),
                  QStringLiteral("no placeholder"));
    }
}

TEST_F(BillingsPosterTest, TheViewLoadsSavesClearsAndValidatesItsThreeFields)
{
    plugin->clearView(); // before the view exists: nothing
    plugin->setupView();
    plugin->loadFromDictionary(setup());
    EXPECT_EQ(field("_postNameField")->text(), QStringLiteral("Design \"v2\" & 'more'"));
    EXPECT_EQ(field("_postCommentField")->text(), QStringLiteral("Worked %@ <on> it, %@"));
    EXPECT_EQ(field("_projectNameField")->text(), QStringLiteral("Orbit Ltd. — Web site"));
    EXPECT_EQ(plugin->mutableDictionaryWithCurrentSetup(), setup());
    EXPECT_TRUE(plugin->validateDataConsistency());
    for (const char* name : {"_postNameField", "_postCommentField", "_projectNameField"}) {
        // Loads the full setup again so that the field cleared next is the only empty one, and
        // each field is shown to be required by itself.
        plugin->loadFromDictionary(setup());
        field(name)->clear();
        EXPECT_FALSE(plugin->validateDataConsistency()) << name;
    }
    plugin->clearView();
    for (const char* name : {"_postNameField", "_postCommentField", "_projectNameField"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_EQ(keyring.writeCount(), 0); // no secret
}
