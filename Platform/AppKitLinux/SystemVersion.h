#pragma once

#include <string_view>

namespace appkit
{
// The version of the application interface this layer offers. Features are
// chosen by it, not by the kernel's version: the layer offers every feature
// of the interface up to this version, whatever system it runs on.
constexpr std::string_view kInterfaceVersion = "9.1";

// Whether the interface version is at least each of the versions features
// depend on; worked out once at process start (ComputeSystemVersionFlags),
// all false before.
struct SystemVersionFlags
{
    bool atLeast7_0 = false;
    bool atLeast8_0 = false;
    bool atLeast8_1 = false;
    bool atLeast9_0 = false;
    bool atLeast9_1 = false;
};

const SystemVersionFlags& GetSystemVersionFlags();
void ComputeSystemVersionFlags(std::string_view version = kInterfaceVersion);

// Compares dotted versions number by number ("10.0" after "9.1"; missing
// parts count as 0): -1, 0 or 1.
int CompareVersionsNumerically(std::string_view a, std::string_view b);
} // namespace appkit
