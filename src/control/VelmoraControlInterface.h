#pragma once

// Where the running Velmora answers on the session bus: the names the control service
// registers and the command-line client calls.
namespace VelmoraControlInterface {
inline constexpr const char* serviceName = "io.velmora.Velmora";
inline constexpr const char* objectPath = "/io/velmora/Velmora";
inline constexpr const char* interfaceName = "io.velmora.Velmora.Control";
} // namespace VelmoraControlInterface
