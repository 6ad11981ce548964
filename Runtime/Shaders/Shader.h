#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <string>
#include <type_traits>

class ShaderPropertySheet;
namespace Vesperine
{
class Pass;
class RuntimeShader;
} // namespace Vesperine

// A shader asset (class 48): shader-language source in the text, parsed
// after loading (and whenever the text is set) into its runtime form. Source
// that fails, or leaves nothing this device runs, leaves the shader on the
// error shader's runtime form, shared by all such shaders. The compiled
// sub-programs sources point at by index come from the stored blob, decoded
// on read and freed by the next parse; a damaged blob leaves it empty and the
// parse reports why. Main thread, except the read passes.
class Shader : public TextAsset, public Vesperine::ShaderLoadAsset
{
public:
    static constexpr int32_t kClassID = 48;

    Shader(int32_t label, CreationMode mode);
    ~Shader() override;

    int32_t GetClassID() const override { return kClassID; }
    // The name the source gives (the object's name until the first parse).
    const char* GetName() const override;
    bool IsPersistent() const override { return Object::IsPersistent(); }
    bool GetBinaryRecord(int32_t index, const uint8_t*& bytes, size_t& length) const override
    {
        return GetSubProgramData(index, bytes, length);
    }

    void AfterLoad(int32_t mode) override;
    void AfterLoadThreaded() override;
    void PrepareForDestroy() override;
    // Stores and parses the text; answers whether the shader is supported.
    bool SetScriptText(std::string_view text, bool flag) override;

    // The built-in error shader ("Internal-ErrorShader.shader"), null when the resources lack it.
    static Shader* GetDefault();
    // The built-in "Internal-Clear.shader", null when missing.
    static Shader* GetClearShader();
    // Shaders that still use the shared error runtime form must be gone or
    // about to go: they keep pointing at it. Both built-ins load again on the
    // next request.
    static void ReleaseBuiltinShaders();
    // The LOD limit starts at the largest level, once per process: at the
    // first shader or at graphics start-up, whichever comes first.
    static void InitializeLODLimit();

    // False while on the error shader's runtime form.
    bool IsSupported() const;
    const Vesperine::RuntimeShader* GetRuntimeShader() const { return m_Runtime; }
    int32_t GetActiveSubShaderIndex() const;
    int32_t GetSubShaderWithTagValue(int32_t tag, int32_t value) const;
    // The subshader's own shadow-caster pass, else the one stored for the
    // shader; null (index 0) when the subshader casts no shadows.
    Vesperine::Pass* GetShadowCasterPass(int32_t subShader, int32_t& index) const;
    Vesperine::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    bool IsBatchingDisabled(float lodFade) const;
    // A new sheet of the declared defaults (the caller releases it); null without a runtime form.
    ShaderPropertySheet* CreateDefaultPropertySheet(int32_t label) const;
    bool GetSubProgramData(int32_t index, const uint8_t*& bytes, size_t& length) const
    {
        return FindShaderBlobEntry(m_Blob, index, bytes, length);
    }
    static int32_t GetLODLimit();

    // Shaders whose programs could not be chosen, checked by ApplyPendingShaderFallbacks.
    static void QueueForRecheck(const Shader* shader);
    static void QueueForDemotion(const Shader* shader);

    const dynamic_array<uint8_t>& GetSubProgramBlob() const { return m_Blob; }
    const dynamic_array<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    // The reason the stored blob was refused, until the next parse reports it.
    const std::string& GetBlobError() const { return m_BlobError; }
    // Runs the parse when the text changed or the runtime form was dropped.
    void ParseIfNeeded();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    friend void ApplyPendingShaderFallbacks();
    friend void CleanupShaderClass();
    void Parse();
    void DestroyRuntime();
    void SetUpShadowCasterPass();
    void UseErrorRuntime();

    Vesperine::RuntimeShader* m_Runtime = nullptr;
    Vesperine::Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    std::string m_ShaderName;
    std::string m_BlobError;
    dynamic_array<uint8_t> m_Blob;
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// The per-frame check: shaders queued for re-check lose the subshaders the
// device cannot run (and are demoted when none is left, in the same call);
// demoted shaders switch to the error runtime form.
void ApplyPendingShaderFallbacks();

// Registers class 48 (and TextAsset first when needed); its initializer
// installs the shader-name lookup the parser uses for fallbacks.
void RegisterClass_Shader();
void InitializeShaderClass();
void CleanupShaderClass();

template <typename TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    if constexpr (kIsReadPass<TransferFunction>)
    {
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> compressed(kMemTempAlloc);
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(compressed, "m_SubProgramBlob");
        transfer.Align();
        m_Blob.clear();
        m_BlobError.clear();
        if (decompressedSize != 0 && !compressed.empty())
            DecodeShaderBlob(compressed.data(), compressed.size(), decompressedSize, m_Blob, m_BlobError);
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
        transfer.Align();
    }
    else
    {
        // The runtime form has taken the programs: a written shader carries
        // none and is always marked baked.
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> empty(kMemTempAlloc);
        bool baked = true;
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(empty, "m_SubProgramBlob");
        transfer.Align();
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(std::is_same_v<TransferFunction, BinaryStreamWriter> ? baked : m_ShaderIsBaked,
                          "m_ShaderIsBaked");
        transfer.Align();
    }
}
