#pragma once

#include "FixedAnswerAuthorizer.h"
#include "InMemoryKeychain.h"
#include "PlatformServices.h"
#include "RecordingAlertService.h"

#include <gtest/gtest.h>

#include <memory>

// A test program's whole run in a world of doubles: an in-memory keychain, an authorizer
// that answers as told, alerts that are recorded. Register it once per program with
// ::testing::AddGlobalTestEnvironment(new PlatformDoubles).
class PlatformDoubles : public ::testing::Environment
{
public:
    void SetUp() override
    {
        _services = std::make_unique<velmora::PlatformServices>(_keychain, _authorizer, _alerts);
    }
    void TearDown() override { _services.reset(); }

private:
    velmora::InMemoryKeychain _keychain;
    velmora::FixedAnswerAuthorizer _authorizer;
    RecordingAlertService _alerts;
    std::unique_ptr<velmora::PlatformServices> _services;
};
