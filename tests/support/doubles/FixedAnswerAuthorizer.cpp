#include "FixedAnswerAuthorizer.h"

namespace velmora {

bool FixedAnswerAuthorizer::authorizeAdministrator()
{
    ++m_calls;
    return m_grants;
}

} // namespace velmora
