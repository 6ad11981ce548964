#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Transfer/ReadPass.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ChannelAssigns;
class Shader;
class Texture;
struct ShaderPassContext;
namespace Vesperine
{
class Pass;
}
ORVEL_PPTR_TYPE_NAME(Texture, "Texture")

// One saved texture property: scale, offset and the texture (stored texture first).
struct OrvelTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Texture> m_Texture;

    static const char* GetTypeString() { return "OrvelTexEnv"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

struct PropertyIdentifierOrder
{
    bool operator()(FastPropertyName a, FastPropertyName b) const { return a.index < b.index; }
};

// A property name as stored: a structure with its text. Stored maps are
// ordered by the text (byte order), never by identifier, so the bytes of a
// material do not depend on the order names were first seen.
struct StoredPropertyName
{
    String name;
    // False after a tolerant read whose stored entry has no "name" field: the
    // entry then keeps an identifier that names no property.
    bool present = true;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
            present = transfer.DidReadLastField();
    }
    bool operator<(const StoredPropertyName& other) const
    {
        return std::string_view(name.c_str(), name.size()) <
               std::string_view(other.name.c_str(), other.name.size());
    }
};

// The saved property values of a material (stored as version 2); colours unconverted.
struct OrvelPropertySheet
{
    template <typename T> using NameMap = std::map<FastPropertyName, T, PropertyIdentifierOrder>;
    NameMap<OrvelTexEnv> m_TexEnvs;
    NameMap<float> m_Floats;
    NameMap<ColorRGBAf> m_Colors;

    static const char* GetTypeString() { return "OrvelPropertySheet"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The render-ready state of a material, shared by reference with render
// queues: never changed while another holder has it.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : uint32_t
    {
        kDirty = 1,
        kBuilt = 2,
        kHashesDirty = 4,
    };
    SharedMaterialData() : properties(kMemMaterial) {}
    explicit SharedMaterialData(const SharedMaterialData& other);
    void Release() { ReleaseWithLabel(kMemMaterial); }

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    // The shader's shadow-caster pass with the keywords and the values its
    // programs read from the sheets; 0 without such a pass.
    uint32_t shadowCasterHash = 0;
    uint32_t stateKey = 0;
    uint32_t flags = 0;
};

namespace Orvel
{
// A shader with saved property values, keywords, tags and a render queue
// (class 21). Its property sheet is built lazily from the shader's defaults
// and the saved values; every change first makes the shared data private
// (copy on write). No shader means the error shader. Main thread.
class Material : public NamedObject
{
public:
    static constexpr int32_t kClassID = 21;

    Material(int32_t label, CreationMode mode);
    ~Material() override;

    int32_t GetClassID() const override { return kClassID; }
    void Reset() override;
    void AfterLoad(int32_t mode) override;
    void PrepareForDestroy() override;
    // Its own size, plus the built sheet's flat size and a sheet's size once the sheet is built.
    size_t GetMemorySize() const override;

    // Registered, reset and after-loaded with mode 4.
    static Material* CreateMaterialObject();
    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    // A new shader parsed from source (hide flags given) and a material on it.
    static Material* CreateWithShaderSource(const char* source, uint32_t hideFlags);
    // A material named like source with its shader, saved properties and settings.
    static Material* CreateCopy(const Material& source, uint32_t hideFlags);
    // A material without shader (hide flags 61), made once.
    static Material* GetDefault();
    // A material on the shader "Standard" (or the error shader), made once.
    static Material* GetStandardDefault();
    // The renderer's private copy of material, made on first request and
    // named "<name> (Instance)"; the standard default stands in for none.
    static Material* GetInstanceForRenderer(Material* material, int32_t renderer);

    void SetShader(Shader* shader);
    // The error shader when there is none.
    Shader* GetShader() const;
    // GetShader for the main thread, which keeps the lookup (see ResolveShaderForChange).
    Shader* GetShaderOnMainThread();
    int32_t GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    int32_t GetActualRenderQueue() const;
    int32_t GetPassCount() const;
    // The passes of shader's active subshader; 0 without a shader, runtime form or subshader.
    static int32_t GetPassCount(const Shader* shader);
    int32_t GetTag(int32_t tag) const;
    void SetTag(int32_t tag, int32_t value) { m_Tags[tag] = value; }

    void SetFloatProperty(FastPropertyName name, float value);
    float GetFloatProperty(FastPropertyName name);
    void SetColorProperty(FastPropertyName name, const ColorRGBAf& color);
    // Component 0 to 3 (r, g, b, a); a missing property starts from (0, 0, 0, 0).
    void SetColorComponent(FastPropertyName name, int32_t component, float value);
    // The same for a vector property (x, y, z, w); vectors and colours share one store.
    void SetVectorComponent(FastPropertyName name, int32_t component, float value);
    ColorRGBAf GetColorProperty(FastPropertyName name);
    void SetMatrixProperty(FastPropertyName name, const Matrix4x4f& matrix);
    void SetTextureProperty(FastPropertyName name, Texture* texture);
    void SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset);
    // Component 0 to 3 over scale x, scale y, offset x, offset y.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int32_t component, float value);
    // The saved texture, null when none is saved or it no longer resolves.
    Texture* GetTextureProperty(FastPropertyName name) const;
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool HasPropertyID(FastPropertyName name);

    void EnableKeywordByName(const char* name);
    void DisableKeywordByName(const char* name);
    std::vector<std::string> GetShaderKeywords() const;
    const String& GetShaderKeywordText() const { return m_ShaderKeywords; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags)
    {
        m_LightmapFlags = flags;
        NoteChange();
    }

    // Applies one pass with the material's properties and keywords added to the context's.
    const ChannelAssigns* SetPassWithShader(Vesperine::Pass* pass, ShaderPassContext& context, Shader* shader,
                                            int32_t passIndex);
    // Null when the subshader or pass does not exist.
    const ChannelAssigns* SetPassForSubShader(int32_t passIndex, ShaderPassContext& context,
                                              int32_t subShader);
    // The same with the material's shader as GetShader answers it.
    const ChannelAssigns* SetPassForSubShader(Shader* shader, int32_t passIndex, ShaderPassContext& context,
                                              int32_t subShader);
    // Up to date, with one more reference the caller releases.
    SharedMaterialData* AcquireSharedMaterialData();
    SharedMaterialData& GetSharedMaterialData();
    // Makes the shared data the material's own (a copy when another holder has it).
    void UnshareMaterialData()
    {
        if (m_Shared == nullptr || m_Shared->GetRefCount() != 1)
            CopySharedMaterialData();
    }
    void BuildProperties();
    // Drops the built property sheet; the next use builds it again from the
    // shader and the saved values.
    void ReleaseCachedData();
    // ReleaseCachedData on every material.
    static void ReleaseAllCachedData();
    void CopySettingsFrom(const Material& other);
    // The other's saved values and built sheet, then its settings.
    void CopyPropertiesFrom(Material& other);

    const OrvelPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    // The saved values for a direct edit, as a load fills them; counts as a
    // change, so writes through it belong before the next read of anything
    // kept under the change stamp.
    OrvelPropertySheet& EditSavedProperties()
    {
        NoteChange();
        return m_SavedProperties;
    }
    // A new value after every write of what the material saves (saved
    // properties, keywords, lightmap flags, shader), drawn from one counter
    // for all materials: a stamp names one material in one state, so a value
    // derived from that state may be kept under the stamp alone.
    uint64_t GetChangeStamp() const { return m_ChangeStamp; }
    int32_t GetOwnerRenderer() const { return m_OwnerRenderer; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void NoteChange();
    void CopySharedMaterialData();
    Shader* ResolveShader() const;
    // ResolveShader for the setters (main thread): a found shader is kept while m_Shader names the
    // same ID and no object has left the registry, so a set does not look the shader up again.
    Shader* ResolveShaderForChange();
    void ClearProperties();
    void UpdateHashes();
    // shader is ResolveShader's answer.
    void MarkHashesDirtyIfUsed(FastPropertyName name, Shader* shader);
    // Built, unshared and marked dirty: the sheet about to change.
    ShaderPropertySheet& SheetForChange();
    void AddMissingDefaults();
    void PrepareForSetPass();
    const ShaderPropertySheet& GetSharedMaterialDataBuilt();
    template <typename TransferFunction> void TransferTags(TransferFunction& transfer);

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_OwnerRenderer = 0;
    OrvelPropertySheet m_SavedProperties;
    String m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    SharedMaterialData* m_Shared = nullptr;
    std::map<int32_t, int32_t> m_Tags;
    uint64_t m_ChangeStamp = 0;
    // What ResolveShaderForChange last found: the ID, the registry's unregistration count then, the shader.
    struct KnownShader
    {
        int32_t instanceID = 0;
        uint64_t unregistrations = 0;
        Shader* shader = nullptr;
    };
    KnownShader m_KnownShader;
};
} // namespace Orvel

void RegisterClass_Material();
// Forgets the default materials (they are destroyed with the other objects).
void CleanupMaterialClass();

namespace MaterialSerialization
{
template <typename T, typename TransferFunction>
void TransferByName(OrvelPropertySheet::NameMap<T>& map, const char* name, TransferFunction& transfer)
{
    std::map<StoredPropertyName, T> stored;
    if constexpr (!kIsReadPass<TransferFunction>)
        for (const auto& [key, value] : map)
            stored.emplace(StoredPropertyName{String(key.GetName())}, value);
    transfer.Transfer(stored, name);
    if constexpr (!std::is_same_v<TransferFunction, BinaryStreamWriter> &&
                  !std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        map.clear();
        for (const auto& [key, value] : stored)
        {
            FastPropertyName id;
            if (key.present)
                id.Init(key.name.c_str());
            map.emplace(id, value);
        }
    }
}
} // namespace MaterialSerialization

template <typename TransferFunction> void OrvelPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    MaterialSerialization::TransferByName(m_TexEnvs, "m_TexEnvs", transfer);
    MaterialSerialization::TransferByName(m_Floats, "m_Floats", transfer);
    MaterialSerialization::TransferByName(m_Colors, "m_Colors", transfer);
}

template <typename TransferFunction> void Orvel::Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    NoteChange(); // a read replaces every saved value, a write may add defaults
    if constexpr (std::is_same_v<TransferFunction, BinaryStreamWriter>)
        AddMissingDefaults();
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    TransferTags(transfer);
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
