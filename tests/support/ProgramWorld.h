#pragma once

#include "PlatformDoubles.h"
#include "ZRCoreServices.h"

#include <optional>

// A test program's whole run in one world: the platform doubles and the core's objects
// (the clock, the notification centre, the settings), for programs whose cases share
// what a suite made once (a tray host, a pill on it). Register it once per program with
// ::testing::AddGlobalTestEnvironment(new ProgramWorld). Cases that need a world of their
// own derive from VelmoraTestEnvironment instead.
class ProgramWorld : public PlatformDoubles
{
public:
    void SetUp() override
    {
        PlatformDoubles::SetUp();
        _core.emplace();
    }
    void TearDown() override
    {
        _core.reset();
        PlatformDoubles::TearDown();
    }

private:
    std::optional<ZRCoreServices> _core;
};
