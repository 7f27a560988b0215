/*
 * Turns a tracker address into a base URL, reduces the tracker's JSON lists to the entries still
 * open, and posts a time log as XML. The lists go through a fixxApiObjectMapper that the caller
 * supplies, while the post builds its own request from the setup. Both rest on
 * baseURLForAddress(), whose empty result means that there is no usable address and nothing may be
 * sent.
 */
#include "QVFixxService.h"

#include "fixxApiObjectMapper.h"

#include "ZRHTTPAddress.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRXMLElement.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

// Only a reference to the host is kept, so the host must outlive the service.
QVFixxService::QVFixxService(ZRPostingHost& host, const QString& logPrefix)
    : _host(host), _logPrefix(logPrefix)
{
}

// Splits at the first slash: "fixx.example.com:8080/fixx/" becomes "fixx.example.com:8080" and
// "/fixx/". Without a slash the whole text is the host and the path is empty, which the pattern
// accepts.
QString QVFixxService::baseURLForAddress(const QString& address)
{
    const qsizetype slash = address.indexOf(u'/');
    const QString hostAndPort = slash < 0 ? address : address.left(slash);
    QString path = slash < 0 ? QString() : address.mid(slash);
    // A path of plain segments only: no query, fragment, spaces or escapes of its own.
    static const QRegularExpression plainPath(QStringLiteral("^(/[A-Za-z0-9._~-]*)*$"));
    if (!ZRHTTPAddress::isHostAndPort(hostAndPort) || !plainPath.match(path).hasMatch())
        return {};
    // Drops all trailing slashes so that the one added below is the only one: "/fixx//" ends as
    // "/fixx/" and an empty path as "/". Callers append "api/..." directly and depend on that
    // final slash.
    while (path.endsWith(u'/'))
        path.chop(1);
    return ZRHTTPAddress::hostURL(hostAndPort, path + u'/');
}

ZRKeychainItem QVFixxService::keychainItem(const QString& login)
{
    return ZRKeychainItem::named({QStringLiteral("Fixx"), login}, login);
}

namespace {
// Turns list elements into id and name pairs, leaving out those whose leftOutMember is set. An
// element that isn't an object reads as an empty object, has no id and is dropped.
QList<ZRListEntry> entriesWithout(const QList<QJsonValue>& elements, const QString& nameMember,
                                  const QString& leftOutMember)
{
    QList<ZRListEntry> entries;
    for (const QJsonValue& element : elements) {
        const QJsonObject object = element.toObject();
        const QString identifier =
            fixxApiObjectMapper::identifierText(object.value(QStringLiteral("id")));
        // Only a JSON true leaves an element out; a missing member, false or the text "true" keeps
        // it. An entry without an id couldn't be asked for or posted to later.
        if (object.value(leftOutMember) == QJsonValue(true) || identifier.isEmpty())
            continue;
        entries.append({identifier, object.value(nameMember).toString()});
    }
    return entries;
}
} // namespace

// A request that failed and a tracker without open projects both end as an empty list, since
// elementsOfList() returns nothing for a missing answer.
QList<ZRListEntry> QVFixxService::openProjects(fixxApiObjectMapper& client)
{
    return entriesWithout(
        fixxApiObjectMapper::elementsOfList(client.getAllProjects(), QStringLiteral("project")),
        QStringLiteral("name"), QStringLiteral("archived"));
}

QList<ZRListEntry> QVFixxService::openIssues(fixxApiObjectMapper& client, qint64 projectID)
{
    return entriesWithout(
        fixxApiObjectMapper::elementsOfList(client.getAllIssuesForProjectWithId(projectID),
                                            QStringLiteral("issue")),
        QStringLiteral("title"), QStringLiteral("closed"));
}

// Rounds to hundredths of an hour, steps of 36 seconds: 300 seconds give "0.08", and 10 seconds
// give "0.00".
QString QVFixxService::effortFromSeconds(std::uint64_t seconds)
{
    return QString::asprintf("%0.2f", double(seconds) / 3600.0);
}

QByteArray QVFixxService::timeLogDocument(const QString& description, std::uint64_t seconds)
{
    return ZRXMLElement::elementWithName(
               QStringLiteral("timelog"),
               {
                   ZRXMLElement::elementWithName(QStringLiteral("effort"),
                                                 effortFromSeconds(seconds)),
                   ZRXMLElement::elementWithName(QStringLiteral("description"), description),
               })
        .XMLData();
}

// The password and the address are checked before the request is built, so either early return
// leaves the tracker untouched.
bool QVFixxService::postWithSetup(const QVariantMap& setup)
{
    const QString user = setup.value(QStringLiteral("user")).toString();
    bool readable = true;
    const QString password = keychainItem(user).read(_host, &readable);
    if (!readable)
        return false;
    const QString base = baseURLForAddress(setup.value(QStringLiteral("address")).toString());
    if (base.isEmpty()) {
        _host.log("%@not a tracker address: %@", _logPrefix,
                  setup.value(QStringLiteral("address")));
        return false;
    }
    // The base already ends in a slash, so issue 12 gives base + "api/issues/12/timelogs".
    // Encoding keeps the id to a single path segment.
    const QString url = base + QStringLiteral("api/issues/") +
                        QString::fromLatin1(QUrl::toPercentEncoding(
                            setup.value(QStringLiteral("issue")).toString())) +
                        QStringLiteral("/timelogs");
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());

    ZRHTTPRequest request(url);
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    request.setUsernameAndPassword(user, password);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setHTTPBody(timeLogDocument(description, _host.currentTime()));

    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // A missing body and an empty one are treated alike, and both make the post count as failed
    // below. The log line comes before that check, so the text of a refusal is logged too.
    const QByteArray received = reply.data.value_or(QByteArray());
    _host.log("%@Received back data %@", _logPrefix, QString::fromUtf8(received));
    // The tracker answers a time log it took with 200 and the time log.
    return !reply.hasError() && reply.statusCode() == 200 && !received.isEmpty();
}
