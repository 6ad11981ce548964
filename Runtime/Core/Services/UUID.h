#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// A random (version 4) UUID from the system's random source.
struct UUID
{
    uint8_t bytes[16] = {};
};
static_assert(sizeof(UUID) == 16, "a UUID is sixteen bytes");

// False (and a zero UUID) when the system's random source failed.
bool GenerateUUID(UUID& out);

// The bytes read as four little-endian 32-bit words, each written as eight
// lowercase hexadecimal digits, most significant first: 32 characters.
String UUIDToString(const UUID& uuid);
