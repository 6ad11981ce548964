#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstddef>
#include <cstdint>

// System facts the scripting interface and the hardware report ask for.

// "<system name> <system version>".
String GetOperatingSystemString();
// The processor architecture's name ("x86_64"), or "UNKNOWN".
String GetProcessorTypeString();
// Megabytes of physical memory; worked out once, but 0 (the system would not
// say) is not kept, so the next call asks again.
int32_t GetPhysicalMemoryMB();
// Not known on this platform: 0.
int32_t GetProcessorFrequencyMHz();
// The script API's language number of the user's language.
int32_t GetSystemLanguageCode();
// Asks the platform to open the URL outside the game; false when nothing can.
bool OpenURL(const char* url);
