// libFuzzer target for the lookup of stored type names: any bytes as an
// assembly-qualified type name (as an event listener's stored argument type
// holds it) give a class of a loaded assembly or none, and the listener's
// three-step lookup always a class, never anything else or a crash.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Core/ScriptEvent.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
bool IsLoaded(const calvex::ClassInfo* klass)
{
    if (klass->image == calvex::CorlibImage())
        return true;
    for (const calvex::Image* image : calvex::LoadedImages())
        if (klass->image == image)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (const calvex::ClassInfo* found = calvex::FindClassByQualifiedName(name);
        found != nullptr && !IsLoaded(found))
        __builtin_trap();
    {
        calvex::Ref<calvex::String> text = calvex::NewString(name);
        const calvex::ClassInfo* type = OrvelEngine::FindStoredObjectType(text.Get());
        if (type == nullptr || !IsLoaded(type))
            __builtin_trap();
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
