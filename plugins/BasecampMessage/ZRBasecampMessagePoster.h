#pragma once

#include "ZRBasecampProjectPoster.h"

// Posts a project's time as a message on a chosen Basecamp project: a title and a body
// written as templates in which "%@" stands for the time. Its post name, and the "type"
// of every setup it writes, is "Basecamp Message"; the setup holds "title", "message",
// "address" (the account name), "project" and "DontUseSSL", and the API key lives in the
// keychain item the three Basecamp plug-ins share.
class ZRBasecampMessagePoster : public ZRBasecampProjectPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "BasecampMessage.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    ZRBasecampMessagePoster();
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addOwnRows(ZRSetupForm& form) override;
};
