#pragma once

#include "PosterFixture.h"

#include <QPlainTextEdit>

#include <chrono>

inline const QByteArray BasecampProjects = "<projects type=\"array\">"
                                           "<project><id>11</id><name>Website</name></project>"
                                           "<project><id>22</id><name>R &amp; D</name></project>"
                                           "<project><id>33</id><name>Support</name></project>"
                                           "</projects>";
// The same list as a service that declares a default namespace writes it.
inline const QByteArray BasecampProjectsWithNamespace =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<projects xmlns=\"http://basecamp.example/ns\" type=\"array\">"
    "<project><id>11</id><name>Website</name></project>"
    "<project><id>22</id><name>R &amp; D</name></project>"
    "<project><id>33</id><name>Support</name></project>"
    "</projects>";
inline const QByteArray BasecampMe = "<person><id type=\"integer\">4711</id>"
                                     "<user-name>ann</user-name></person>";

// One of the Basecamp plug-ins as the application loads it, against a service double
// standing in for the Basecamp account "orbit" whose API key is "k3y-0rbit-5ecret".
class BasecampPosterFixture : public PosterFixture
{
protected:
    BasecampPosterFixture(const char* postName, const char* pluginPath)
        : PosterFixture(postName, pluginPath, "Basecamp")
    {
    }

    static QString apiKey() { return QStringLiteral("k3y-0rbit-5ecret"); }
    void storeAPIKey(const QString& key = apiKey())
    {
        storeSecret(QStringLiteral("QVVLBasecamporbit"), QStringLiteral("orbit"), key);
    }
    QString storedAPIKey()
    {
        return keychainItem(QStringLiteral("QVVLBasecamporbit"), QStringLiteral("orbit")).password;
    }
    QCheckBox* sslButton() const { return checkBox("_useSSLButton"); }

    // The API key with the default placeholder password.
    static QString keyAuthorization(const QString& key = apiKey()) { return basic(key + ":X"); }
    // The body of the one request sent to the path; empty when there was none or more.
    QByteArray bodyPostedTo(const QString& path) const
    {
        const QList<RecordedRequest> posts = requestsTo(path);
        return posts.size() == 1 ? posts.first().body : QByteArray();
    }
    // Every request went to the account's host with the key, the placeholder password and
    // the XML headers.
    void expectAccountRequestsWithXMLHeaders() const
    {
        for (const RecordedRequest& request : service.requests()) {
            EXPECT_EQ(request.header(QStringLiteral("host")), accountHost())
                << request.path.toStdString();
            EXPECT_EQ(request.header(QStringLiteral("authorization")), keyAuthorization());
            EXPECT_EQ(request.header(QStringLiteral("accept")), QStringLiteral("application/xml"));
            EXPECT_EQ(request.header(QStringLiteral("content-type")),
                      QStringLiteral("application/xml"));
        }
    }
    // Every way the project list can fail leaves the pop-up empty, the key in its field and
    // the setup invalid; only a list that did not come at all is shown to the user.
    void expectFailedProjectListsLeaveThePopUpEmpty(const QVariantMap& setup)
    {
        using namespace std::chrono_literals;
        storeAPIKey();
        const struct
        {
            const char* name;
            int status;
            QByteArray body;
            std::chrono::milliseconds delay;
            bool alerts = true;
        } cases[] = {
            {"server error", 500, "", 0ms},
            {"refused key", 401, "HTTP Basic: Access denied.\n", 0ms},
            {"empty answer", 200, "", 0ms},
            {"no answer in time", 200, BasecampProjects, 5s},
            // Something came: it is read, and what is no project list gives no project.
            {"garbled answer", 200, "\x01\x02 no projects <<< &", 0ms, false},
            {"truncated answer", 200, BasecampProjects.left(BasecampProjects.indexOf("</id>")), 0ms,
             false},
        };
        for (const auto& c : cases) {
            alerts.shown.clear();
            service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), c.status,
                           c.body);
            service.delayAnswers(c.delay);
            ZRURLConnection::setTimeoutCap(c.delay > 0ms ? 0.3 : 2.0);
            plugin->setupView();
            plugin->loadFromDictionary(setup);
            EXPECT_EQ(popUp("_projectsPopupButton")->count(), 0) << c.name;
            EXPECT_EQ(field("_postUsernameField")->text(), apiKey()) << c.name;
            ASSERT_EQ(alerts.shown.size(), c.alerts ? 1 : 0) << c.name;
            EXPECT_FALSE(plugin->validateDataConsistency()) << c.name;
            if (!c.alerts)
                continue;
            EXPECT_EQ(alerts.shown.first().messageText,
                      QStringLiteral("Could not update the project list."));
            EXPECT_EQ(alerts.shown.first().informativeText,
                      QStringLiteral("Please, check your internet connection and try again."));
            EXPECT_EQ(alerts.shown.first().defaultButton, QStringLiteral("OK"));
        }
    }
};
