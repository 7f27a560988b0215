// The ext-idle-notify-v1 interface tables for the test compositor, compiled as C++ the
// same way the idle library does it for the client side.
#include "ext-idle-notify-v1-server-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "ext-idle-notify-v1-protocol.c"
#pragma GCC diagnostic pop
