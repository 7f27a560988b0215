// The ext-idle-notify-v1 interface tables that wayland-scanner writes as C, compiled
// here as C++ (the project builds no C). The client header comes first so that the
// tables get external C linkage; the scanner's visibility attribute on the
// redeclaration is the only thing C++ ignores.
#include "ext-idle-notify-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "ext-idle-notify-v1-protocol.c"
#pragma GCC diagnostic pop
