#include "QVBasecampTimelineTodoService.h"

#include "ZRBasecampTemplate.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"
#include "ZRXMLDocument.h"

#include <functional>

QVBasecampTimelineTodoService::QVBasecampTimelineTodoService(ZRPostingHost& host,
                                                             const ZRBasecampAccount& account)
    : _host(host), _account(account)
{
}

namespace {

// One entry per element at the path, from its own id and name children (by local
// name), leaving out those skip() turns down. An element without both gives no list
// at all: the answer is not what it should be.
QList<ZRListEntry> entriesOfElements(const QByteArray& data, const QString& elementPath,
                                     const QString& nameElement,
                                     const std::function<bool(const ZRXMLNode&)>& skip)
{
    QList<ZRListEntry> entries;
    const ZRXMLDocument document = ZRXMLDocument::documentWithData(data);
    for (const ZRXMLNode& element :
         document.nodesForXPath(ZRXMLDocument::localNamePath(elementPath))) {
        const QList<ZRXMLNode> ids = element.elementsForName(QStringLiteral("id"));
        const QList<ZRXMLNode> names = element.elementsForName(nameElement);
        // One missing child also discards what was collected so far: if the third of three
        // elements has no name, the result is empty, not two entries. The test comes before
        // skip(), so even an element that would be left out can empty the result.
        if (ids.isEmpty() || names.isEmpty())
            return {};
        if (!skip(element))
            entries.append({ids.first().stringValue(), names.first().stringValue()});
    }
    return entries;
}

} // namespace

velmora::Alert QVBasecampTimelineTodoService::listAlert(const QString& messageText)
{
    velmora::Alert alert;
    alert.messageText = messageText;
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = QStringLiteral("Please, check your internet connection and try again.");
    return alert;
}

std::optional<QByteArray> QVBasecampTimelineTodoService::fetchList(const QString& account,
                                                                   const QString& path,
                                                                   const QString& apiKey,
                                                                   const QString& alertText)
{
    const std::optional<QByteArray> data = _account.dataFromPath(account, path, apiKey);
    // An empty body counts as a failure just like no answer. The alert is raised here for both, so
    // the callers return their empty list without telling the user again.
    if (!data || data->isEmpty()) {
        _host.runAlert(listAlert(alertText));
        return std::nullopt;
    }
    return data;
}

QList<ZRListEntry> QVBasecampTimelineTodoService::todoLists(const QString& account,
                                                            const QString& apiKey)
{
    const std::optional<QByteArray> data =
        fetchList(account, QStringLiteral("/todo_lists.xml"), apiKey,
                  QStringLiteral("Could not update the todo list list."));
    if (!data)
        return {};
    // No list is turned down, so the filter is constant.
    return entriesOfElements(*data, QStringLiteral("todo-lists/todo-list"), QStringLiteral("name"),
                             [](const ZRXMLNode&) { return false; });
}

QList<ZRListEntry> QVBasecampTimelineTodoService::openTodoItems(const QString& account,
                                                                const QString& apiKey,
                                                                const QString& listID)
{
    const std::optional<QByteArray> data =
        fetchList(account,
                  QStringLiteral("/todo_lists/") + ZRBasecampAccount::pathSegment(listID) +
                      QStringLiteral("/todo_items.xml"),
                  apiKey, QStringLiteral("Could not update the todo item list."));
    if (!data)
        return {};
    // Each item's own "completed" decides; an item without one is open.
    const auto completed = [](const ZRXMLNode& item) {
        // Only the exact lower-case text "true" hides an item. An empty element, "TRUE" or "1"
        // leaves it open.
        const QList<ZRXMLNode> flags = item.elementsForName(QStringLiteral("completed"));
        return !flags.isEmpty() && flags.first().stringValue() == QLatin1String("true");
    };
    return entriesOfElements(*data, QStringLiteral("todo-items/todo-item"),
                             QStringLiteral("content"), completed);
}

QString QVBasecampTimelineTodoService::hoursFromSeconds(std::uint64_t seconds)
{
    // Dividing as double keeps the fraction: 5400 seconds give "1.500" and 100 seconds give
    // "0.028". One thousandth of an hour is 3.6 seconds, so a single second is written as "0.000".
    return QString::asprintf("%0.3f", double(seconds) / 3600.0);
}

namespace {
QString characterData(const QString& text)
{
    QString escaped = ZRBasecampTemplate::carriableText(text);
    // The ampersand has to go first. Replaced last, it would also hit the ampersands of the
    // entities just written and escape them twice. In this order "a<b&c" becomes "a&lt;b&amp;c".
    // Quotes stay as they are, which is enough for text placed between tags but not for an
    // attribute value.
    escaped.replace(u'&', QLatin1String("&amp;"));
    escaped.replace(u'<', QLatin1String("&lt;"));
    escaped.replace(u'>', QLatin1String("&gt;"));
    return escaped;
}
} // namespace

QByteArray QVBasecampTimelineTodoService::timeEntryDocument(const QString& personID,
                                                            const QDate& day, std::uint64_t seconds,
                                                            const QString& description)
{
    // One arg() call with all four values replaces the markers in a single pass, so a value that
    // itself contains "%2" is not filled in again by a later one. The date and hours need no
    // escaping because they consist of digits, dashes and a point.
    return QStringLiteral("<time-entry><person-id>%1</person-id><date>%2</date><hours>%3</hours>"
                          "<description>%4</description></time-entry>")
        .arg(characterData(personID),
             ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%Y-%m-%d")),
             hoursFromSeconds(seconds), characterData(description))
        .toUtf8();
}

bool QVBasecampTimelineTodoService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    const QString account = setup.value(QStringLiteral("address")).toString();
    bool readable = true;
    const QString apiKey = _account.apiKeyForSetup(setup, QStringLiteral("APIKey"), &readable);
    if (!readable)
        return false;

    // The document needs the person id, so the lookup comes first, and without an id nothing is
    // posted.
    const std::optional<QString> personID = _account.personID(account, apiKey);
    if (!personID) {
        _host.log("QVBasecampeTimelineTodoTemplate: No ID in me.xml");
        return false;
    }
    const QByteArray document =
        timeEntryDocument(*personID, QDate::currentDate(), _host.currentTime(), description);
    _host.log("QVBasecampeTimelineTodoTemplate: Posting %@", QString::fromUtf8(document));

    ZRHTTPRequest request(
        _account.urlForAccount(account, QStringLiteral("/todo_items/") +
                                            ZRBasecampAccount::pathSegment(
                                                setup.value(QStringLiteral("todo")).toString()) +
                                            QStringLiteral("/time_entries.xml")),
        ZRHTTPRequest::CachePolicy::ReloadIgnoringLocalCacheData, ZRPostingHost::StandardTimeout);
    request.setHTTPMethod(QStringLiteral("POST"));
    request.addXMLAcceptToHeader();
    request.addXMLContentToHeader();
    // The API key takes the place of the user name, and the password is only the placeholder.
    request.setUsernameAndPassword(apiKey, _account.placeholderPassword());
    request.markSecret(apiKey);
    request.setHTTPBody(document);
    const ZRHTTPReply reply = _host.sendSynchronousRequest(request);
    // The reply's data is optional and must not be dereferenced when unset, so the log falls back
    // to an empty string.
    _host.log("QVBasecampeTimelineTodoTemplate: Posted and got back %@ with status %i",
              reply.data ? QString::fromUtf8(*reply.data) : QString(), reply.statusCode());
    // HTTP's 201 means "Created". A plain 200 counts as a failure here, even when the request
    // itself went through without an error.
    return !reply.hasError() && reply.statusCode() == 201;
}
