/*
 * Builds a second plug-in of type Tick, told apart by its variant, "user".
 */
#include "ZRTestPoster.h"

class UserTickPoster : public ZRTestPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "UserTick.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    UserTickPoster() : ZRTestPoster("Tick", "user") {}
};

#include "UserTickPoster.moc"
