#pragma once

#include "PlatformServices.h"
#include "ZRCoreServices.h"

#include <memory>

// Wires the program together at start: makes the platform services through their
// factories, logs which backend each chose and why, makes the core's objects (the clock,
// the notification centre, the settings), and puts them all in use for as long as it
// lives. main() makes one right after the application object, before anything may ask
// the user a question or read the keychain; tests make their own world with doubles.
class VelmoraServices
{
public:
    VelmoraServices();
    ~VelmoraServices();
    VelmoraServices(const VelmoraServices&) = delete;
    VelmoraServices& operator=(const VelmoraServices&) = delete;

    velmora::PlatformServices& platform() const { return *_platform; }
    ZRCoreServices& core() { return _core; }

private:
    std::unique_ptr<velmora::Keychain> _keychain;
    std::unique_ptr<velmora::AdminAuthorizer> _authorizer;
    std::unique_ptr<velmora::AlertService> _alerts;
    std::unique_ptr<velmora::PlatformServices> _platform;
    ZRCoreServices _core; // ends before the platform services it uses
};
