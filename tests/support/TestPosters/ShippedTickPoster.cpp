/*
 * Builds a plug-in of type Tick whose variant, "shipped", tells it from UserTickPoster.
 */
#include "ZRTestPoster.h"

class ShippedTickPoster : public ZRTestPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "ShippedTick.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    ShippedTickPoster() : ZRTestPoster("Tick", "shipped") {}
};

#include "ShippedTickPoster.moc"
