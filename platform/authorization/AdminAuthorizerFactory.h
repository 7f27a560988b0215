#pragma once

#include "AdminAuthorizer.h"
#include "BackendChoice.h"

namespace velmora {

// Who proves administrator rights on this desktop. On Linux that is always polkit: when
// polkitd or an authentication agent is missing, each request is refused with the
// reason (AdminAuthorizer::unavailableReason()), so the choice never comes back empty.
class AdminAuthorizerFactory
{
public:
    static BackendChoice<AdminAuthorizer> create();
};

} // namespace velmora
