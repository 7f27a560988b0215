#pragma once

#include "AlertService.h"

// Alerts as modal message boxes. The default button is the affirmative one and is
// also what Return presses; the alternate button is what Escape presses.
class ZRMessageBoxAlertService : public velmora::AlertService
{
public:
    velmora::AlertAnswer run(const velmora::Alert& alert) override;
};
