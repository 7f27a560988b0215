// The polkit authorizer against a real polkitd on a private system bus, run by root,
// by users polkit refuses, and with no polkit to ask at all.
#include "PolkitAdminAuthorizer.h"
#include "AdminAuthorizer.h"
#include "FixedAnswerAuthorizer.h"
#include "PolkitTestSetup.h"
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int helperTimeoutMs = 30000;

struct Answer
{
    bool finished = false;
    bool granted = false;
    QString output;
};

// Runs polkit_check_helper with this system bus, as the user whose ids are given
// (through setpriv), or as the test itself when uid is 0.
Answer askAs(int uid, const QString& systemBusAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBusAddress);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.setProcessChannelMode(QProcess::MergedChannels);
    if (uid == 0) {
        helper.start(VELMORA_POLKIT_CHECK_HELPER, {});
    } else {
        const QString id = QString::number(uid);
        helper.start("setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups",
                                 VELMORA_POLKIT_CHECK_HELPER});
    }
    Answer answer;
    answer.finished = helper.waitForStarted() && helper.waitForFinished(helperTimeoutMs);
    if (!answer.finished)
        helper.kill();
    answer.output = QString::fromUtf8(helper.readAll()).trimmed();
    answer.granted = answer.finished && helper.exitStatus() == QProcess::NormalExit &&
                     helper.exitCode() == 0 && answer.output == "granted";
    return answer;
}

class PolkitAdminAuthorizerWithPolkitd : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PolkitTestSetup::missingPrerequisite().isEmpty())
            polkit = std::make_unique<PolkitTestSetup>();
    }
    static void TearDownTestSuite() { polkit.reset(); }

    void SetUp() override
    {
        const QString missing = PolkitTestSetup::missingPrerequisite();
        if (!missing.isEmpty())
            GTEST_SKIP() << "a real polkit check " << missing.toStdString();
        ASSERT_TRUE(polkit->startError().isEmpty()) << polkit->startError().toStdString();
    }

    static inline std::unique_ptr<PolkitTestSetup> polkit;
};

TEST_F(PolkitAdminAuthorizerWithPolkitd, PolicyAsksForAnAdministratorEveryTime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", polkit->systemBusAddress());
    QProcess pkaction;
    pkaction.setProcessEnvironment(environment);
    pkaction.start("pkaction",
                   {"--verbose", "--action-id", velmora::PolkitAdminAuthorizer::actionId});
    ASSERT_TRUE(pkaction.waitForFinished(helperTimeoutMs));
    const QString description = QString::fromUtf8(pkaction.readAllStandardOutput());
    ASSERT_EQ(pkaction.exitCode(), 0) << pkaction.readAllStandardError().toStdString();
    // auth_admin, not auth_admin_keep: nothing is remembered between two checks.
    for (const char* line : {"implicit any:      auth_admin\n", "implicit inactive: auth_admin\n",
                             "implicit active:   auth_admin\n"})
        EXPECT_TRUE(description.contains(line)) << line << "in:\n" << description.toStdString();
}

TEST_F(PolkitAdminAuthorizerWithPolkitd, AnswerDependsOnWhoAsks)
{
    struct Case
    {
        const char* who;
        int uid;
        bool granted;
        const char* refusalMentions;
    };
    const Case cases[] = {
        {"root", 0, true, ""},
        // No authentication agent runs here, so the password cannot be asked for; the
        // user is told so.
        {"nobody", 65534, false, "No authentication agent is running"},
        // Granted by the test's rule, which names our action: the check really asks for it.
        {"daemon", 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const Answer answer = askAs(c.uid, polkit->systemBusAddress());
        ASSERT_TRUE(answer.finished) << "the polkit check hung";
        EXPECT_EQ(answer.granted, c.granted) << answer.output.toStdString();
        EXPECT_TRUE(answer.output.contains(c.refusalMentions)) << answer.output.toStdString();
    }
}

// Needs no root: with nobody to ask, the answer is no, and it comes at once.
TEST(PolkitAdminAuthorizer, RefusesWithoutPolkit)
{
    PrivateBus busWithoutPolkit(PrivateBus::Kind::System);
    ASSERT_TRUE(busWithoutPolkit.start()) << busWithoutPolkit.why().toStdString();
    QTemporaryDir empty;
    struct Case
    {
        const char* what;
        QString systemBusAddress;
    };
    const Case cases[] = {
        {"no system bus", "unix:path=" + empty.filePath("system_bus_socket")},
        {"a system bus without polkitd", busWithoutPolkit.address()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = askAs(0, c.systemBusAddress);
        ASSERT_TRUE(answer.finished) << "the polkit check hung";
        EXPECT_FALSE(answer.granted);
        EXPECT_TRUE(answer.output.startsWith("refused\tpolkit")) << answer.output.toStdString();
        // Nobody could be asked: the user is told why, not just refused.
        EXPECT_TRUE(answer.output.contains("authorization service (polkit)"))
            << answer.output.toStdString();
    }
}

TEST(AdminAuthorizerInstance, IsPolkitUnlessATestInstalledAnother)
{
    EXPECT_NE(dynamic_cast<velmora::PolkitAdminAuthorizer*>(&velmora::AdminAuthorizer::instance()),
              nullptr);
    velmora::FixedAnswerAuthorizer refusing(false);
    velmora::AdminAuthorizer::setInstance(&refusing);
    EXPECT_FALSE(velmora::AdminAuthorizer::instance().authorizeAdministrator());
    EXPECT_FALSE(velmora::AdminAuthorizer::instance().authorizeAdministrator());
    EXPECT_EQ(refusing.callCount(), 2);
    velmora::AdminAuthorizer::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<velmora::PolkitAdminAuthorizer*>(&velmora::AdminAuthorizer::instance()),
              nullptr);
}

} // namespace
