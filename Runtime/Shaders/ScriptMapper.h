#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <map>
#include <string>

class Shader;
ORVEL_PPTR_TYPE_NAME(Shader, "Shader")

// Orders references by instance ID, as the stored shader list is kept.
struct ShaderReferenceOrder
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// The stored shader list ("NameToObjectMap"): reference to name.
struct ShaderNameTable
{
    std::map<PPtr<Shader>, String, ShaderReferenceOrder> objectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(objectToName, "m_ObjectToName");
    }
};

// The global manager that finds shaders by name (manager slot 4, class 94).
// Several shaders may share a name: the last indexed wins unless it is a
// hidden built-in (hide flags 61). Names of old shaders are still found
// under their new names. Filled by loading, read-only afterwards; main thread.
class ScriptMapper : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 94;
    // A transfer option under which the shader list is left out unless preloaded.
    static constexpr uint32_t kLeaveOutShaderList = 0x02000000;

    ScriptMapper(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~ScriptMapper() override = default;

    int32_t GetClassID() const override { return kClassID; }

    // Null when neither the name nor its new name is registered.
    Shader* FindShader(const char* name) const;
    Shader* FindShaderInIndex(const char* name) const;
    // The new name of an old built-in shader name (exact match), or null.
    static const char* GetNewShaderName(const char* name);

    // Registers a shader under a name (what loading fills), then reindexes.
    void AddShader(PPtr<Shader> shader, const char* name);
    const ShaderNameTable& GetShaders() const { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void RebuildIndex();

    ShaderNameTable m_Shaders;
    std::multimap<std::string, PPtr<Shader>> m_Index;
    bool m_PreloadShaders = false;
};

// The manager in slot 4, null before the global managers load.
ScriptMapper* GetScriptMapperIfExists();
void RegisterClass_ScriptMapper();

template <typename TransferFunction> void ScriptMapper::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    if ((transfer.GetOptions() & kLeaveOutShaderList) == 0 || m_PreloadShaders)
    {
        if constexpr (kIsReadPass<TransferFunction>)
            m_Shaders.objectToName.clear();
        transfer.Transfer(m_Shaders, "m_Shaders");
        if constexpr (kIsReadPass<TransferFunction>)
            RebuildIndex();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}
