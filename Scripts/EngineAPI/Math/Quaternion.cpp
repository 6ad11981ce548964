/*
 * Quaternion operations split between local arithmetic and the engine. Look rotation, slerp,
 * inverse and the Euler conversions pass addresses of local copies to internal calls and return
 * the result these write. The engine's Euler calls work in radians, so the degree versions scale
 * before or after them.
 */
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"
#include "Scripts/EngineAPI/Math/ValueComparison.h"

#include <bit>

namespace OrvelEngine
{
namespace
{
constexpr float kDegreesToRadians = std::bit_cast<float>(0x3C8EFA35u);
constexpr float kRadiansToDegrees = std::bit_cast<float>(0x42652EE1u);
constexpr float kNotEqualDot = std::bit_cast<float>(0x3F7FFFEFu); // 0.999999

// The C++ signature has to mirror the script one in the text: each & parameter is a pointer,
// System.Single is a float, and the result comes back through the last pointer.
InternalCall<void(Vector3*, Vector3*, Quaternion*)> s_LookRotation{
    "OrvelEngine.Quaternion::INTERNAL_CALL_LookRotation(OrvelEngine.Vector3&,OrvelEngine.Vector3&,"
    "OrvelEngine.Quaternion&)"};
InternalCall<void(Quaternion*, Quaternion*, float, Quaternion*)> s_Slerp{
    "OrvelEngine.Quaternion::INTERNAL_CALL_Slerp(OrvelEngine.Quaternion&,OrvelEngine.Quaternion&,System."
    "Single,"
    "OrvelEngine.Quaternion&)"};
InternalCall<void(Quaternion*, Quaternion*)> s_Inverse{
    "OrvelEngine.Quaternion::INTERNAL_CALL_Inverse(OrvelEngine.Quaternion&,OrvelEngine.Quaternion&)"};
InternalCall<void(Quaternion*, Vector3*)> s_ToEulerRad{
    "OrvelEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(OrvelEngine.Quaternion&,OrvelEngine.Vector3&"
    ")"};
InternalCall<void(Vector3*, Quaternion*)> s_FromEulerRad{
    "OrvelEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(OrvelEngine.Vector3&,OrvelEngine.Quaternion&"
    ")"};
} // namespace

Quaternion Quaternion::Identity()
{
    return Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
}
// The sum runs x, y, z, then w. Float addition isn't associative, so another order could change
// the last bits and tip NotEqual near its threshold.
float Quaternion::Dot(Quaternion a, Quaternion b)
{
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}
// Meant for unit quaternions, whose dot product is the cosine of half the angle between them;
// 0.999999 corresponds to about 0.16 degrees. q and its negation describe the same rotation but
// have a dot of -1, so they count as different.
bool Quaternion::NotEqual(Quaternion a, Quaternion b)
{
    return Dot(a, b) <= kNotEqualDot;
}
Quaternion Quaternion::LookRotation(Vector3 forward)
{
    // A local is needed because the internal call takes the up vector by address.
    Vector3 up = Vector3::AxisY();
    Quaternion result{};
    s_LookRotation(&forward, &up, &result);
    return result;
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    Quaternion result{};
    s_Slerp(&a, &b, t, &result);
    return result;
}
Quaternion Quaternion::Inverse(Quaternion q)
{
    Quaternion result{};
    s_Inverse(&q, &result);
    return result;
}
Vector3 Quaternion::GetEulerDegrees() const
{
    // The scaling comes after the engine call, the reverse of FromEulerDegrees, which converts its
    // angles first.
    return Vector3::Multiply(ToEulerRadians(*this), kRadiansToDegrees);
}
Quaternion Quaternion::FromEulerDegrees(Vector3 e)
{
    return FromEulerRadians(
        Vector3{e.x * kDegreesToRadians, e.y * kDegreesToRadians, e.z * kDegreesToRadians});
}
Quaternion Quaternion::FromEulerDegrees(float x, float y, float z)
{
    return FromEulerDegrees(Vector3{x, y, z});
}
Vector3 Quaternion::ToEulerRadians(Quaternion q)
{
    Vector3 result{};
    s_ToEulerRad(&q, &result);
    return result;
}
Quaternion Quaternion::FromEulerRadians(Vector3 euler)
{
    Quaternion result{};
    s_FromEulerRad(&euler, &result);
    return result;
}
calvex::Ref<calvex::String> Quaternion::ToString() const
{
    return ScriptString::Format(kFourComponentFormat, {x, y, z, w});
}
// The shifts give each component a different place in the mix, so reordered components usually
// hash differently.
int32_t Quaternion::GetHashCode() const
{
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}
// Compares the components exactly, without the tolerance of NotEqual, so that equal quaternions
// also have equal hashes.
bool Quaternion::Equals(calvex::MObject* other) const
{
    const Quaternion* q = UnboxExactly<Quaternion>(other);
    return q != nullptr && FloatEquals(x, q->x) && FloatEquals(y, q->y) && FloatEquals(z, q->z) &&
           FloatEquals(w, q->w);
}
} // namespace OrvelEngine
