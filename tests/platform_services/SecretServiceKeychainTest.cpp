// The Secret Service keychain against a real GNOME Keyring: where items go, items of
// other programs, a locked keyring, and no keyring at all.
#include "SecretServiceKeychain.h"
#include "KeychainTestPrinters.h"
#include "PrivateBus.h"
#include "SecretServiceInspector.h"
#include "WaitUntil.h"
#include "XvfbDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using velmora::Keychain;

namespace {

constexpr int processTimeoutMs = 30000;

QString testItemName(const char* suffix)
{
    return QStringLiteral("QVVL%1.%2")
        .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()),
             QString::fromUtf8(suffix));
}

TEST(SecretServiceKeychain, AddsToTheDefaultCollectionWithAReadableLabel)
{
    velmora::SecretServiceKeychain keychain;
    const QString item = testItemName("ann@orbit");
    ASSERT_EQ(keychain.store(item, "ann", "pa55"), Keychain::Status::Ok);

    const auto items = SecretServiceInspector::items(item, "ann");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].label, QStringLiteral("Velmora: %1 (ann)").arg(item));
    EXPECT_EQ(items[0].collectionPath, SecretServiceInspector::defaultCollectionPath());
    EXPECT_EQ(items[0].schemaName, "io.velmora.Velmora.Password");
    EXPECT_EQ(items[0].secret, "pa55");
}

// Items written by secret-tool carry another schema name; they are ours all the same.
TEST(SecretServiceKeychain, FindsAndUpdatesItemsOfOtherPrograms)
{
    const QString item = testItemName("ann@orbit");
    QProcess secretTool;
    secretTool.start("secret-tool",
                     {"store", "--label=from secret-tool", "service", item, "account", "ann"});
    ASSERT_TRUE(secretTool.waitForStarted()) << "secret-tool (Debian package libsecret-tools)";
    secretTool.write(QStringLiteral("grüße").toUtf8());
    secretTool.closeWriteChannel();
    ASSERT_TRUE(secretTool.waitForFinished(processTimeoutMs));
    ASSERT_EQ(secretTool.exitCode(), 0) << secretTool.readAllStandardError().toStdString();

    velmora::SecretServiceKeychain keychain;
    const Keychain::Lookup found = keychain.find(item, "ann");
    EXPECT_EQ(found.status, Keychain::Status::Ok) << found.error.toStdString();
    EXPECT_EQ(found.password, QStringLiteral("grüße"));

    ASSERT_EQ(keychain.store(item, "ann", "new"), Keychain::Status::Ok);
    const auto items = SecretServiceInspector::items(item, "ann");
    ASSERT_EQ(items.size(), 1) << "the existing item is updated, not joined by a second";
    EXPECT_EQ(items[0].label, "from secret-tool");
    EXPECT_EQ(items[0].secret, "new");
}

// Nothing is lost while the keyring is locked, and nothing is said to work.
TEST(SecretServiceKeychain, LockedKeyringIsUnavailable)
{
    velmora::SecretServiceKeychain keychain;
    const QString item = testItemName("ann@orbit");
    ASSERT_EQ(keychain.store(item, "ann", "kept"), Keychain::Status::Ok);
    SecretServiceInspector::lockDefaultCollection();

    // The unlock prompt cannot show here (no display), as when the user dismisses it.
    const Keychain::Lookup found = keychain.find(item, "ann");
    EXPECT_EQ(found.status, Keychain::Status::Unavailable);
    EXPECT_TRUE(found.password.isEmpty());
    EXPECT_TRUE(found.error.contains("locked")) << found.error.toStdString();
    QString storeError, newItemError, removeError;
    EXPECT_EQ(keychain.store(item, "ann", "changed", &storeError), Keychain::Status::Unavailable);
    EXPECT_TRUE(storeError.contains("locked")) << storeError.toStdString();
    EXPECT_EQ(keychain.store(testItemName("new@orbit"), "new", "x", &newItemError),
              Keychain::Status::Unavailable);
    EXPECT_TRUE(newItemError.contains("locked")) << newItemError.toStdString();
    EXPECT_EQ(keychain.remove(item, "ann", &removeError), Keychain::Status::Unavailable);
    EXPECT_TRUE(removeError.contains("locked")) << removeError.toStdString();

    SecretServiceInspector::unlockDefaultCollection(qgetenv("VELMORA_TEST_KEYRING_PASSWORD"));
    EXPECT_EQ(keychain.find(item, "ann").password, "kept");
    EXPECT_EQ(keychain.find(testItemName("new@orbit"), "new").status, Keychain::Status::NotFound);
}

// Points the programs the session bus starts (the keyring's prompter among them) at an
// X display while it lives; then at none again, so that later prompts fail at once.
class ActivationDisplay
{
public:
    explicit ActivationDisplay(const QString& display) { _set = update(display); }
    ~ActivationDisplay() { update(QString()); }
    bool isSet() const { return _set; }

private:
    static bool update(const QString& display)
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "UpdateActivationEnvironment");
        call << QVariant::fromValue(QMap<QString, QString>{{"DISPLAY", display}});
        return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
    }
    bool _set = false;
};

// With a display the keyring asks for its password in a window of its own: the lookup
// waits for it, and goes on with the password once the keyring is unlocked there.
TEST(SecretServiceKeychain, LockedKeyringIsUnlockedThroughItsPrompt)
{
    if (!XvfbDisplay::isInstalled())
        GTEST_SKIP() << "Xvfb is missing (Debian package xvfb)";
    velmora::SecretServiceKeychain keychain;
    const QString item = testItemName("ann@orbit");
    ASSERT_EQ(keychain.store(item, "ann", "kept ✓"), Keychain::Status::Ok);
    SecretServiceInspector::lockDefaultCollection();

    XvfbDisplay display;
    ASSERT_TRUE(display.start()) << display.why().toStdString();
    const ActivationDisplay prompterDisplay(display.display());
    ASSERT_TRUE(prompterDisplay.isSet());

    auto lookup = std::async(std::launch::async, [&] { return keychain.find(item, "ann"); });
    // gnome-keyring's prompter (gcr-prompter), started by the bus for this prompt.
    ASSERT_TRUE(waitUntil([&] {
        return display.xdotool(
            {"search", "--onlyvisible", "--class", "gcr-prompter", "windowfocus", "--sync"});
    })) << "no prompt window showed";
    // Typed from standard input, so that the password is on no argument list.
    QProcess typing;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.display());
    typing.setProcessEnvironment(environment);
    typing.start("xdotool", {"type", "--file", "-"});
    ASSERT_TRUE(typing.waitForStarted());
    typing.write(qgetenv("VELMORA_TEST_KEYRING_PASSWORD"));
    typing.closeWriteChannel();
    ASSERT_TRUE(typing.waitForFinished(patienceMs));
    ASSERT_TRUE(display.xdotool({"key", "Return"}));

    ASSERT_EQ(lookup.wait_for(std::chrono::milliseconds(patienceMs)), std::future_status::ready)
        << "the lookup did not end after the prompt was answered";
    const Keychain::Lookup found = lookup.get();
    EXPECT_EQ(found.status, Keychain::Status::Ok) << found.error.toStdString();
    EXPECT_EQ(found.password, QStringLiteral("kept ✓"));
    EXPECT_EQ(keychain.store(item, "ann", "changed"), Keychain::Status::Ok) << "unlocked for good";
}

struct ClientRun
{
    bool finished = false;
    QMap<QString, QPair<QString, QString>> results; // operation -> status, message
    QString diagnostics;
};

ClientRun runKeychainClient(const QStringList& command, const QProcessEnvironment& environment)
{
    QProcess client;
    client.setProcessEnvironment(environment);
    client.start(command.first(), command.mid(1));
    ClientRun run;
    run.finished = client.waitForStarted() && client.waitForFinished(processTimeoutMs);
    if (!run.finished)
        client.kill();
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            run.results[fields[0]] = {QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])};
    }
    run.diagnostics = QString::fromUtf8(client.readAllStandardError());
    return run;
}

TEST(SecretServiceKeychain, WithoutASecretServiceEveryCallIsUnavailable)
{
    // No service files on it: nothing can start a keyring on demand either.
    PrivateBus emptyBus(PrivateBus::Kind::Session);
    ASSERT_TRUE(emptyBus.start()) << emptyBus.why().toStdString();
    QTemporaryDir runtimeDir; // no "bus" socket in it

    struct Case
    {
        const char* what;
        QString sessionBusAddress; // empty: none set
    };
    const Case cases[] = {
        {"a session bus with no keyring on it", emptyBus.address()},
        {"a bus address where nobody listens", "unix:path=" + runtimeDir.filePath("gone")},
        {"no session bus at all", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY"); // else GLib would start a bus of its own
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        if (!c.sessionBusAddress.isEmpty())
            environment.insert("DBUS_SESSION_BUS_ADDRESS", c.sessionBusAddress);

        const ClientRun run = runKeychainClient({VELMORA_KEYCHAIN_CLIENT}, environment);
        ASSERT_TRUE(run.finished) << "the keychain hung without a Secret Service";
        for (const char* operation : {"store", "find", "remove"}) {
            SCOPED_TRACE(operation);
            const auto result = run.results.value(operation);
            EXPECT_EQ(result.first, "Unavailable") << run.diagnostics.toStdString();
            EXPECT_TRUE(result.second.contains("Secret Service")) << result.second.toStdString();
        }
    }
}

// gnome-keyring unlocked with an empty password has no "login" collection, and with no
// display it cannot ask for one: storing must say so, not claim success.
TEST(SecretServiceKeychain, NoDefaultCollectionMakesStoringUnavailable)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELMORA_TEST_KEYRING_PASSWORD", "");
    const ClientRun run = runKeychainClient(
        {VELMORA_WITH_TEST_SESSION, "--no-display", VELMORA_KEYCHAIN_CLIENT}, environment);
    ASSERT_TRUE(run.finished) << "the keychain hung on a keyring without a default collection";
    const auto stored = run.results.value("store");
    EXPECT_EQ(stored.first, "Unavailable") << run.diagnostics.toStdString();
    EXPECT_TRUE(stored.second.contains("default keyring")) << stored.second.toStdString();
    EXPECT_EQ(run.results.value("find").first, "NotFound");
    EXPECT_EQ(run.results.value("remove").first, "NotFound");
}

} // namespace
