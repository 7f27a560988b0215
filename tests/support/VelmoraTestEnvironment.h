#pragma once

#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "PlatformServices.h"
#include "RecordingAlertService.h"
#include "ZRCoreServices.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

// A fresh world for each test: HOME and the XDG folders in a temporary folder, an
// empty settings store, doubles for the keychain, the administrator check and the
// alerts, and the core's own objects (a stopped clock at 0, settings loaded on first
// use), all in use while the test runs. The world is made with the test, before the
// fixture's own members, and ends after them.
class VelmoraTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a settings file with these keys before anything reads it.
    void writeSettings(const QVariantMap& values);
    QVariant storedValue(const QString& key);
    // Stores the administrator requirement in the keychain, as the preferences do.
    void requireAdministrator(bool required);
    // The next start of the program: the clock, the settings and what was read of the
    // keychain begin afresh, in the same home. Objects made in the old world stay there.
    void startAgain();

    QTemporaryDir home;
    velmora::InMemoryKeychain keychain;
    velmora::FixedAnswerAuthorizer authorizer{true};
    RecordingAlertService alerts;
    velmora::PlatformServices services{keychain, authorizer, alerts};
    std::optional<ZRCoreServices> core{std::in_place};

private:
    bool _setUpBefore = false;
};

// Readable QString output in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
