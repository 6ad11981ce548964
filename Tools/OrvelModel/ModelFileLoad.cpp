#include "Tools/OrvelModel/ModelFileLoad.h"

#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/EngineAPI.h"

namespace
{
void StartScripting()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
}
} // namespace

LoadedModel LoadModelFile(const std::vector<uint8_t>& bytes)
{
    StartScripting();
    calvex::InvocationScope invocation;
    LoadedModel loaded;
    auto array = calvex::Array<uint8_t>::New(int64_t(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        (*array)[uint32_t(i)] = bytes[i];
    // The version is the header's fourth byte, which the reader checks before anything else.
    loaded.version = bytes.size() >= 4 ? bytes[3] : 0;
    calvex::Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    try
    {
        Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(array));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        loaded.error = calvex::FullNameOf(thrown.exception->GetClass()) + ": " +
                       (message.IsNull() ? std::string() : message->ToUtf8());
        return loaded;
    }
    loaded.data = model->data;
    loaded.errorFlags = model->errorFlags;
    return loaded;
}
