#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <string_view>

// Small facts and switches of the platform that the engine's portable code asks for.

// Mask or flags with bit 0 or bit 3 set select the backup-exclusion mark:
// it is set when the flags have either bit and cleared otherwise. Any other
// mask leaves the file alone and succeeds.
bool SetBackupExclusionFromFlags(const char* path, int32_t mask, int32_t flags);

// The property-list text ("<plist" through "</plist>") of the bundle's
// provisioning profile "embedded.mobileprovision", whose signature data comes
// first; false when there is no profile, nothing precedes the property list,
// or it does not end. Text of the bundle folder given (null: the main bundle).
bool ReadProvisioningProfile(const char* bundleFolder, String& outPropertyList);

// 0 not reachable, 1 through the mobile carrier's network, 2 through a local
// network: asked of the system on every call, since networks come and go.
int32_t GetInternetReachability();
// The answer for the system's route tables (the text of /proc/net/route and
// /proc/net/ipv6_route; either may be empty).
int32_t ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes);

// Whether the screen may dim and lock while the game runs; allowed at start.
// The shell applies the switch to its window.
bool IsScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);
