#include "QVReportingEndpoints.h"

#include "SettingsStore.h"
#include "ZRHTTPAddress.h"

namespace {

QString endpoint(const QString& hostKey, const char* builtInHost, const char* path)
{
    const QVariant stored = velmora::SettingsStore::defaults().value(hostKey);
    const QString host =
        (stored.isValid() ? stored.toString() : QString::fromUtf8(builtInHost)).trimmed();
    if (host.isEmpty())
        return {};
    return ZRHTTPAddress::hostURL(host, QLatin1String(path));
}

} // namespace

QString QVReportingEndpoints::reportURL()
{
    return endpoint(ReportHostDefaultsKey, VELMORA_REPORT_HOST, "/_report.php");
}

QString QVReportingEndpoints::feedbackURL()
{
    return endpoint(FeedbackHostDefaultsKey, VELMORA_FEEDBACK_HOST, "/_feedback.php");
}
