/*
 * Returns a newly made polkit authorizer together with a description that names the polkit action.
 */
#include "AdminAuthorizerFactory.h"

#include "PolkitAdminAuthorizer.h"

namespace velmora {

BackendChoice<AdminAuthorizer> AdminAuthorizerFactory::create()
{
    return {
        std::make_unique<PolkitAdminAuthorizer>(),
        QStringLiteral("polkit, action %1").arg(QLatin1String(PolkitAdminAuthorizer::actionId))};
}

} // namespace velmora
