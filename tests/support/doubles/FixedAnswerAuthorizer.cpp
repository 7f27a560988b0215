/*
 * Counts each request, refused ones too, and answers from a preset flag.
 */
#include "FixedAnswerAuthorizer.h"

namespace velmora {

bool FixedAnswerAuthorizer::authorizeAdministrator()
{
    ++_calls;
    return _grants;
}

} // namespace velmora
