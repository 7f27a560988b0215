/*
 * Tests the desktop entry that starts the app at login: writing it, reading back whether it counts
 * as on, removing it, and the preferences check box that does all this. The entry lives in the
 * config folder under the test's home, where the fixture can plant one, read it or make the folder
 * impossible to create. One test goes further and has the desktop's own tools check and launch the
 * entry, with a small script in the app's place that reports the path it was run by.
 */
#include "VelmoraTestEnvironment.h"

#include "ZRAutostart.h"
#include "ZRGeneralPreferencesPane.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

class AutostartTest : public VelmoraTestEnvironment
{
protected:
    // Worked out from the test's home and not asked of ZRAutostart, so the two can be compared.
    QString autostartFolder() const { return home.path() + QStringLiteral("/config/autostart"); }
    QString entryText() const
    {
        // A missing entry reads as empty text, which makes a check for a line fail instead of
        // stopping the test.
        QFile file(ZRAutostart::entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeEntry(const QByteArray& text) const
    {
        // Opening for writing empties an existing file, so an entry planted earlier is replaced
        // whole. A failed ASSERT in this helper marks the test as failed but returns only from the
        // helper.
        QDir().mkpath(autostartFolder());
        QFile file(ZRAutostart::entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A file where the autostart folder should be: nothing can be written below it.
    void blockAutostartFolder() const
    {
        // The parent has to exist before the blocking file can be created. Call this before
        // anything makes the autostart folder, because a folder cannot be opened as a file.
        QDir().mkpath(home.path() + QStringLiteral("/config"));
        QFile blocker(autostartFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
};

TEST_F(AutostartTest, TheEntryGoesIntoTheConfigHomesAutostartFolderAndComesOutAgain)
{
    EXPECT_EQ(ZRAutostart::entryPath(), autostartFolder() + "/io.velmora.Velmora.desktop");
    EXPECT_FALSE(ZRAutostart::isEnabled());

    QString why;
    ASSERT_TRUE(ZRAutostart::setEnabled(true, "/usr/bin/velmora", &why)) << why.toStdString();
    EXPECT_TRUE(ZRAutostart::isEnabled());
    const QString entry = entryText();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    // The line breaks on both sides pin the whole line, so a longer path or extra arguments would
    // not match.
    EXPECT_TRUE(entry.contains("\nExec=/usr/bin/velmora\n"));

    // Enabling while an entry exists must replace it, or the login would go on starting the
    // program from its old place.
    ASSERT_TRUE(ZRAutostart::setEnabled(true, "/opt/velmora/bin/velmora", &why));
    EXPECT_TRUE(entryText().contains("\nExec=/opt/velmora/bin/velmora\n")) << "rewritten";

    // Turning it off needs no program path; turning it on with an empty one is an error, as a
    // later test shows.
    ASSERT_TRUE(ZRAutostart::setEnabled(false, QString(), &why));
    EXPECT_FALSE(QFile::exists(ZRAutostart::entryPath()));
    EXPECT_FALSE(ZRAutostart::isEnabled());
    EXPECT_TRUE(ZRAutostart::setEnabled(false, QString(), &why)) << "nothing to remove is fine";
}

// An existing file is not enough: Hidden=true or X-GNOME-Autostart-enabled=false in the main group
// turns it off. A missing Type does not; the last four cases have none, and two of them still
// count as on.
TEST_F(AutostartTest, AnEntryTheDesktopWouldSkipCountsAsOff)
{
    const struct
    {
        const char* entry;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=velmora\n", true},
        {"[Desktop Entry]\nExec=velmora\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=velmora\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=velmora\nHidden=false\n", true},
        // Only the main group counts.
        {"[Desktop Entry]\nExec=velmora\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const auto& c : cases) {
        writeEntry(c.entry);
        EXPECT_EQ(ZRAutostart::isEnabled(), c.enabled) << c.entry;
    }
}

// The entry is read by the desktop, not by us: GLib's launcher (what GNOME's session
// uses) must run the very program named, whatever characters its path holds, and
// desktop-file-validate must accept the entry.
TEST_F(AutostartTest, TheDesktopsOwnLauncherRunsTheProgramWhateverItsPath)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString validate =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Without gio there is nothing to launch with, so the test is skipped. The validator is
    // optional, and its check is simply left out when it is not found.
    if (gio.isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";

    // Names with characters that mean something to a shell or in an Exec line: quoting, "$HOME" as
    // a variable, "%u" as a field code. An escape that is missing or doubled would lead to another
    // path.
    const QStringList folders{"plain",  "with space",     "quote\"d", "dollar$HOME", "back\\slash",
                              "tick`s", "semi;colon&amp", "paren(s)", "percent%u"};
    for (const QString& name : folders) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = home.path() + QStringLiteral("/programs/") + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + QStringLiteral("/velmora");
        const QString marker = home.path() + QStringLiteral("/ran");
        // A marker left by the previous name would end the wait below at once and be read as this
        // one's result.
        QFile::remove(marker);
        {
            // The inner block closes the script, so its text is fully written before anything
            // tries to run it.
            QFile script(program);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // Written aside and renamed, so the marker never exists half written.
            const QByteArray quoted = "'" + marker.toUtf8();
            // The prefix holds only the opening quote and the pieces after it close it. For a
            // marker /h/ran the script reads: echo "$0" > '/h/ran.part' && mv '/h/ran.part'
            // '/h/ran'. "$0" is the path the script was started by.
            script.write("#!/bin/sh\necho \"$0\" > " + quoted + ".part' && mv " + quoted +
                         ".part' " + quoted + "'\n");
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QString why;
        ASSERT_TRUE(ZRAutostart::setEnabled(true, program, &why)) << why.toStdString();

        if (!validate.isEmpty()) {
            QProcess check;
            check.start(validate, {ZRAutostart::entryPath()});
            ASSERT_TRUE(check.waitForFinished(10000));
            EXPECT_EQ(check.exitCode(), 0)
                << check.readAllStandardOutput().toStdString() << entryText().toStdString();
        }
        // GLib checks that the program exists without undoing the "%%" the format
        // asks for, so it refuses such an entry; desktop-file-validate accepts it.
        if (name.contains(QLatin1Char('%')))
            continue;
        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), ZRAutostart::entryPath()});
        ASSERT_TRUE(launch.waitForFinished(10000));
        ASSERT_EQ(launch.exitCode(), 0)
            << launch.readAllStandardError().toStdString() << entryText().toStdString();
        // gio may return before the program it launched has done its work, so the marker is polled
        // for, every 20 ms and for about 10 seconds at most.
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(marker) && waited.elapsed() < 10000)
            QThread::msleep(20);
        QFile ran(marker);
        ASSERT_TRUE(ran.open(QIODevice::ReadOnly)) << "the program did not run";
        // Trimmed because echo ends the path with a line break.
        EXPECT_EQ(QString::fromUtf8(ran.readAll()).trimmed(), program);
    }
}

TEST_F(AutostartTest, APathThatCannotGoIntoAnEntryOrAFolderThatCannotBeWrittenIsAnError)
{
    QString why;
    // A line break in the path would end the Exec line and let the rest count as a key of its own,
    // so the path is refused and no file appears.
    EXPECT_FALSE(ZRAutostart::setEnabled(true, "/usr/bin/velmora\nExec=evil", &why));
    EXPECT_FALSE(QFile::exists(ZRAutostart::entryPath()));
    EXPECT_FALSE(ZRAutostart::setEnabled(true, QString(), &why));

    // Possible at this point because the refused calls above have not created the folder.
    blockAutostartFolder();
    // Emptied so that the text checked below can only come from the call that follows.
    why.clear();
    EXPECT_FALSE(ZRAutostart::setEnabled(true, "/usr/bin/velmora", &why));
    EXPECT_TRUE(why.contains(autostartFolder())) << why.toStdString();
}

TEST_F(AutostartTest, TheGeneralPanesCheckboxAddsAndRemovesTheEntry)
{
    // Planted before the pane is built, which is when the box takes its state from the entry.
    writeEntry("[Desktop Entry]\nType=Application\nExec=velmora\n");
    ZRGeneralPreferencesPane pane(ZRVelmoraPreferencesLoader::sharedPreferences(), {});
    QCheckBox* box = pane.startAtLogin();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked()) << "shows the entry that is there";

    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(QFile::exists(ZRAutostart::entryPath()));

    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(ZRAutostart::isEnabled());
    // Compared through execLine because the test program's own path may need escaping, depending
    // on where it was built.
    EXPECT_TRUE(entryText().contains(
        "\nExec=" + ZRAutostart::execLine(QCoreApplication::applicationFilePath()) + "\n"));
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(AutostartTest, WhenTheEntryCannotBeWrittenTheCheckboxGoesBackAndTheUserIsTold)
{
    blockAutostartFolder();
    ZRGeneralPreferencesPane pane(ZRVelmoraPreferencesLoader::sharedPreferences(), {});
    QCheckBox* box = pane.startAtLogin();
    ASSERT_FALSE(box->isChecked());

    box->click();
    // The click itself turns the box on; it is off again because the failed write put it back.
    EXPECT_FALSE(box->isChecked());
    // One alert exactly: setting the box back must not report a second time.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().messageText, "Velmora could not be set to start at login.");
    EXPECT_TRUE(alerts.shown.first().informativeText.contains(autostartFolder()));
}

} // namespace
