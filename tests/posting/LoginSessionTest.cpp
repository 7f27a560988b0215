/*
 * Checks when a login session sends its requests, by comparing the list of targets the service
 * double recorded. The fixture supplies the login and logout callbacks, which send real HTTP
 * requests through the host, and the session decides when to run them. Most tests keep the session
 * in an inner block, so that its end, and any logout that brings, comes before the comparison.
 */
#include "PostingTestEnvironment.h"

#include "ZRLoginSession.h"
#include "ZRPostingHost.h"
#include "ZRXMLDocument.h"

// The login/logout session against a service double: a login hands out a token, the
// calls in between use it, and the session logs out when it ends unless told not to.
class LoginSessionTest : public PostingTestEnvironment
{
protected:
    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        service.answer(QStringLiteral("GET"), QStringLiteral("/login"), 200,
                       "<session><token>tk-1</token></session>");
        service.answer(QStringLiteral("GET"), QStringLiteral("/logout"), 200, "<ok/>");
        service.answer(QStringLiteral("GET"), QStringLiteral("/call"), 200, "<ok/>");
    }
    // Gives no token when the request fails, when the reply has no data, or when the document has
    // no session/token element; otherwise the first token found.
    std::optional<QString> logIn()
    {
        const ZRHTTPReply reply = host().sendSynchronousRequest(
            ZRHTTPRequest(service.baseURL() + QStringLiteral("/login")));
        // The status is tested before the body is read, so a 401 yields nothing even when its body
        // holds a token.
        if (!reply.succeeded() || !reply.data)
            return std::nullopt;
        const QStringList tokens = ZRXMLDocument::documentWithData(*reply.data)
                                       .stringValuesForXPath(QStringLiteral("session/token"));
        return tokens.isEmpty() ? std::nullopt : std::optional<QString>(tokens.first());
    }
    void logOut(const QString& token)
    {
        host().sendSynchronousRequest(
            ZRHTTPRequest(service.baseURL() + QStringLiteral("/logout?token=") + token));
    }
    void call(const ZRLoginSession& session)
    {
        host().sendSynchronousRequest(
            ZRHTTPRequest(service.baseURL() + QStringLiteral("/call?token=") + session.token()));
    }
    // A target is the path with its query, such as "/call?token=tk-1", so one list comparison
    // covers the order, the number and the token of the requests.
    QStringList targets() const
    {
        QStringList seen;
        for (const RecordedRequest& request : service.requests())
            seen << request.target;
        return seen;
    }
    // The callback captures the fixture, which has to outlive the session; the sessions here are
    // locals of the test bodies, so it does.
    ZRLoginSession::LogIn logInCall()
    {
        return [this] { return logIn(); };
    }
    ZRLoginSession::LogOut logOutCall()
    {
        return [this](const QString& token) { logOut(token); };
    }
};

TEST_F(LoginSessionTest, LogsInOnceMakesTheCallsAndLogsOutAtTheEnd)
{
    {
        ZRLoginSession session(logInCall(), logOutCall());
        ASSERT_TRUE(session.logIn());
        EXPECT_TRUE(session.logIn()); // no second login
        EXPECT_EQ(session.token(), QStringLiteral("tk-1"));
        call(session);
        call(session);
    }
    // Two logIn() calls leave one "/login", and the closing "/logout" comes from the session's
    // end, as nothing in the block asks for it.
    EXPECT_EQ(targets(), (QStringList{QStringLiteral("/login"), QStringLiteral("/call?token=tk-1"),
                                      QStringLiteral("/call?token=tk-1"),
                                      QStringLiteral("/logout?token=tk-1")}));
}

TEST_F(LoginSessionTest, AnEarlyLogOutIsTheOnlyOne)
{
    {
        ZRLoginSession session(logInCall(), logOutCall());
        ASSERT_TRUE(session.logIn());
        session.logOut();
        EXPECT_FALSE(session.isLoggedIn());
        EXPECT_TRUE(session.token().isEmpty());
        // Neither this second call nor the end of the block may add another "/logout" to the list.
        session.logOut();
    }
    EXPECT_EQ(targets(),
              (QStringList{QStringLiteral("/login"), QStringLiteral("/logout?token=tk-1")}));
}

TEST_F(LoginSessionTest, AFailedLoginLeavesNothingToLogOutOf)
{
    // The first answer has a token but a failing status, the second a good status but no token.
    // Both must count as a failed login.
    const QPair<int, QByteArray> answers[] = {{401, "<session><token>tk-1</token></session>"},
                                              {200, "<session/>"}};
    for (const auto& [status, body] : answers) {
        // Drops the previous pass's requests, so the single "/login" expected below belongs to
        // this answer alone.
        service.clearRequests();
        service.answer(QStringLiteral("GET"), QStringLiteral("/login"), status, body);
        {
            ZRLoginSession session(logInCall(), logOutCall());
            EXPECT_FALSE(session.logIn());
            EXPECT_FALSE(session.logIn()); // the failed login is not tried again
            EXPECT_FALSE(session.isLoggedIn());
        }
        EXPECT_EQ(targets(), QStringList{QStringLiteral("/login")}) << status;
    }
}

TEST_F(LoginSessionTest, ASessionToldToStayLoggedInNeverLogsOutByItself)
{
    {
        ZRLoginSession session(logInCall(), logOutCall(), ZRLoginSession::AtEnd::StayLoggedIn);
        ASSERT_TRUE(session.logIn());
        call(session);
    }
    EXPECT_EQ(targets(),
              (QStringList{QStringLiteral("/login"), QStringLiteral("/call?token=tk-1")}));

    // The second half starts from an empty record, as the first session's login and call would
    // otherwise appear in the list below.
    service.clearRequests();
    {
        ZRLoginSession session(logInCall(), logOutCall(), ZRLoginSession::AtEnd::StayLoggedIn);
        ASSERT_TRUE(session.logIn());
        session.logOut(); // asked for, it still logs out
    }
    EXPECT_EQ(targets(),
              (QStringList{QStringLiteral("/login"), QStringLiteral("/logout?token=tk-1")}));
}

// Construction alone sends nothing, and without a login the end of the block has no token to log
// out with.
TEST_F(LoginSessionTest, ASessionNeverLoggedInEndsWithoutARequest)
{
    {
        ZRLoginSession session(logInCall(), logOutCall());
    }
    EXPECT_TRUE(service.requests().isEmpty());
}
