#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Runtime/Scripting/Bindings/ValueConversions.h"

#include <cstring>

namespace
{
void TRS(OrvelEngine::Vector3* position, OrvelEngine::Quaternion* rotation, OrvelEngine::Vector3* scale,
         OrvelEngine::Matrix4x4* out)
{
    Matrix4x4f m;
    m.SetTRS(ToNative(*position), ToNative(*rotation), ToNative(*scale));
    static_assert(sizeof(m.m_Data) == sizeof(out->m));
    std::memcpy(out->m, m.m_Data, sizeof(out->m));
}
} // namespace

void RegisterMatrix4x4Bindings()
{
    RegisterBinding("OrvelEngine.Matrix4x4::INTERNAL_CALL_TRS", &TRS);
}
