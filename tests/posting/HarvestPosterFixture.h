#pragma once

#include "PostingTestEnvironment.h"

#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"
#include "ZRURLConnection.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

inline const QByteArray ThreeProjects =
    "<projects>"
    "<project><id>1</id><name>Website</name></project>"
    "<project><id>2</id><name>Mobile &amp; Tablet</name></project>"
    "<project><id>3</id><name>Support</name></project>"
    "</projects>";
inline const QByteArray TwoTasks = "<tasks><task><id>10</id><name>Design</name></task>"
                                   "<task><id>20</id><name>Programming</name></task></tasks>";

// The Harvest plug-in as the application loads it (from a folder of its own), against a service
// double that stands in for the account "orbit" of the login "ann".
class HarvestPosterFixture : public PostingTestEnvironment
{
protected:
    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        useServiceDouble(QStringLiteral("Harvest"));
        ZRURLConnection::setTimeoutCap(2.0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_HARVEST_PLUGIN),
                                pluginFolder.filePath(QStringLiteral("libvelmoraharvest.so"))));
        registry.reloadBundles({pluginFolder.path()});
        harvest = registry.classForPostingMethodName(QStringLiteral("Harvest"));
        ASSERT_NE(harvest, nullptr);
    }

    static QVariantMap setup(const QString& title = QStringLiteral("Worked %@"))
    {
        return {{QStringLiteral("type"), QStringLiteral("Harvest")},
                {QStringLiteral("title"), title},
                {QStringLiteral("address"), QStringLiteral("orbit")},
                {QStringLiteral("user"), QStringLiteral("ann")},
                {QStringLiteral("project"), QStringLiteral("2")},
                {QStringLiteral("task"), QStringLiteral("20")}};
    }
    void storePassword(const QString& password = QStringLiteral("orbit-pa55"))
    {
        keychain.store(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann"), password);
    }
    void answerLists(const QByteArray& projects = ThreeProjects, const QByteArray& tasks = TwoTasks)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, projects);
        service.answer(QStringLiteral("GET"), QStringLiteral("/tasks.xml"), 200, tasks);
    }
    QLineEdit* field(const char* name) const
    {
        return harvest->setupView()->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QComboBox* popUp(const char* name) const
    {
        return harvest->setupView()->findChild<QComboBox*>(QString::fromLatin1(name));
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
    static QString spentAt(const QDate& day)
    {
        return QLocale::c().toString(day, QStringLiteral("ddd, dd MMM yyyy"));
    }
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : service.requests()) {
            if (request.path == QLatin1String("/daily/add"))
                found.append(request);
        }
        return found;
    }

    QTemporaryDir pluginFolder;
    ZRPostingRegistry registry{host()};
    ZRPostingPlugin* harvest = nullptr;
};
