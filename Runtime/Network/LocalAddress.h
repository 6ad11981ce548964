#pragma once

#include <string>
#include <vector>

// This device's own IPv4 addresses, from the operating system (not the kit).

// The route address GetLocalIP connects to when none is set: a public
// address that only selects the outgoing interface (nothing is sent to it).
constexpr const char* kDefaultLocalRouteAddress = "203.0.113.1";

// The address of the interface that routes to routeAddress: a connected
// datagram socket picks it without sending. "0.0.0.0" when no socket can be
// made; the first listed address (or "0.0.0.0") when the route is unknown.
std::string GetLocalIP(const std::string& routeAddress = kDefaultLocalRouteAddress);

// The IPv4 addresses of the interfaces that are up, in the system's order,
// at most kMaxLocalAddresses, without "127.0.0.1".
constexpr size_t kMaxLocalAddresses = 10;
std::vector<std::string> GetLocalAddresses();
