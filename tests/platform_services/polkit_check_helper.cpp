// Asks the administrator check the factory chooses once, as whichever user runs it, and prints
// "granted" or "refused\t<reason>", then "\t<what the user is told>" when nobody could
// be asked. Exit status 0 when granted, 1 when refused.
#include "AdminAuthorizerFactory.h"
#include "PolkitAdminAuthorizer.h"

#include <cstdio>
#include <memory>

int main()
{
    const std::unique_ptr<velmora::AdminAuthorizer> chosen =
        velmora::AdminAuthorizerFactory::create().backend;
    velmora::AdminAuthorizer& authorizer = *chosen;
    if (authorizer.authorizeAdministrator()) {
        std::puts("granted");
        return 0;
    }
    const auto* polkit = dynamic_cast<velmora::PolkitAdminAuthorizer*>(&authorizer);
    std::printf("refused\t%s\t%s\n", polkit ? polkit->lastRefusalReason().toUtf8().constData() : "",
                authorizer.unavailableReason().toUtf8().constData());
    return 1;
}
