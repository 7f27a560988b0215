/*
 * Fetches Harvest's project and task lists and posts the clock's time as one entry. Both lists
 * share listForAccount(), which differs between them just in path and element name. A post expands
 * the note, reads the password from the keychain, builds the XML document and gives it to the
 * host. Login and password come from the caller for lists, but from the setup and the keychain for
 * a post.
 */
#include "ZRHarvestService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRServiceList.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

// Both parts are in the name, so one login can hold different passwords for different accounts.
// Login "jo" at account "acme" gives "QVVLjo@acme".
ZRKeychainItem ZRHarvestService::keychainItem(const QString& login, const QString& account)
{
    return ZRKeychainItem::named({login, QStringLiteral("@"), account}, login);
}

QList<ZRListEntry> ZRHarvestService::projectsForAccount(const QString& login,
                                                        const QString& password,
                                                        const QString& account)
{
    _host.log("%@getting projects for %@ at %@", _logPrefix, login, account);
    return listForAccount(QStringLiteral("/projects.xml"), QStringLiteral("project"), login,
                          password, account);
}

QList<ZRListEntry> ZRHarvestService::tasksForAccount(const QString& login, const QString& password,
                                                     const QString& account)
{
    return listForAccount(QStringLiteral("/tasks.xml"), QStringLiteral("task"), login, password,
                          account);
}

// Derives the paths from the singular name: "task" gives "tasks/task/id" and "tasks/task/name". An
// element whose plural is not formed with "s" would need its own paths.
QList<ZRListEntry> ZRHarvestService::listForAccount(const QString& path, const QString& element,
                                                    const QString& login, const QString& password,
                                                    const QString& account)
{
    ZRHTTPRequest request(urlForAccount(account, path),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setValueForHTTPHeaderField(QStringLiteral("application/xml"), QStringLiteral("accept"));
    request.setUsernameAndPassword(login, password);

    // Just the log prefix is set; the failure test, logging and alert keep the defaults of
    // ZRServiceList::Failure.
    ZRServiceList::Failure failure;
    failure.logPrefix = _logPrefix;
    const QString list = element + u's';
    return ZRServiceList::fetch(_host, request, list + u'/' + element + QStringLiteral("/id"),
                                list + u'/' + element + QStringLiteral("/name"), failure);
}

// Takes raw seconds and formats them itself, so callers must not convert to hours first. The day
// is a parameter too, which makes the result depend on the arguments alone.
QByteArray ZRHarvestService::timeEntryDocument(const QString& note, std::uint64_t seconds,
                                               const QString& projectID, const QString& taskID,
                                               const QDate& day)
{
    const ZRXMLElement request = ZRXMLElement::elementWithName(
        QStringLiteral("request"),
        {
            ZRXMLElement::elementWithName(QStringLiteral("notes"), note),
            ZRXMLElement::elementWithName(QStringLiteral("hours"),
                                          ZRPostFormat::hoursFromSeconds(seconds)),
            ZRXMLElement::elementWithName(QStringLiteral("project_id"), projectID),
            ZRXMLElement::elementWithName(QStringLiteral("task_id"), taskID),
            ZRXMLElement::elementWithName(
                QStringLiteral("spent_at"),
                ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%a, %d %b %Y"))),
        });
    return ZRXMLDocument::documentWithRootElement(request).XMLData();
}

// The setup's "user" and "address" must be the ones the password was saved under, since together
// they name the keychain item.
bool ZRHarvestService::postWithSetup(const QVariantMap& setup)
{
    // The note gets the clock's time as text, while the entry below takes it in seconds; the two
    // are read separately.
    const QString note = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString user = setup.value(QStringLiteral("user")).toString();
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString password = keychainItem(user, account).read(_host, &readable);
    // An unreadable password ends the post here, before a document is built or sent.
    if (!readable)
        return false;
    // The entry is booked on today's date by the local clock, whichever day the time was recorded.
    const QByteArray body = timeEntryDocument(
        note, _host.currentTime(), setup.value(QStringLiteral("project")).toString(),
        setup.value(QStringLiteral("task")).toString(), QDate::currentDate());
    // Decoding as UTF-8 keeps accented letters in the note intact on the way through postData(),
    // which takes text.
    return _host.postData(QString::fromUtf8(body),
                          urlForAccount(account, QStringLiteral("/daily/add")), user, password);
}
