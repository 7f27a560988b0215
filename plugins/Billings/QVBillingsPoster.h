#pragma once

#include "ZRFormPoster.h"

// Hands a project's time to Billings, an invoicing application on the same computer, as
// one time record: a record name, the Billings project it is filed under and a comment.
// Its post name, and the "type" of every setup it writes, is "Billings"; the setup holds
// "name", "title" (the comment) and "projectName". No network, no secret, no lists.
class QVBillingsPoster : public ZRFormPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Billings.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    bool postWithDictionary(const QVariantMap& setup) override;

protected:
    void addSetupRows(ZRSetupForm& form) override;
};
