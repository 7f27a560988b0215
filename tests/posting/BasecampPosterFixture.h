#pragma once

#include "PosterFixture.h"

#include <QPlainTextEdit>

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
};
