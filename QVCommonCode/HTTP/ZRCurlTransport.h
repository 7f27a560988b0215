#pragma once

#include "ZRHTTPReply.h"
#include "ZRHTTPRequest.h"

// The libcurl side of ZRURLConnection, in the module libvelmoratransport.so that the
// program opens with its first request (velmora::LazyModule): libcurl and its TLS, LDAP,
// SSH and Kerberos libraries are not loaded before then. The module's one entry point
// sends a request that ZRURLConnection has already checked (https, or http to loopback).
namespace ZRCurlTransport {

using Send = ZRHTTPReply (*)(const ZRHTTPRequest& request, long timeoutMilliseconds);
inline constexpr const char* moduleName = "transport";
inline constexpr const char* sendSymbol = "velmora_transport_send";

} // namespace ZRCurlTransport
