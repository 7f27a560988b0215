/*
 * Each post builds a temporary service from the host and the poster's account, and its verdict is
 * returned unchanged.
 */
#include "ZRBasecampTimelinePoster.h"

#include "ZRBasecampTimelineService.h"

ZRBasecampTimelinePoster::ZRBasecampTimelinePoster() : ZRBasecampProjectPoster(tr("Description:"))
{
}

bool ZRBasecampTimelinePoster::postWithDictionary(const QVariantMap& setup)
{
    return ZRBasecampTimelineService(host(), ZRBasecampAccount::ofPoster(*this, logPrefix()))
        .postWithSetup(setup);
}
