#include "ZRTestPoster.h"

// Loads fine, but its metadata names no post name.
class NamelessPoster : public ZRTestPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Nameless.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    NamelessPoster() : ZRTestPoster("Nameless", "nameless") {}
};

#include "NamelessPoster.moc"
