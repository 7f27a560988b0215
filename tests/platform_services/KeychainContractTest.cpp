// What every keychain promises, checked on the real Secret Service keychain and on the
// in-memory double that tests of other parts use in its place.
#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "KeychainFactory.h"
#include "KeychainTestPrinters.h"
#include "PlatformServices.h"
#include "RecordingAlertService.h"
#include "SecretServiceInspector.h"
#include "SecretServiceKeychain.h"
#include "SecretWriteMonitor.h"

#include <gtest/gtest.h>

#include <memory>

using velmora::Keychain;

namespace {

// One keychain under test, with a way to see what it holds and how often it wrote.
class Backend
{
public:
    // Tests own backends through std::unique_ptr<Backend>, so destruction has to reach the derived
    // class and the keychain it holds.
    virtual ~Backend() = default;
    virtual Keychain& keychain() = 0;
    // Lets a test tell a replaced item from a duplicated one: a store that added instead of
    // replacing would give 2 where 1 is expected.
    virtual int itemCount(const QString& itemName, const QString& account) = 0;
    virtual int writeCount() = 0;
};

// Counts items through SecretServiceInspector and writes through SecretWriteMonitor rather than by
// asking _keychain, so a wrong answer from the keychain does not confirm itself.
class SecretServiceBackend : public Backend
{
public:
    Keychain& keychain() override { return _keychain; }
    int itemCount(const QString& itemName, const QString& account) override
    {
        return int(SecretServiceInspector::items(itemName, account).size());
    }
    int writeCount() override { return _monitor.writesSoFar(); }

private:
    velmora::SecretServiceKeychain _keychain;
    SecretWriteMonitor _monitor;
};

class InMemoryBackend : public Backend
{
public:
    Keychain& keychain() override { return _keychain; }
    int itemCount(const QString& itemName, const QString& account) override
    {
        // Rests on find, so it gives 1 or 0 and never 2. Telling a replaced item from a duplicate
        // is left to the Secret Service backend.
        return _keychain.find(itemName, account).status == Keychain::Status::Ok ? 1 : 0;
    }
    int writeCount() override { return _keychain.writeCount(); }

private:
    velmora::InMemoryKeychain _keychain;
};

// GoogleTest copies test parameters, so this carries a function that makes the backend; a
// std::unique_ptr<Backend> in its place could not be copied.
struct BackendKind
{
    const char* name;
    // Called from SetUp, so no backend is built while tests are only being registered or listed.
    std::unique_ptr<Backend> (*make)();
};

// GoogleTest finds this through the namespace of BackendKind; without it a parameter would be
// printed as raw bytes.
void PrintTo(const BackendKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// Every TEST_P below runs once per BackendKind. GoogleTest makes a new fixture object for each
// run, so the backend and its write count are not shared between tests.
class KeychainContract : public testing::TestWithParam<BackendKind>
{
protected:
    void SetUp() override { backend = GetParam().make(); }

    // Item names of their own per test, so tests sharing one keyring do not meet.
    static QString itemNamed(const char* suffix)
    {
        // The running test's name includes the parameter, so the two backends get different items
        // too: "nobody@orbit" becomes "QVVLMissingItemIsNotFound/SecretService.nobody@orbit". The
        // two-argument arg() fills both places in one pass, so a percent sign in the first value
        // is not taken for a placeholder.
        return QStringLiteral("QVVL%1.%2")
            .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name()),
                 QString::fromUtf8(suffix));
    }

    Keychain& keychain() { return backend->keychain(); }

    std::unique_ptr<Backend> backend;
};

TEST_P(KeychainContract, StoredPasswordsReadBackUnchanged)
{
    struct Case
    {
        const char* what;
        QString itemName;
        QString account;
        QString password;
    };
    // Each case has an item name of its own, so the expected count of 1 is not disturbed by the
    // cases before it. The quoted password starts and ends with spaces, which would expose any
    // trimming.
    const Case cases[] = {
        {"plain", itemNamed("ann@orbit"), "ann", "pa55-word"},
        {"empty password", itemNamed("empty@orbit"), "empty", ""},
        {"outside ASCII", itemNamed("jörg@café"), "jörg", QStringLiteral("pässwörd ✓ 密码 🔑")},
        {"quotes, spaces and line breaks", itemNamed("q@orbit"), "q", " a \"b\" 'c'\n\td  "},
        {"long", itemNamed("long@orbit"), "long", QString(5000, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // A failed store ends the whole test, because the checks after it depend on the item being
        // there.
        ASSERT_EQ(keychain().store(c.itemName, c.account, c.password, &error), Keychain::Status::Ok)
            << error.toStdString();
        const Keychain::Lookup found = keychain().find(c.itemName, c.account);
        // The status matters besides the password: a missing item also comes with an empty
        // password, so the "empty password" case could otherwise pass with nothing stored.
        EXPECT_EQ(found.status, Keychain::Status::Ok) << found.error.toStdString();
        EXPECT_EQ(found.password, c.password);
        EXPECT_EQ(backend->itemCount(c.itemName, c.account), 1);
    }
}

TEST_P(KeychainContract, MissingItemIsNotFound)
{
    const Keychain::Lookup found = keychain().find(itemNamed("nobody@orbit"), "nobody");
    EXPECT_EQ(found.status, Keychain::Status::NotFound);
    EXPECT_TRUE(found.password.isEmpty());
    // Removing what is not there is reported as NotFound, not as Ok, so callers can tell the two
    // apart.
    EXPECT_EQ(keychain().remove(itemNamed("nobody@orbit"), "nobody"), Keychain::Status::NotFound);
}

// Write counts are compared with a reading taken first, so they may start anywhere. Starting from
// 0, the four stores leave the count at 1, 1, 2 and 3: only the repeated "first" adds nothing.
TEST_P(KeychainContract, StoringWritesOnlyWhenThePasswordDiffers)
{
    const QString item = itemNamed("ann@orbit");
    const int before = backend->writeCount();
    ASSERT_EQ(keychain().store(item, "ann", "first"), Keychain::Status::Ok);
    EXPECT_EQ(backend->writeCount(), before + 1) << "adding the item";

    ASSERT_EQ(keychain().store(item, "ann", "first"), Keychain::Status::Ok);
    EXPECT_EQ(backend->writeCount(), before + 1) << "the same password again must not write";

    ASSERT_EQ(keychain().store(item, "ann", "second"), Keychain::Status::Ok);
    EXPECT_EQ(backend->writeCount(), before + 2) << "a new password replaces the old one";
    EXPECT_EQ(keychain().find(item, "ann").password, "second");
    EXPECT_EQ(backend->itemCount(item, "ann"), 1) << "replaced, not added a second time";

    // An empty password is a password too: replacing with it and back both write.
    ASSERT_EQ(keychain().store(item, "ann", ""), Keychain::Status::Ok);
    EXPECT_EQ(keychain().find(item, "ann").status, Keychain::Status::Ok);
    EXPECT_EQ(keychain().find(item, "ann").password, "");
    EXPECT_EQ(backend->writeCount(), before + 3);
}

// Stores three close neighbours: two accounts under one item name, and one account under two item
// names of which the first is a prefix of the second. A lookup that ignored either part, or
// matched by prefix, would return the wrong password.
TEST_P(KeychainContract, ItemNameAndAccountTogetherNameAnItem)
{
    const QString orbit = itemNamed("ann@orbit");
    const QString orbitLonger = itemNamed("ann@orbit2");
    ASSERT_EQ(keychain().store(orbit, "ann", "p1"), Keychain::Status::Ok);
    ASSERT_EQ(keychain().store(orbit, "bob", "p2"), Keychain::Status::Ok);
    ASSERT_EQ(keychain().store(orbitLonger, "ann", "p3"), Keychain::Status::Ok);

    EXPECT_EQ(keychain().find(orbit, "ann").password, "p1");
    EXPECT_EQ(keychain().find(orbit, "bob").password, "p2");
    EXPECT_EQ(keychain().find(orbitLonger, "ann").password, "p3");
    // "an" is a prefix of the stored account "ann" and must not match it.
    EXPECT_EQ(keychain().find(orbit, "an").status, Keychain::Status::NotFound);

    // Removal must take exactly one pair: both neighbours still read back afterwards, and a second
    // removal finds nothing.
    EXPECT_EQ(keychain().remove(orbit, "ann"), Keychain::Status::Ok);
    EXPECT_EQ(keychain().find(orbit, "ann").status, Keychain::Status::NotFound);
    EXPECT_EQ(backend->itemCount(orbit, "ann"), 0);
    EXPECT_EQ(keychain().find(orbit, "bob").password, "p2");
    EXPECT_EQ(keychain().find(orbitLonger, "ann").password, "p3");
    EXPECT_EQ(keychain().remove(orbit, "ann"), Keychain::Status::NotFound);
}

// The last argument turns each kind's name into the end of the test name, as in
// Keychains/KeychainContract.MissingItemIsNotFound/InMemoryDouble. GoogleTest accepts only
// letters, digits and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keychains, KeychainContract,
    testing::Values(BackendKind{"SecretService",
                                [] { return std::unique_ptr<Backend>(new SecretServiceBackend); }},
                    BackendKind{"InMemoryDouble",
                                [] { return std::unique_ptr<Backend>(new InMemoryBackend); }}),
    [](const testing::TestParamInfo<BackendKind>& info) { return std::string(info.param.name); });

TEST(InMemoryKeychainDouble, CanPlayAMissingKeychain)
{
    velmora::InMemoryKeychain keychain;
    ASSERT_EQ(keychain.store("QVVLann@orbit", "ann", "secret"), Keychain::Status::Ok);
    keychain.setUnavailable("no keychain in this test");
    QString error;
    // This store and the removal below must leave the item alone; the last check proves it by
    // reading "secret", not "other".
    EXPECT_EQ(keychain.store("QVVLann@orbit", "ann", "other", &error),
              Keychain::Status::Unavailable);
    EXPECT_EQ(error, "no keychain in this test");
    EXPECT_EQ(keychain.find("QVVLann@orbit", "ann").status, Keychain::Status::Unavailable);
    EXPECT_EQ(keychain.remove("QVVLann@orbit", "ann"), Keychain::Status::Unavailable);
    // An empty reason makes the double available again.
    keychain.setUnavailable({});
    EXPECT_EQ(keychain.find("QVVLann@orbit", "ann").password, "secret") << "nothing was lost";
}

TEST(KeychainFactory, ChoosesTheSecretServiceAndSaysWhy)
{
    velmora::BackendChoice<Keychain> choice = velmora::KeychainFactory::create();
    // The cast also gives null for an empty backend, so this one check covers both a missing
    // keychain and one of another type.
    EXPECT_NE(dynamic_cast<velmora::SecretServiceKeychain*>(choice.backend.get()), nullptr);
    EXPECT_TRUE(choice.reason.contains("Secret Service")) << choice.reason.toStdString();
}

// The services in use are the latest wired ones still alive; when those end, the ones
// before them are in use again, so a test or one call can run in a world of its own.
TEST(PlatformServices, ALaterWorldTakesOverWhileItLivesAndHandsBack)
{
    // The services are declared before the PlatformServices object that refers to them, so they
    // are destroyed after it. The inner block keeps the same order.
    velmora::InMemoryKeychain outerKeychain;
    velmora::FixedAnswerAuthorizer outerAuthorizer(true);
    RecordingAlertService outerAlerts;
    const velmora::PlatformServices outer(outerKeychain, outerAuthorizer, outerAlerts);
    EXPECT_EQ(&velmora::PlatformServices::current(), &outer);
    {
        velmora::InMemoryKeychain innerKeychain;
        velmora::FixedAnswerAuthorizer refusing(false);
        RecordingAlertService innerAlerts;
        const velmora::PlatformServices inner(innerKeychain, refusing, innerAlerts);
        // Compares addresses, not contents: current() has to hand out the very object that was
        // wired in.
        EXPECT_EQ(&velmora::PlatformServices::current().keychain(), &innerKeychain);
        EXPECT_FALSE(velmora::PlatformServices::current().authorizer().authorizeAdministrator());
        // Shows that the refusal came from this authorizer and not from some other one that also
        // says no.
        EXPECT_EQ(refusing.callCount(), 1);
    }
    EXPECT_EQ(&velmora::PlatformServices::current().keychain(), &outerKeychain);
    EXPECT_EQ(&velmora::PlatformServices::current().alerts(), &outerAlerts);
    EXPECT_TRUE(velmora::PlatformServices::current().authorizer().authorizeAdministrator());
}

} // namespace
