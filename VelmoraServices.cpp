#include "VelmoraServices.h"

#include "AdminAuthorizerFactory.h"
#include "KeychainFactory.h"
#include "SystemLog.h"
#include "ZRMessageBoxAlertService.h"

namespace {

// A service the program cannot run without: the factory's choice, its reason written to
// the log. Both factories always answer on Linux (the backend reports a missing daemon
// per call); a port without a backend must say so here rather than crash later.
template <class Service>
std::unique_ptr<Service> takeRequired(velmora::BackendChoice<Service> choice, const QString& what)
{
    velmora::systemLog(what + QStringLiteral(": ") + choice.reason);
    if (!choice.backend)
        qFatal("%s: no backend on this platform", qPrintable(what));
    return std::move(choice.backend);
}

} // namespace

VelmoraServices::VelmoraServices()
    : _keychain(takeRequired(velmora::KeychainFactory::create(), QStringLiteral("Keychain"))),
      _authorizer(takeRequired(velmora::AdminAuthorizerFactory::create(),
                               QStringLiteral("Administrator check"))),
      // Alerts are the program's own dialogs: nothing on the desktop to choose between.
      _alerts(std::make_unique<ZRMessageBoxAlertService>())
{
    _platform = std::make_unique<velmora::PlatformServices>(*_keychain, *_authorizer, *_alerts);
}

VelmoraServices::~VelmoraServices() = default;
