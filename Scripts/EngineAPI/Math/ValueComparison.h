#pragma once

#include "Platform/Calvex/Calvex.h"

#include <bit>
#include <cmath>
#include <cstdint>

// What the value types' comparisons and hashes share: exact float equality
// that holds NaN equal to NaN, a hash that agrees with it, the vectors'
// squared-distance tolerance, and the unboxing of an Equals argument.
namespace OrvelEngine
{
// One step below the float nearest 1e-10 (bits 0x2EDBE6FE): (1e-5)² is not below it.
inline constexpr float kVectorEqualTolerance = std::bit_cast<float>(0x2EDBE6FEu);

inline bool FloatEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The float's bit pattern as an int, except that -0 hashes as +0 and every
// NaN alike, so that values FloatEquals calls equal hash equal.
inline int32_t FloatHash(float value)
{
    if (value == 0.0f)
        return 0;
    if (std::isnan(value))
        return 0x7FC00000;
    return std::bit_cast<int32_t>(value);
}

// The value inside other when it is a boxed T exactly, else null.
template <class T> const T* UnboxExactly(calvex::MObject* other)
{
    if (other == nullptr || other->GetClass() != calvex::ClassOf<T>())
        return nullptr;
    return static_cast<const T*>(calvex::Unbox(other));
}

// Raises the index exception for an index outside [0, count).
inline void CheckComponentIndex(int32_t index, int32_t count)
{
    if (index < 0 || index >= count)
        calvex::RaiseIndexOutOfRange();
}
} // namespace OrvelEngine
