#pragma once

#include <QString>

namespace velmora {

// The polkit side of PolkitAdminAuthorizer, in the module libvelmorapolkit.so that is
// opened with the first request (LazyModule): polkit and GLib's D-Bus client are not
// loaded before then. The entry point asks polkit, blocking, whether this process may
// perform the action, letting the user's authentication agent ask.
struct PolkitCheckAnswer
{
    bool granted = false;
    QString lastRefusalReason; // empty after a grant
    QString unavailableReason; // empty when the user was asked
};

namespace PolkitCheck {
using Entry = PolkitCheckAnswer (*)(const char* actionId);
inline constexpr const char* moduleName = "polkit";
inline constexpr const char* entrySymbol = "velmora_polkit_check";
} // namespace PolkitCheck

} // namespace velmora
