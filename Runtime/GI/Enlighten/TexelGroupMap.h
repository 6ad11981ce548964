#pragma once

#include "Platform/LightingKitLinux/GeoStream.h"

#include <cstdint>

// One 32-bit group number per texel of a system's albedo texture, read from
// its "ecm" file: width (i32), height (i32), then width x height values. The
// values live in GI memory, 16-byte aligned; data is null when the map is empty.
struct TexelGroupMap
{
    uint32_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    // A map without data; null when memory is short.
    static TexelGroupMap* Create();
    // Frees the data, then the map. Null is ignored.
    static void Destroy(TexelGroupMap* map);

    // A size of no texels (a side 0 or negative) reads successfully and
    // leaves the map as it was. Otherwise the old values are replaced; false
    // when the sizes or values are short or more than the stream holds, and
    // then the map keeps no data.
    bool ReadFrom(lkit::IGeoStream& stream);
    bool WriteTo(lkit::IGeoStream& stream) const;
};
