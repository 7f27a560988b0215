#include "ZRBasecampTimelinePoster.h"

#include "ZRBasecampTimelineService.h"

ZRBasecampTimelinePoster::ZRBasecampTimelinePoster()
    : ZRBasecampProjectPoster(QStringLiteral("Basecamp Timeline"), tr("Description:"))
{
}

bool ZRBasecampTimelinePoster::postWithDictionary(const QVariantMap& setup)
{
    return ZRBasecampTimelineService(host(), logPrefix()).postWithSetup(setup);
}
