#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Object;

// Objects through memory: the write pass into a byte array and the fast read
// pass back. Each answers false, after logging the error, when the bytes
// written or read do not add up.
bool WriteObjectToVector(Object& object, dynamic_array<uint8_t>& bytes, uint32_t options);
bool ReadObjectFromVector(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t options);

// Copies every persistent field of source into destination, except hierarchy
// links; references keep their instance IDs. The destination is then told
// AfterLoad (4). Objects of different classes, or of one class whose layouts
// differ per object, are refused (logged, false) and nothing changes.
bool CopySerialized(Object& source, Object& destination);
