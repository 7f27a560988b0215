/*
 * Reads a Freckle account's project list as XML and posts one time entry as XML, authenticating
 * both with a token header. projectsForAccount turns the answer into pairs of identifier and name
 * after checking the reply, the parse and the counts in that order; failures other than an empty
 * list raise an alert. postWithSetup resolves the token first, builds the body with entryDocument
 * and reports the outcome through its result and the log, with no alert.
 */
#include "QVFreckleService.h"

#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRXMLDocument.h"
#include "ZRXMLElement.h"

namespace {
const QString TokenHeader = QStringLiteral("X-FreckleToken");

} // namespace

ZRKeychainItem QVFreckleService::keychainItem(const QString& account)
{
    return ZRKeychainItem::named({QStringLiteral("Freckle"), account}, account);
}

QString QVFreckleService::tokenForSetup(const QVariantMap& setup, bool* readable) const
{
    // "address" is the account name that keychainItem puts in the item's name, so a setup finds
    // the token the form stored for the same account.
    return keychainItem(setup.value(QStringLiteral("address")).toString())
        .readWithLegacyFallback(_host, setup, QStringLiteral("api"), readable);
}

void QVFreckleService::alert(const QString& message, const QString& informativeText)
{
    velmora::Alert alert;
    alert.messageText = message;
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = informativeText;
    _host.runAlert(alert);
}

std::optional<QList<ZRListEntry>> QVFreckleService::projectsForAccount(const QString& account,
                                                                       const QString& token)
{
    const QString couldNotUpdate = QStringLiteral("Could not update the project list.");
    const QString checkConnection =
        QStringLiteral("Please, check your internet connection or login details and try again.");

    _host.log("%@Requesting projects", _logPrefix);
    ZRHTTPRequest request(urlForAccount(account, QStringLiteral("/api/projects.xml")),
                          ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setValueForHTTPHeaderField(token, TokenHeader);
    request.markSecret(token);
    _host.log("%@Posting project GET request", _logPrefix);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);

    // Data is required as well as a good status because the body is dereferenced below.
    if (!reply.hasData() || !reply.succeeded()) {
        _host.log("%@Data nil or status code (%i) not within 200 range", _logPrefix,
                  reply.statusCode());
        alert(couldNotUpdate, checkConnection);
        return std::nullopt;
    }
    _host.log("%@Received project list with response %i.", _logPrefix, reply.statusCode());
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(*reply.data);
    // A good status does not promise XML: a body the parser rejects is treated like a failed
    // request.
    if (document.isNull()) {
        _host.log("%@xmlDocument == nil (projects)", _logPrefix);
        alert(couldNotUpdate, checkConnection);
        return std::nullopt;
    }
    const QStringList names = document.stringValuesForXPath(
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/name")));
    const QStringList identifiers = document.stringValuesForXPath(
        ZRXMLDocument::localNamePath(QStringLiteral("projects/project/id")));
    // Tested before the counts, so that an answer without names ends quietly instead of as wrong
    // data.
    if (names.isEmpty()) {
        _host.log("%@No projects.", _logPrefix);
        return std::nullopt;
    }
    // The two lists are paired by position. With three names and two identifiers,
    // identifiers.at(2) would be out of range, and a project lacking an identifier would shift the
    // later ones onto wrong names.
    if (names.size() != identifiers.size()) {
        _host.log("%@Count equality assertion failed.", _logPrefix);
        alert(QStringLiteral("Received wrong data."),
              QStringLiteral("Please, check your login details and try again."));
        return std::nullopt;
    }
    QList<ZRListEntry> projects;
    for (qsizetype i = 0; i < names.size(); ++i)
        projects.append({identifiers.at(i), names.at(i)});
    return projects;
}

QByteArray QVFreckleService::entryDocument(std::uint64_t seconds, const QString& user,
                                           const QString& projectID, const QString& description,
                                           const QDate& day)
{
    const auto escaped = [](const QString& text) { return ZRXMLElement::escapedText(text); };
    // The five-argument arg() fills the places in one pass, so a "%1" typed in the description
    // stays text; chained arg() calls would replace it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><entry>"
                          "<minutes>%1</minutes><user>%2</user>"
                          "<project-id type=\"integer\">%3</project-id>"
                          "<description>%4</description><date>%5</date></entry>")
        .arg(QString::number(seconds / 60), escaped(user), escaped(projectID), escaped(description),
             escaped(ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%Y-%m-%d"))))
        .toUtf8();
}

bool QVFreckleService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString token = tokenForSetup(setup, &readable);
    if (!readable)
        return false;

    _host.log("%@Creating request.", _logPrefix);
    const QString url = urlForAccount(account, QStringLiteral("/api/entries.xml"));
    ZRHTTPRequest request(url, ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                          ZRPostingHost::StandardTimeout);
    request.setValueForHTTPHeaderField(token, TokenHeader);
    request.markSecret(token);
    request.setHTTPMethod(QStringLiteral("POST"));
    // The entry gets the machine's local date at the moment of posting, even if the time was begun
    // the day before.
    request.setHTTPBody(entryDocument(
        _host.currentTime(), setup.value(QStringLiteral("user")).toString(),
        setup.value(QStringLiteral("project")).toString(), description, QDate::currentDate()));
    request.addXMLContentToHeader();

    _host.log("%@Posting request with URL %@.", _logPrefix, url);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // An answer without data counts as a failure even with a good status; the test also guards the
    // dereference in the log line.
    if (reply.data && reply.succeeded()) {
        _host.log("%@Posted with status code %i", _logPrefix, reply.statusCode());
        _host.log("%@%@", _logPrefix, QString::fromUtf8(*reply.data));
        return true;
    }
    _host.log("%@Posting failed with status code %i", _logPrefix, reply.statusCode());
    return false;
}
