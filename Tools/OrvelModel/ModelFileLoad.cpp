/*
 * Reads a model file into memory and runs the character library's own loader on it inside the
 * scripting runtime. ReadModelBytes fills the byte vector, which LoadModelFile copies into a
 * managed array for the loader to parse. The first load also starts the runtime, and later loads
 * in the process reuse it.
 */
#include "Tools/OrvelModel/ModelFileLoad.h"

#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tools/OrvelModel/PrintingDrawSettings.h"

#include <fstream>

namespace
{
void StartScripting()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterIncludedInternalCalls();
    // Order matters: the runtime must be up before assemblies load, and the tool's assembly comes
    // last because its class derives from the character library's DrawSettings.
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(PrintingDrawSettings::AssemblyEntry());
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
    // Stored before the load, which may throw, so the caller gets the model either way.
    loaded.model = model;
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

bool ReadModelBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
    {
        error = "cannot read";
        return false;
    }
    const std::streamsize size = file.tellg();
    // Checked before the resize, so an oversized file costs no memory; a failed tellg gives -1. A
    // file of 268435456 bytes passes, one byte more is refused.
    if (size < 0 || size > kMaxModelFileBytes)
    {
        error = "not a file of at most " + std::to_string(kMaxModelFileBytes) + " bytes";
        return false;
    }
    bytes.resize(size_t(size));
    // Opening at the end gave the size, so go back to the start before reading.
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!file)
    {
        error = "cannot read";
        return false;
    }
    return true;
}
