#pragma once

struct ProbeSetPositions;
namespace lkit
{
struct RadProbeSetCore;
}

// One GI probe set's precomputed data: its kit core and probe positions.
// The data store owns it and releases it with Release.
struct ProbeSetData
{
    lkit::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    // Frees both; each field becomes null.
    void Release();
};
