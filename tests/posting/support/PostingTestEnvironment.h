#pragma once

#include "ServiceDouble.h"
#include "VelmoraTestEnvironment.h"

#include <QStringList>

class ZRPostingHost;

// The world of a posting test: the common test environment (temporary HOME and XDG
// folders, in-memory keychain, recording alerts, clock at 0) plus a service double, no
// proxy variables, the debug log off and no time-out cap.
class PostingTestEnvironment : public VelmoraTestEnvironment
{
protected:
    void SetUp() override;
    void TearDown() override;

    ZRPostingHost& host();
    // Points a plug-in's service domain ("<service>ServiceDomain") at the double.
    void useServiceDouble(const QString& service);
    // Turns the debug log on as a new launch would see it and keeps every line written.
    void enableLogging();
    static QStringList loggedLines();
    // The Authorization header of Basic authentication with "user:password".
    static QString basic(const QString& credentials);

    ServiceDouble service;
};
