#pragma once

#include "Platform/LightingKitLinux/GeoStream.h"
#include "Platform/LightingKitLinux/KitTypes.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// The positions of a probe set's probes, read from its "pos" file: count
// (u32), then count positions of four floats. The record itself is the
// kit's allocation ("ProbeSetPositions"), the array engine memory.
struct ProbeSetPositions
{
    dynamic_array<lkit::Float4> positions{kMemDynamicArray};

    // An empty record; null when memory is short.
    static ProbeSetPositions* Create();
    // Frees the array, then the record. Null is ignored.
    static void Destroy(ProbeSetPositions* record);

    // Sets the array to the file's count (capacity exactly that when it has
    // to grow); false when fewer positions follow than the count says, and
    // before allocating when the count is more than the stream holds.
    bool ReadFrom(lkit::IGeoStream& stream);
    bool WriteTo(lkit::IGeoStream& stream) const;
};
