#pragma once

#include "ZRListEntry.h"

#include "AlertService.h"

#include <QList>
#include <QString>

struct ZRHTTPReply;
class ZRHTTPRequest;
class ZRPostingHost;

// Fetching one list for a setup pop-up, the way every plug-in does it: send the request,
// and either pair the ids and names found at two paths of the answer, or log the failure,
// tell the user with the plug-in's alert and answer an empty list. An answer that is not
// the expected list (an error page) simply pairs to nothing, without an alert.
class ZRServiceList
{
public:
    struct Failure
    {
        enum class Test {
            NoData,                        // no data, empty data, or a transport error
            NoDataOrStatusOutside200Range, // the same, or a status outside 200 to 299
        };
        Test test = Test::NoData;
        bool logged = true;                        // "%@ %i": the error and the status code
        QString logPrefix;                         // the plug-in's class name and ": "
        velmora::Alert alert = projectListAlert(); // no message: no alert
    };

    static QList<ZRListEntry> fetch(ZRPostingHost& host, const ZRHTTPRequest& request,
                                    const QString& identifierPath, const QString& namePath,
                                    const Failure& failure);
    static bool hasFailed(const ZRHTTPReply& reply, Failure::Test test);

    // The alert most services show when a list could not be fetched.
    static velmora::Alert projectListAlert();
};
