#pragma once

#include "ZRBasecampProjectPoster.h"

// Posts a project's time to a Basecamp account as one time entry on a chosen project.
// Its post name, and the "type" of every setup it writes, is "Basecamp Timeline"; the
// setup holds "title" (the entry's description), "address" (the account name),
// "project" and "DontUseSSL", and the API key lives in the keychain item the three
// Basecamp plug-ins share.
class ZRBasecampTimelinePoster : public ZRBasecampProjectPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "BasecampTimeline.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    ZRBasecampTimelinePoster();
    bool postWithDictionary(const QVariantMap& setup) override;
};
