/*
 * Hands out one process-wide authorizer: the one setInstance() stored, which is not deleted here,
 * or else a polkit one built on first need.
 */
#include "AdminAuthorizer.h"

#include "PolkitAdminAuthorizer.h"

#include <atomic>

namespace velmora {

namespace {
std::atomic<AdminAuthorizer*> installedAuthorizer{nullptr};
}

AdminAuthorizer& AdminAuthorizer::instance()
{
    if (AdminAuthorizer* installed = installedAuthorizer.load())
        return *installed;
    static PolkitAdminAuthorizer polkit;
    return polkit;
}

void AdminAuthorizer::setInstance(AdminAuthorizer* authorizer)
{
    installedAuthorizer.store(authorizer);
}

} // namespace velmora
