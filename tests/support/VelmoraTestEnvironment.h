#pragma once

#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "PlatformServices.h"
#include "RecordingAlertService.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// A fresh world for each test: HOME and the XDG folders in a temporary folder, an
// empty settings store, a stopped clock at 0, and doubles for the keychain, the
// administrator check and the alerts, in use while the test runs.
class VelmoraTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a settings file with these keys before anything reads it.
    void writeSettings(const QVariantMap& values);
    QVariant storedValue(const QString& key);
    void requireAdministrator(bool required);

    QTemporaryDir home;
    velmora::InMemoryKeychain keychain;
    velmora::FixedAnswerAuthorizer authorizer{true};
    RecordingAlertService alerts;
    velmora::PlatformServices services{keychain, authorizer, alerts};
};

// Readable QString output in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
