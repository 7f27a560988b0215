#pragma once

#include "PlatformServices.h"

#include <memory>

// Wires the program together at start: makes the platform services through their
// factories, logs which backend each chose and why, and puts them in use for as long as
// it lives. main() makes one right after the application object, before anything may ask
// the user a question or read the keychain; tests make their own world with doubles.
class VelmoraServices
{
public:
    VelmoraServices();
    ~VelmoraServices();
    VelmoraServices(const VelmoraServices&) = delete;
    VelmoraServices& operator=(const VelmoraServices&) = delete;

    velmora::PlatformServices& platform() const { return *_platform; }

private:
    std::unique_ptr<velmora::Keychain> _keychain;
    std::unique_ptr<velmora::AdminAuthorizer> _authorizer;
    std::unique_ptr<velmora::AlertService> _alerts;
    std::unique_ptr<velmora::PlatformServices> _platform;
};
