#pragma once

#include "Platform/LightingKitLinux/KitTypes.h"
#include "Runtime/Core/Services/Hash128.h"

#include <cstring>

// The engine's 128-bit hashes and the kit's GUIDs are the same sixteen
// bytes: the first word is the hash's first eight bytes.
inline lkit::GeoGuid GIGuidFromHash(const Hash128& hash)
{
    lkit::GeoGuid guid;
    std::memcpy(&guid.m_A, hash.bytes, 8);
    std::memcpy(&guid.m_B, hash.bytes + 8, 8);
    return guid;
}

inline Hash128 HashFromGIGuid(const lkit::GeoGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.bytes, &guid.m_A, 8);
    std::memcpy(hash.bytes + 8, &guid.m_B, 8);
    return hash;
}
