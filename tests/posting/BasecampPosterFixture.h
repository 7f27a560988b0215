#pragma once

#include "PostingTestEnvironment.h"

#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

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

// One of the Basecamp plug-ins as the application loads it (from a folder of its own),
// against a service double standing in for the Basecamp account "orbit" whose API key is
// "k3y-0rbit-5ecret".
class BasecampPosterFixture : public PostingTestEnvironment
{
protected:
    void loadPlugin(const QString& pluginFile, const QString& postName)
    {
        useServiceDouble(QStringLiteral("Basecamp"));
        ZRURLConnection::setTimeoutCap(2.0);
        ASSERT_TRUE(
            QFile::copy(pluginFile, pluginFolder.filePath(QFileInfo(pluginFile).fileName())));
        registry.reloadBundles({pluginFolder.path()});
        plugin = registry.classForPostingMethodName(postName);
        ASSERT_NE(plugin, nullptr);
    }

    static QString apiKey() { return QStringLiteral("k3y-0rbit-5ecret"); }
    void storeAPIKey(const QString& key = apiKey())
    {
        keychain.store(QStringLiteral("QVVLBasecamporbit"), QStringLiteral("orbit"), key);
    }
    QString storedAPIKey()
    {
        return keychain.find(QStringLiteral("QVVLBasecamporbit"), QStringLiteral("orbit")).password;
    }

    QLineEdit* field(const char* name) const
    {
        return plugin->setupView()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QComboBox* popUp(const char* name) const
    {
        return plugin->setupView()->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    QCheckBox* sslButton() const
    {
        return plugin->setupView()->findChild<QCheckBox*>(QStringLiteral("_useSSLButton"));
    }
    static QString selectedId(QComboBox* popUp)
    {
        return popUp->itemData(popUp->currentIndex(), Qt::ToolTipRole).toString();
    }
    static QStringList titles(QComboBox* popUp)
    {
        QStringList items;
        for (int i = 0; i < popUp->count(); ++i)
            items << popUp->itemText(i) + u'=' + popUp->itemData(i, Qt::ToolTipRole).toString();
        return items;
    }
    QString accountHost() const { return QStringLiteral("orbit.localhost:%1").arg(service.port()); }
    static QString basic(const QString& credentials)
    {
        return QStringLiteral("Basic ") + QString::fromLatin1(credentials.toUtf8().toBase64());
    }
    // The API key with the default placeholder password.
    static QString keyAuthorization(const QString& key = apiKey()) { return basic(key + ":X"); }
    QList<RecordedRequest> requestsTo(const QString& path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }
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
    QStringList paths() const
    {
        QStringList all;
        for (const RecordedRequest& request : service.requests())
            all << request.method + u' ' + request.path;
        return all;
    }
    // A recorded sample of the service, when the samples lie beside the project.
    static QByteArray recordedSample(const QString& name)
    {
        return ServiceDouble::fixture(QStringLiteral("Basecamp/") + name);
    }

    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* plugin = nullptr;
};

#define SKIP_WITHOUT_RECORDED_SAMPLE(sample)                                                       \
    if ((sample).isEmpty())                                                                        \
    GTEST_SKIP() << "the recorded Basecamp samples (../shared/fixtures/services/Basecamp) are "    \
                    "not beside this project"
