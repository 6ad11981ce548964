/*
 * Builds a matrix from a script's position, rotation and scale: the three are converted to native
 * types, combined by SetTRS, and the result is written through the last pointer.
 */
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

namespace
{
void TRS(OrvelEngine::Vector3* position, OrvelEngine::Quaternion* rotation, OrvelEngine::Vector3* scale,
         OrvelEngine::Matrix4x4* out)
{
    Matrix4x4f m;
    m.SetTRS(ToNative(*position), ToNative(*rotation), ToNative(*scale));
    WriteValue(out, m);
}
} // namespace

void RegisterMatrix4x4Bindings()
{
    RegisterBinding("OrvelEngine.Matrix4x4::INTERNAL_CALL_TRS", &TRS);
}
