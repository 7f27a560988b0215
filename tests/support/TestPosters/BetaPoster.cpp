/*
 * Builds AlphaPoster's taller counterpart: at 170 pixels, switching between them changes the
 * height by 80.
 */
#include "ZRFixedHeightPoster.h"

class BetaPoster : public ZRFixedHeightPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Beta.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    BetaPoster() : ZRFixedHeightPoster("Beta", 170) {}
};

#include "BetaPoster.moc"
