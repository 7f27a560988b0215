#pragma once

#include "AdminAuthorizer.h"

namespace velmora {

// Test double: answers every request with the same, settable answer and counts them.
class FixedAnswerAuthorizer : public AdminAuthorizer
{
public:
    explicit FixedAnswerAuthorizer(bool grants = true) : _grants(grants) {}

    bool authorizeAdministrator() override;
    QString unavailableReason() const override { return _grants ? QString() : _unavailable; }

    void setGrants(bool grants) { _grants = grants; }
    // A refusal because nobody could be asked, with this reason.
    void setUnavailable(const QString& reason)
    {
        _grants = false;
        _unavailable = reason;
    }
    int callCount() const { return _calls; }

private:
    bool _grants;
    int _calls = 0;
    QString _unavailable;
};

} // namespace velmora
