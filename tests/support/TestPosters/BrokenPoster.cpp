#include "ZRTestPoster.h"

// Names a post name, but cannot load: it needs a variable no library defines.
extern "C" int velmora_variable_nobody_defines;

class BrokenPoster : public ZRTestPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "Broken.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    BrokenPoster() : ZRTestPoster("Broken", "broken") { ++velmora_variable_nobody_defines; }
};

#include "BrokenPoster.moc"
