#pragma once

#include "AdminAuthorizer.h"

namespace velmora {

// Test double: answers every request with the same, settable answer and counts them.
class FixedAnswerAuthorizer : public AdminAuthorizer
{
public:
    explicit FixedAnswerAuthorizer(bool grants = true) : m_grants(grants) {}

    bool authorizeAdministrator() override;

    void setGrants(bool grants) { m_grants = grants; }
    int callCount() const { return m_calls; }

private:
    bool m_grants;
    int m_calls = 0;
};

} // namespace velmora
