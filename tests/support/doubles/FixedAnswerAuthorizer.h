#pragma once

#include "AdminAuthorizer.h"

namespace velmora {

// Test double: answers every request with the same, settable answer and counts them.
class FixedAnswerAuthorizer : public AdminAuthorizer
{
public:
    explicit FixedAnswerAuthorizer(bool grants = true) : m_grants(grants) {}

    bool authorizeAdministrator() override;
    QString unavailableReason() const override { return m_grants ? QString() : m_unavailable; }

    void setGrants(bool grants) { m_grants = grants; }
    // A refusal because nobody could be asked, with this reason.
    void setUnavailable(const QString& reason)
    {
        m_grants = false;
        m_unavailable = reason;
    }
    int callCount() const { return m_calls; }

private:
    bool m_grants;
    int m_calls = 0;
    QString m_unavailable;
};

} // namespace velmora
