#pragma once

#include "ZRPosterBase.h"

class ZRSetupForm;

// A plug-in whose setup view is a ZRSetupForm of bound controls: clearing, loading,
// saving and validating the setup are the form's, and the setup's "type" is the post
// name of the plug-in's metadata. A plug-in adds its rows and its post.
class ZRFormPoster : public ZRPosterBase
{
    Q_OBJECT
public:
    void clearView() override;
    void loadFromDictionary(const QVariantMap& setup) override;
    QVariantMap mutableDictionaryWithCurrentSetup() override;
    bool validateDataConsistency() override;

protected:
    // Adds the plug-in's rows to its new setup view, each bound to its setup key.
    virtual void addSetupRows(ZRSetupForm& form) = 0;
    // The setup view, created on the first use.
    ZRSetupForm& form();

private:
    QWidget* createSetupView() final;
};
