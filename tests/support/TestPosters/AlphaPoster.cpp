/*
 * Builds a posting plug-in whose setup view is 90 pixels high.
 */
#include "ZRFixedHeightPoster.h"

class AlphaPoster : public ZRFixedHeightPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Alpha.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    AlphaPoster() : ZRFixedHeightPoster("Alpha", 90) {}
};

#include "AlphaPoster.moc"
