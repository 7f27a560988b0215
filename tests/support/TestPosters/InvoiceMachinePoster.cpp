#include "ZRTestPoster.h"

// A plug-in of the user's own that declares a setting: dropped into the user's plug-in
// folder, it brings its service domain to `velmora defaults`.
class InvoiceMachinePoster : public ZRTestPoster
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZRPostingPlugin_iid FILE "InvoiceMachine.json")
    Q_INTERFACES(ZRPostingPlugin)
public:
    InvoiceMachinePoster() : ZRTestPoster("Invoice Machine", "user") {}
};

#include "InvoiceMachinePoster.moc"
