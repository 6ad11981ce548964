#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

namespace
{
// Rotation order 4: about z first, then x, then y; not normalised.
constexpr int kEulerOrderYXZ = 4;

void FromEulerRad(OrvelEngine::Vector3* euler, OrvelEngine::Quaternion* out)
{
    WriteValue(out, EulerToQuaternion(ToNative(*euler), kEulerOrderYXZ));
}
} // namespace

void RegisterQuaternionBindings()
{
    RegisterBinding("OrvelEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &FromEulerRad);
}
