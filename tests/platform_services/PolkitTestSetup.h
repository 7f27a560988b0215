#pragma once

#include "PrivateBus.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// A real polkitd on a private system bus, deciding on our installed action. Needs root:
// polkitd reads actions only from /usr/share/polkit-1/actions and rules only from
// /etc/polkit-1/rules.d. Installs our .policy file there and one rule of the test's own
// (it grants our action to the user "daemon"), and puts both folders back as they were
// when destroyed.
class PolkitTestSetup
{
public:
    static constexpr const char* actionsFolder = "/usr/share/polkit-1/actions";
    static constexpr const char* rulesFolder = "/etc/polkit-1/rules.d";
    static constexpr const char* polkitd = "/usr/lib/polkit-1/polkitd";

    // Why this machine cannot run it (not root, polkitd missing); empty when it can.
    static QString missingPrerequisite();

    PolkitTestSetup();
    ~PolkitTestSetup();
    PolkitTestSetup(const PolkitTestSetup&) = delete;
    PolkitTestSetup& operator=(const PolkitTestSetup&) = delete;

    // Empty when polkitd answers on the bus; else what went wrong.
    QString startError() const { return _startError; }
    QString systemBusAddress() const { return _bus.address(); }

private:
    PrivateBus _bus{PrivateBus::Kind::System};
    QProcess _polkitd;
    QString _startError;
    QString _policyPath;
    QString _rulePath;
    bool _policyExisted = false;
    QByteArray _previousPolicy;
};
