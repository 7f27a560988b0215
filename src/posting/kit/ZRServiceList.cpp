/*
 * Fetches one list of ids and names with a single synchronous request. fetch() lets hasFailed()
 * judge the reply by the caller's test, then either logs and alerts or passes the data on for
 * pairing. A failure and an answer without entries both give an empty list, so the result alone
 * does not tell them apart.
 */
#include "ZRServiceList.h"

#include "ZRPostingHost.h"
#include "ZRXMLDocument.h"

bool ZRServiceList::hasFailed(const ZRHTTPReply& reply, Failure::Test test)
{
    // Comes first for both tests, because fetch() dereferences the data of a reply that passes.
    if (!reply.hasData())
        return true;
    // A 500 with a body fails only this stricter test, as does a reply without a response object.
    return test == Failure::Test::NoDataOrStatusOutside200Range &&
           !(reply.response && reply.response->statusCodeWithin200Range());
}

QList<ZRListEntry> ZRServiceList::fetch(ZRPostingHost& host, const ZRHTTPRequest& request,
                                        const QString& identifierPath, const QString& namePath,
                                        const Failure& failure)
{
    const ZRHTTPReply reply = host.sendSynchronousRequest(request);
    if (hasFailed(reply, failure.test)) {
        if (failure.logged)
            host.log("%@%@ %i", failure.logPrefix, reply.error, reply.statusCode());
        if (!failure.alert.messageText.isEmpty())
            host.runAlert(failure.alert);
        return {};
    }
    return ZRListEntry::entriesFromXPaths(ZRXMLDocument::documentWithData(*reply.data),
                                          identifierPath, namePath);
}

velmora::Alert ZRServiceList::projectListAlert()
{
    velmora::Alert alert;
    alert.messageText = QStringLiteral("Could not update the project list.");
    alert.defaultButton = QStringLiteral("OK");
    alert.informativeText = QStringLiteral("Please, check your internet connection and try again.");
    return alert;
}
