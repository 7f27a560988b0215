#include "PlatformServices.h"

#include <QtGlobal>

namespace velmora {

namespace {
// Set and reset only by the constructor and destructor below, on the main thread.
PlatformServices* g_current = nullptr;
} // namespace

PlatformServices::PlatformServices(Keychain& keychain, AdminAuthorizer& authorizer,
                                   AlertService& alerts)
    : _keychain(keychain), _authorizer(authorizer), _alerts(alerts), _previous(g_current)
{
    g_current = this;
}

PlatformServices::~PlatformServices()
{
    // Worlds end in the reverse order of their start; one ending early would leave a
    // dangling current one.
    Q_ASSERT(g_current == this);
    g_current = _previous;
}

PlatformServices& PlatformServices::current()
{
    if (!g_current)
        qFatal("The platform services were used before the program wired them together.");
    return *g_current;
}

bool PlatformServices::isWired()
{
    return g_current != nullptr;
}

void showAlert(const QString& message, const QString& informative)
{
    Alert alert;
    alert.messageText = message;
    alert.informativeText = informative;
    PlatformServices::current().alerts().run(alert);
}

} // namespace velmora
