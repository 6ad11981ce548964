#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderLookup.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <limits>
#include <vector>

namespace
{
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
Vesperine::RuntimeShader* s_ErrorRuntime = nullptr;
bool s_LODLimitInitialized = false;
std::vector<int32_t> s_Recheck;
std::vector<int32_t> s_Demote;

Shader* FindLiveShader(int32_t instanceID)
{
    Object* object = DereferenceInstanceID(instanceID);
    return object != nullptr && object->GetClassID() == Shader::kClassID ? static_cast<Shader*>(object)
                                                                         : nullptr;
}

// The shader asset whose runtime form a pass belongs to; queued for the next
// ApplyPendingShaderFallbacks. Rare (a program failed), so the shaders are searched.
void QueuePassFallback(const Vesperine::RuntimeShader* runtime, bool variantsStripped)
{
    if (runtime == nullptr)
        return;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(Shader::kClassID, shaders, false);
    for (Object* object : shaders)
    {
        auto* shader = static_cast<Shader*>(object);
        if (shader->GetRuntimeShader() != runtime || !shader->IsSupported())
            continue;
        if (variantsStripped)
            Shader::QueueForRecheck(shader);
        else
            Shader::QueueForDemotion(shader);
        return;
    }
}

Shader* LoadBuiltinShader(const char* name)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Object* object = resources != nullptr ? resources->GetResource(Shader::kClassID, name) : nullptr;
    return object != nullptr && object->GetClassID() == Shader::kClassID ? static_cast<Shader*>(object)
                                                                         : nullptr;
}

// Names the parser resolves (fallbacks, dependencies, passes by name) are
// found through the script mapper; a found shader is parsed first when it
// needs it, keeping the name of the shader being loaded for its messages.
class MapperShaderLookup : public Vesperine::ShaderNameLookup
{
public:
    bool FindShader(const std::string& name, Vesperine::FoundShader& found) override
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        Shader* shader = mapper != nullptr ? mapper->FindShader(name.c_str()) : nullptr;
        if (shader == nullptr)
            return false;
        const std::string loading = Vesperine::GetCurrentShaderName();
        shader->ParseIfNeeded();
        Vesperine::SetCurrentShaderName(loading);
        found.instanceID = shader->GetInstanceID();
        found.runtime = shader->GetRuntimeShader();
        return true;
    }
};
MapperShaderLookup s_Lookup;
} // namespace

Shader::Shader(int32_t label, CreationMode mode) : TextAsset(label, mode)
{
    InitializeLODLimit();
    m_Runtime = s_ErrorRuntime;
    if (mode != kCreationModeLoadingThread)
        SetUpShadowCasterPass();
}

Shader::~Shader()
{
    // Possibly on the batch-delete thread, after PrepareForDestroy: neither the set-pass record nor the
    // shared shaders are touched here.
    if (m_Runtime != nullptr && m_Runtime != s_ErrorRuntime)
        delete m_Runtime;
}

const char* Shader::GetName() const
{
    return m_ShaderName.empty() ? TextAsset::GetName() : m_ShaderName.c_str();
}

void Shader::DestroyRuntime()
{
    // Destroyed, parsed again or demoted: a recorded pass of this shader is gone.
    ClearSetPassRecordOf(GetInstanceID());
    if (m_Runtime != nullptr && m_Runtime != s_ErrorRuntime)
        delete m_Runtime;
    m_Runtime = nullptr;
}

void Shader::UseErrorRuntime()
{
    DestroyRuntime();
    m_Runtime = s_ErrorRuntime;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::SetUpShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_Runtime == nullptr)
        return;
    Vesperine::ComputeShaderSummary(*m_Runtime);
    for (int32_t s = 0; s < m_Runtime->GetSubShaderCount(); ++s)
    {
        const Vesperine::SubShader& sub = m_Runtime->GetSubShader(s);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            Vesperine::Pass* pass = sub.GetPass(p);
            const auto tag = pass->tags.find(kShaderTagLightMode);
            if (tag != pass->tags.end() && tag->second == kShaderTagShadowCaster)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = p;
                return;
            }
        }
    }
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsParse && m_Runtime != nullptr)
        return;
    Parse();
    SetUpShadowCasterPass();
}

void Shader::Parse()
{
    m_NeedsParse = false;
    ClearSetPassRecordOf(GetInstanceID());
    if (m_Runtime != s_ErrorRuntime)
        DestroyRuntime();
    if (!m_BlobError.empty())
    {
        ORVEL_LOG_ERROR(("Shader '" + std::string(GetName()) + "': " + m_BlobError).c_str());
        m_BlobError.clear();
    }
    std::vector<int32_t> referenced;
    for (const PPtr<Shader>& dependency : m_Dependencies)
        referenced.push_back(dependency.GetInstanceID());
    Vesperine::ShaderLoadRequest request;
    request.referenced = &referenced;
    request.keepReferenced = true;
    request.asset = this;
    if (GfxDevice* device = PeekGfxDevice())
        request.renderer = device->GetRenderer();
    Vesperine::ShaderErrors messages;
    std::unique_ptr<Vesperine::RuntimeShader> parsed =
        Vesperine::ParseShader(m_Script.c_str(), m_Script.size(), request, nullptr, messages);
    m_Dependencies.clear();
    for (int32_t id : referenced)
        m_Dependencies.push_back(PPtr<Shader>(id));
    m_Blob = dynamic_array<uint8_t>(kMemDynamicArray);
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // Source that fails before its name is read leaves the name empty: the
    // messages then name the asset.
    m_ShaderName = Vesperine::GetCurrentShaderName();
    const std::string name = GetName();
    for (const Vesperine::ShaderErrorMessage& message : messages.GetMessages())
    {
        const std::string text =
            "Shader '" + name + "': " + message.message + " (line " + std::to_string(message.line) + ")";
        if (message.warning)
            ORVEL_LOG_WARNING(text.c_str());
        else
            ORVEL_LOG_ERROR(text.c_str());
    }
    m_Runtime = parsed.release();
    if (m_Runtime == nullptr)
    {
        ConsolePrintf("WARNING: Shader Unsupported: '%s' - Setting to default shader.\n", name.c_str());
        m_Runtime = s_ErrorRuntime;
    }
}

bool Shader::SetScriptText(std::string_view text, bool flag)
{
    TextAsset::SetScriptText(text, flag);
    m_NeedsParse = true;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    ParseIfNeeded();
    return IsSupported();
}

void Shader::AfterLoadThreaded()
{
    if (m_Runtime == s_ErrorRuntime)
    {
        m_Runtime = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        m_NeedsParse = true;
    }
}

void Shader::AfterLoad(int32_t)
{
    ParseIfNeeded();
}

void Shader::PrepareForDestroy()
{
    DestroyRuntime();
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
    NamedObject::PrepareForDestroy();
}

Shader* Shader::GetDefault()
{
    if (s_ErrorShader == nullptr)
    {
        s_ErrorShader = LoadBuiltinShader("Internal-ErrorShader.shader");
        if (s_ErrorShader != nullptr)
        {
            s_ErrorShader->ParseIfNeeded();
            s_ErrorRuntime = s_ErrorShader->m_Runtime;
        }
    }
    return s_ErrorShader;
}

void Shader::InitializeLODLimit()
{
    if (s_LODLimitInitialized)
        return;
    s_LODLimitInitialized = true;
    Vesperine::SetGlobalMaximumShaderLOD(std::numeric_limits<int32_t>::max());
}

void Shader::ReleaseBuiltinShaders()
{
    if (s_ErrorShader != nullptr)
        s_ErrorShader->m_Runtime = nullptr;
    delete s_ErrorRuntime;
    s_ErrorRuntime = nullptr;
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
}

Shader* Shader::GetClearShader()
{
    if (s_ClearShader == nullptr)
        s_ClearShader = LoadBuiltinShader("Internal-Clear.shader");
    return s_ClearShader;
}

bool Shader::IsSupported() const
{
    return m_Runtime != s_ErrorRuntime;
}

int32_t Shader::GetActiveSubShaderIndex() const
{
    return m_Runtime != nullptr ? m_Runtime->activeSubShader : 0;
}

int32_t Shader::GetSubShaderWithTagValue(int32_t tag, int32_t value) const
{
    if (m_Runtime == nullptr)
        return -1;
    for (int32_t s = 0; s < m_Runtime->GetSubShaderCount(); ++s)
    {
        if (m_Runtime->GetSubShader(s).GetTag(tag) == value)
            return s;
    }
    return -1;
}

Vesperine::Pass* Shader::GetShadowCasterPass(int32_t subShader, int32_t& index) const
{
    index = 0;
    if (m_Runtime == nullptr || subShader < 0 || subShader >= m_Runtime->GetSubShaderCount())
        return nullptr;
    const Vesperine::SubShader& sub = m_Runtime->GetSubShader(subShader);
    if (!sub.castsShadows)
        return nullptr;
    if (sub.shadowCasterPass >= 0)
    {
        index = sub.shadowCasterPass;
        return sub.GetPass(sub.shadowCasterPass);
    }
    index = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    const int32_t mode = m_Runtime != nullptr ? m_Runtime->batchingMode : Vesperine::kBatchingNormal;
    return mode == Vesperine::kBatchingDisabled ||
           (mode == Vesperine::kBatchingDisabledForLODFading && lodFade != 0.0f);
}

ShaderPropertySheet* Shader::CreateDefaultPropertySheet(int32_t label) const
{
    return m_Runtime != nullptr ? Vesperine::CreatePropertySheetForShader(*m_Runtime, label) : nullptr;
}

int32_t Shader::GetLODLimit()
{
    return Vesperine::GetGlobalMaximumShaderLOD();
}

void Shader::QueueForRecheck(const Shader* shader)
{
    s_Recheck.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForDemotion(const Shader* shader)
{
    s_Demote.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void ApplyPendingShaderFallbacks()
{
    if (s_Recheck.empty() && s_Demote.empty())
        return;
    for (int32_t id : s_Recheck)
    {
        Shader* shader = FindLiveShader(id);
        if (shader == nullptr || !shader->IsSupported() || shader->m_Runtime == nullptr)
            continue;
        Vesperine::RemoveUnsupportedSubShaders(*shader->m_Runtime);
        if (shader->m_ShadowCasterPass != nullptr)
            shader->SetUpShadowCasterPass();
        else
            Vesperine::ComputeShaderSummary(*shader->m_Runtime);
        if (shader->m_Runtime->GetSubShaderCount() == 0)
            s_Demote.push_back(id);
    }
    std::vector<int32_t>().swap(s_Recheck);
    for (int32_t id : s_Demote)
    {
        Shader* shader = FindLiveShader(id);
        if (shader != nullptr && shader->IsSupported())
            shader->UseErrorRuntime();
    }
    std::vector<int32_t>().swap(s_Demote);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Shader)

void RegisterClass_Shader()
{
    if (Object::ClassIDToClassInfo(TextAsset::kClassID) == nullptr)
        RegisterClass_TextAsset();
    Object::RegisterClass(Shader::kClassID, TextAsset::kClassID, "Shader", sizeof(Shader),
                          &ProduceObject<Shader>, false);
}

void InitializeShaderClass()
{
    Vesperine::SetShaderNameLookup(&s_Lookup);
    Vesperine::SetPassFallbackHook(&QueuePassFallback);
    GetPlayerLoopCallbacks().hooks[kHookShaderFallbacks] = &ApplyPendingShaderFallbacks;
}

void CleanupShaderClass()
{
    Vesperine::SetShaderNameLookup(nullptr);
    Vesperine::SetPassFallbackHook(nullptr);
    GetPlayerLoopCallbacks().hooks[kHookShaderFallbacks] = nullptr;
    Shader::ReleaseBuiltinShaders();
    Vesperine::SetCurrentShaderName("");
    std::vector<int32_t>().swap(s_Recheck);
    std::vector<int32_t>().swap(s_Demote);
}
