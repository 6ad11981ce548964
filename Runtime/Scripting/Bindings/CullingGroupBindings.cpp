#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Lighting/CullingGroupRelease.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
void*& NativeGroup(ScriptingObjectPtr self)
{
    return *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(self) + calvex::kObjectHeaderSize);
}

// Clears the pointer first, so a second Dispose finds nothing to free.
void Dispose(ScriptingObjectPtr self)
{
    void* group = NativeGroup(self);
    NativeGroup(self) = nullptr;
    ReleaseCullingGroup(group);
}

// The script runtime runs finalizers on the main thread, where culling reads the groups, so releasing
// at once, as Dispose does, cannot race the culling code.
void FinalizerFailure(ScriptingObjectPtr self)
{
    ORVEL_LOG_ERROR(
        "Culling group was not disposed. You have to call Dispose explicitly from the main thread. "
        "This will likely result in a crash.");
    Dispose(self);
}
} // namespace

void RegisterCullingGroupBindings()
{
    RegisterBinding("OrvelEngine.CullingGroup::Dispose", &Dispose);
    RegisterBinding("OrvelEngine.CullingGroup::FinalizerFailure", &FinalizerFailure);
}
