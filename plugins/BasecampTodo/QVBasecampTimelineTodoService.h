#pragma once

#include "ZRBasecampAccount.h"

#include "AlertService.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class ZRPostingHost;

// Basecamp Todo's side of the plug-in: the account's todo lists ("/todo_lists.xml"), the
// open items of one list ("/todo_lists/ID/todo_items.xml"), and the time entry it writes
// itself from a text template and posts on a todo item ("/todo_items/ID/time_entries.xml").
// Only an answer of 201 counts as a posted entry.
class QVBasecampTimelineTodoService
{
public:
    QVBasecampTimelineTodoService(ZRPostingHost& host, const QString& logPrefix);

    ZRBasecampAccount& account() { return _account; }

    // The account's todo lists. When nothing came back the user is told; an answer that
    // is no list (an error page) gives an empty one silently.
    QList<ZRListEntry> todoLists(const QString& account, const QString& apiKey);
    // The items of a list that are not completed, titled with their content.
    QList<ZRListEntry> openTodoItems(const QString& account, const QString& apiKey,
                                     const QString& listID);

    // "<time-entry><person-id>..." with each value escaped as character data.
    static QByteArray timeEntryDocument(const QString& personID, const QDate& day,
                                        std::uint64_t seconds, const QString& description);
    static QString hoursFromSeconds(std::uint64_t seconds); // "%0.3f"

    // Posts the clock's time as the setup describes; true when the service answers 201.
    bool postWithSetup(const QVariantMap& setup);

    static velmora::Alert listAlert(const QString& messageText);

private:
    std::optional<QByteArray> fetchList(const QString& account, const QString& path,
                                        const QString& apiKey, const QString& alertText);

    ZRPostingHost& _host;
    ZRBasecampAccount _account;
};
