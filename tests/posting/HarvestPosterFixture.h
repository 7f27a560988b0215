/*
 * Supplies the sample data and helpers from which a Harvest posting test is put together. A test
 * usually stores a password, registers the answers for the paths that will be requested, hands
 * setup() to the plug-in and then inspects what the service double recorded. The pieces have to
 * agree with each other: the ids in setup() occur in the sample lists, and the keychain item is
 * named after the same login and account.
 */
#pragma once

#include "PosterFixture.h"

#include <QDate>
#include <QLocale>

// The second name holds an escaped ampersand, so a test that reads it back as "Mobile & Tablet"
// also checks the unescaping.
inline const QByteArray ThreeProjects =
    "<projects>"
    "<project><id>1</id><name>Website</name></project>"
    "<project><id>2</id><name>Mobile &amp; Tablet</name></project>"
    "<project><id>3</id><name>Support</name></project>"
    "</projects>";
inline const QByteArray TwoTasks = "<tasks><task><id>10</id><name>Design</name></task>"
                                   "<task><id>20</id><name>Programming</name></task></tasks>";

// The Harvest plug-in as the application loads it, against a service double that stands in
// for the account "orbit" of the login "ann".
class HarvestPosterFixture : public PosterFixture
{
protected:
    HarvestPosterFixture() : PosterFixture("Harvest", VELMORA_HARVEST_PLUGIN) {}

    // Ids 2 and 20 are the second entries of their lists, so a selection that merely fell on the
    // first item would be noticed.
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
        storeSecret(QStringLiteral("QVVLann@orbit"), QStringLiteral("ann"), password);
    }
    void answerLists(const QByteArray& projects = ThreeProjects, const QByteArray& tasks = TwoTasks)
    {
        service.answer(QStringLiteral("GET"), QStringLiteral("/projects.xml"), 200, projects);
        service.answer(QStringLiteral("GET"), QStringLiteral("/tasks.xml"), 200, tasks);
    }
    // The C locale keeps day and month names in English on whatever system the test runs.
    static QString spentAt(const QDate& day)
    {
        return QLocale::c().toString(day, QStringLiteral("ddd, dd MMM yyyy"));
    }
    QList<RecordedRequest> posts() const { return requestsTo(QStringLiteral("/daily/add")); }
};
