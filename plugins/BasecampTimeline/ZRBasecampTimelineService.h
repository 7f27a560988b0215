#pragma once

#include "ZRBasecampAccount.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <cstdint>

class ZRBasecampTemplate;
class ZRPostingHost;

// Basecamp Timeline's side of the plug-in: its time entry is not built here but fetched
// blank from the project ("/projects/ID/time_entries/new.xml"), filled in (description,
// date, the user's person id, hours) and posted back to "/projects/ID/time_entries.xml".
class ZRBasecampTimelineService
{
public:
    ZRBasecampTimelineService(ZRPostingHost& host, const QString& logPrefix);

    // Fills the four elements of a blank time entry; false when one of them is missing.
    static bool fillTimeEntry(ZRBasecampTemplate& timeEntry, const QString& description,
                              const QDate& day, const QString& personID, std::uint64_t seconds);

    // Posts the clock's time as the setup describes; true on a status from 200 to 299.
    bool postWithSetup(const QVariantMap& setup);
    // The post proper. The password argument is not used: every request authenticates
    // with the placeholder password. useSSL is kept in the setup, but the API key always
    // travels over https (see ZRBasecampAccount).
    bool postTimeUpdateWithTitle(const QString& description, const QString& company,
                                 const QString& project, const QString& accountName,
                                 const QString& password, bool useSSL);

private:
    ZRPostingHost& _host;
    ZRBasecampAccount _account;
};
