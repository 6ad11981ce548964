/*
 * Quaternion maths for scripts, with structs passed by pointer: inputs are read through the
 * argument pointers and the result is written to out. Most functions convert to the native types,
 * call the maths library and convert back, while Inverse works on the script struct directly. The
 * two Euler conversions share one rotation order, and changing it in only one of them would stop
 * angles from surviving a round trip.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

#include <cmath>

namespace
{
// Rotation order 4: about z first, then x, then y; not normalised.
constexpr int kEulerOrderYXZ = 4;
constexpr int32_t kLookRotationZeroLine = 82;

// Without a proper basis the shortest rotation from +z to forward; a zero
// forward has no direction at all and stays the identity.
void LookRotation(OrvelEngine::Vector3* forward, OrvelEngine::Vector3* up, OrvelEngine::Quaternion* out)
{
    const Vector3f direction = ToNative(*forward);
    Quaternionf q = Quaternionf::Identity();
    if (!LookRotationToQuaternion(direction, ToNative(*up), q))
    {
        // Discards whatever the failed conversion may have left in q, so the zero-forward case
        // really ends as the identity.
        q = Quaternionf::Identity();
        const float length = Magnitude(direction);
        // Guards the division below. A forward of (0, 5, 0) has length 5 and becomes (0, 1, 0),
        // giving the rotation from +z to +y; up plays no part on this path.
        if (length > 1e-5f)
        {
            Matrix3x3f m;
            m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
            q = Matrix3x3ToQuaternion(m);
        }
        else
            LogString("Look rotation viewing vector is zero", 0, "", kLookRotationZeroLine, kLogModeLog, 0, 0,
                      nullptr);
    }
    WriteValue(out, q);
}

void SlerpClamped(OrvelEngine::Quaternion* a, OrvelEngine::Quaternion* b, float t,
                  OrvelEngine::Quaternion* out)
{
    // Holds t between the two ends, so 1.5 gives b's rotation and -0.2 gives a's instead of
    // running past them.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    WriteValue(out, ::Slerp(ToNative(*a), ToNative(*b), t));
}

// Negating x, y and z gives the conjugate, which equals the inverse only for a unit quaternion;
// the length is not divided out. The result is built before it is assigned, so q and out may be
// the same object.
void Inverse(OrvelEngine::Quaternion* q, OrvelEngine::Quaternion* out)
{
    *out = OrvelEngine::Quaternion{-q->x, -q->y, -q->z, q->w};
}

// A quaternion too short to normalise converts as the identity.
void ToEulerRad(OrvelEngine::Quaternion* q, OrvelEngine::Vector3* out)
{
    // Dividing by the length makes scaled inputs agree: (0, 0, 0, 2) has length 2 and converts as
    // (0, 0, 0, 1).
    const float length = std::sqrt(((q->x * q->x + q->y * q->y) + q->z * q->z) + q->w * q->w);
    Quaternionf unit = Quaternionf::Identity();
    if (!(length < 1e-5f))
        unit = Quaternionf(q->x / length, q->y / length, q->z / length, q->w / length);
    WriteValue(out, QuaternionToEuler(unit, kEulerOrderYXZ));
}

void FromEulerRad(OrvelEngine::Vector3* euler, OrvelEngine::Quaternion* out)
{
    WriteValue(out, EulerToQuaternion(ToNative(*euler), kEulerOrderYXZ));
}
} // namespace

void RegisterQuaternionBindings()
{
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_LookRotation", &LookRotation);
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_Slerp", &SlerpClamped);
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_Inverse", &Inverse);
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &ToEulerRad);
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &FromEulerRad);
}
