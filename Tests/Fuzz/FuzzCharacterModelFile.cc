// libFuzzer target for character model files: any bytes, loaded into a new
// model, give a validated model, error flags or a raised format, end-of-stream
// or invalid-cast error, never a crash, an overrun or a kept partial model.
// Seeds charactermodel-*: a small model at every version, each fault the
// validator refuses, and a good file cut every 97 bytes.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Fuzz/FuzzEngineStart.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzingWithEngineClasses();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        calvex::Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(size));
        if (size != 0)
            std::memcpy(bytes->Elements(), data, size);
        calvex::Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
        bool raised = false;
        try
        {
            calvex::InvocationScope invocation;
            Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(bytes));
        }
        catch (const calvex::ManagedThrow&)
        {
            raised = true;
        }
        // Whatever failed, by a raise or by a flag, keeps nothing of the file.
        if ((raised || model->errorFlags != 0) && !model->data.IsNull())
            __builtin_trap();
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
