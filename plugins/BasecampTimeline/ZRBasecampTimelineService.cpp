/*
 * Turns a setup into one posted time entry by fetching the project's blank entry, filling it in
 * and sending it back. Control runs from postWithSetup, which expands the note and reads the key,
 * to postTimeUpdateWithTitle, which makes its requests in a fixed order: blank entry, person id,
 * post. A step that fails ends the run with false, so the final request is reached only with a
 * completely filled entry.
 */
#include "ZRBasecampTimelineService.h"

#include "ZRBasecampAccountFields.h"
#include "ZRBasecampTemplate.h"
#include "ZRPostFormat.h"
#include "ZRPostingHost.h"

namespace {
const QString DescriptionPath = QStringLiteral("time-entry/description");
const QString DatePath = QStringLiteral("time-entry/date");
const QString PersonPath = QStringLiteral("time-entry/person-id");
const QString HoursPath = QStringLiteral("time-entry/hours");
const ZRXMLElement::Attributes NotNil{{QStringLiteral("nil"), QStringLiteral("false")}};
} // namespace

ZRBasecampTimelineService::ZRBasecampTimelineService(ZRPostingHost& host, const QString& logPrefix)
    : _host(host), _account(host, logPrefix)
{
}

bool ZRBasecampTimelineService::fillTimeEntry(ZRBasecampTemplate& timeEntry,
                                              const QString& description, const QDate& day,
                                              const QString& personID, std::uint64_t seconds)
{
    // All four paths are checked before the first write, so a false return leaves the template as
    // it came.
    for (const QString& path : {DescriptionPath, DatePath, PersonPath, HoursPath}) {
        if (!timeEntry.hasElementAtPath(path))
            return false;
    }
    timeEntry.setStringValue(DescriptionPath, description);
    // By XML convention a nil attribute of "true" marks an element as having no value, so an
    // element that has just been given one says "false". The hours element gets no such attribute.
    timeEntry.setAttributes(DescriptionPath, NotNil);
    timeEntry.setStringValue(DatePath,
                             ZRPostFormat::dateWithCalendarFormat(day, QStringLiteral("%Y%m%d")));
    timeEntry.setAttributes(DatePath, NotNil);
    timeEntry.setStringValue(PersonPath, personID);
    timeEntry.setAttributes(PersonPath, NotNil);
    timeEntry.setStringValue(HoursPath, ZRPostFormat::hoursFromSeconds(seconds));
    return true;
}

bool ZRBasecampTimelineService::postWithSetup(const QVariantMap& setup)
{
    const QString description = ZRPostFormat::noteFromTemplate(
        setup.value(QStringLiteral("title")).toString(), _host.currentTimeString());
    // apiKeyForSetup reports a failed read through this flag, not through the returned string, so
    // the flag has to be tested before the key is used.
    bool readable = true;
    const QString apiKey = _account.apiKeyForSetup(setup, QStringLiteral("user"), &readable);
    if (!readable)
        return false;
    return postTimeUpdateWithTitle(description, setup.value(QStringLiteral("address")).toString(),
                                   setup.value(QStringLiteral("project")).toString(), apiKey,
                                   _account.placeholderPassword(),
                                   !ZRBasecampAccountFields::dontUseSSL(setup));
}

bool ZRBasecampTimelineService::postTimeUpdateWithTitle(const QString& description,
                                                        const QString& company,
                                                        const QString& project,
                                                        const QString& accountName,
                                                        const QString& password, bool useSSL)
{
    Q_UNUSED(password)
    Q_UNUSED(useSSL)
    const QString projectPath =
        QStringLiteral("/projects/") + ZRBasecampAccount::pathSegment(project);
    const std::optional<QByteArray> blank = _account.dataFromPath(
        company, projectPath + QStringLiteral("/time_entries/new.xml"), accountName);
    if (!blank)
        return false;
    ZRBasecampTemplate timeEntry = ZRBasecampTemplate::templateWithData(*blank);
    // The person is looked up only for a template that can take the description and date.
    if (!timeEntry.hasElementAtPath(DescriptionPath) || !timeEntry.hasElementAtPath(DatePath))
        return false;
    const std::optional<QString> personID = _account.personID(company, accountName);
    if (!personID)
        return false;
    // fillTimeEntry checks the person and hours elements as well, so a template lacking one of
    // those is turned down here, after the person lookup but still before the post.
    if (!fillTimeEntry(timeEntry, description, QDate::currentDate(), *personID,
                       _host.currentTime()))
        return false;
    const QByteArray document = timeEntry.XMLData();
    if (document.isEmpty())
        return false;
    return _account.postToPath(document, company, projectPath + QStringLiteral("/time_entries.xml"),
                               accountName);
}
