/*
 * Keeps a material's values in two forms: saved maps that hold what was set or loaded, and a
 * property sheet for rendering, built from the shader's declared defaults with the saved values
 * laid over them. The sheet, keywords and hashes sit in a reference-counted block, which is
 * unshared before it is changed so that other holders keep theirs. Setters update both forms, and
 * flags on the block tell when the sheet must be built or the hashes computed again. A set-pass
 * brings both up to date first, then hands the sheet and state key to the shader pass.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/ShaderState.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>
#include <atomic>

namespace
{
// Materials load on worker threads too.
std::atomic<uint64_t> s_ChangeStamps{0};

// Both are made on first request and kept until CleanupMaterialClass forgets them.
Orvel::Material* s_DefaultMaterial = nullptr;
Orvel::Material* s_StandardDefault = nullptr;
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kAfterLoadCreated = 4;

ColorRGBAf ToColor(const Vector4f& v)
{
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f{c.r, c.g, c.b, c.a};
}

// Restores the context's keywords when a set-pass ends.
struct SavedKeywords
{
    explicit SavedKeywords(ShaderPassContext& context) : context(context), keywords(context.keywords) {}
    ~SavedKeywords() { context.keywords = keywords; }
    ShaderPassContext& context;
    ShaderKeywordSet keywords;
};
} // namespace

// The reference count is not among the copied members, so the copy starts with its own. The flags
// are copied, so a built sheet stays marked as built.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : shader(other.shader), properties(other.properties, kMemMaterial), keywords(other.keywords),
      shadowCasterHash(other.shadowCasterHash), stateKey(other.stateKey), flags(other.flags)
{
}

namespace Orvel
{
Material::Material(int32_t label, CreationMode mode) : NamedObject(label, mode)
{
    NoteChange();
}

// Stamps come from one process-wide counter, so two materials, or two states of one, do not share
// a stamp: the first call gives 1, the next 2. Relaxed order is enough because only uniqueness
// matters and no other memory is published through the counter.
void Material::NoteChange()
{
    m_ChangeStamp = s_ChangeStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

Material::~Material()
{
    if (m_Shared != nullptr)
        m_Shared->Release();
}

Material* Material::CreateMaterialObject()
{
    Material* material =
        static_cast<Material*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Reset gives the new object its starting values and shared block before AfterLoad parses
    // keywords and builds from them.
    material->Reset();
    material->AfterLoad(kAfterLoadCreated);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->SetShader(shader);
    // Needed when shader is null: SetShader then returns without building, and this call builds
    // from the default shader that GetShader falls back to.
    material->BuildProperties();
    return material;
}

Material* Material::CreateWithShaderSource(const char* source, uint32_t hideFlags)
{
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScriptText(source, false);
    // The shader is finished before the material is made, since building the material asks it for
    // its runtime shader and declared defaults.
    shader->AfterLoad(kAfterLoadCreated);
    return CreateMaterial(shader, hideFlags);
}

Material* Material::CreateCopy(const Material& source, uint32_t hideFlags)
{
    Material* material = CreateMaterialObject();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    // Shader reference and saved values must be in place before BuildProperties, which derives the
    // sheet from them.
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties = source.m_SavedProperties;
    material->NoteChange();
    material->BuildProperties();
    material->CopySettingsFrom(source);
    return material;
}

Material* Material::GetDefault()
{
    if (s_DefaultMaterial == nullptr)
    {
        // No shader is assigned, so this material resolves to the default shader through
        // GetShader.
        s_DefaultMaterial = CreateMaterialObject();
        s_DefaultMaterial->SetHideFlags(kBuiltinHideFlags);
    }
    return s_DefaultMaterial;
}

Material* Material::GetStandardDefault()
{
    if (s_StandardDefault == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperIfExists();
        // Without a mapper or a "Standard" shader the default shader is used. The result is kept,
        // so a "Standard" shader that turns up later does not replace it.
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        s_StandardDefault =
            CreateMaterial(shader != nullptr ? shader : Shader::GetDefault(), kBuiltinHideFlags);
    }
    return s_StandardDefault;
}

// Gives a renderer its own copy of a material. A material already owned by that renderer comes
// back as it is: owned by 12 and asked for by 12, it is returned, while 15 gets a new
// "(Instance)". Nothing here remembers the instance, so passing the original again makes another
// one.
Material* Material::GetInstanceForRenderer(Material* material, int32_t renderer)
{
    if (material == nullptr)
        material = GetStandardDefault();
    if (material->m_OwnerRenderer == renderer)
        return material;
    // Building first means the block copied below already has its sheet. Without a runtime shader
    // nothing is built and the block may be null, hence the test there.
    material->BuildProperties();
    // A procedural material's instance shares its graph and gets its own outputs.
    Material* instance = material->GetClassID() == ProceduralMaterial::kClassID
                             ? ProceduralMaterial::Clone(static_cast<const ProceduralMaterial&>(*material))
                             : CreateMaterialObject();
    instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_OwnerRenderer = renderer;
    // Creating the instance already gave it a block; its reference is dropped before the pointer
    // is overwritten.
    if (instance->m_Shared != nullptr)
        instance->m_Shared->Release();
    instance->m_Shared = material->m_Shared != nullptr
                             ? OrvelNew<SharedMaterialData>(kMemMaterial, *material->m_Shared)
                             : nullptr;
    instance->CopySettingsFrom(*material);
    instance->m_SavedProperties = material->m_SavedProperties;
    // The stamp taken in CopySettingsFrom came before the saved values were assigned, so the
    // material takes another.
    instance->NoteChange();
    return instance;
}

// Looks the shader up by instance ID on each call and keeps nothing, so it answers null once the
// shader is gone or if the ID belongs to another class.
Shader* Material::ResolveShader() const
{
    Object* object = DereferenceInstanceIDOfClass(m_Shader.GetInstanceID(), Shader::kClassID);
    return static_cast<Shader*>(object);
}

// Keeps the last lookup for setters that run often. The pointer is reused only while the ID is the
// same and no object has been unregistered since, so it cannot outlive its shader: stored at count
// 40, it is looked up again at 41. Unlike ResolveShader it writes a member, so two threads must
// not call it on one material at once.
Shader* Material::ResolveShaderForChange()
{
    const int32_t id = m_Shader.GetInstanceID();
    // Read before the lookup, so an unregistration during it makes the kept entry stale instead of
    // current.
    const uint64_t unregistrations = GetObjectUnregistrationCount();
    if (m_KnownShader.shader != nullptr && m_KnownShader.instanceID == id &&
        m_KnownShader.unregistrations == unregistrations)
        return m_KnownShader.shader;
    Shader* shader = ResolveShader();
    // A missing shader is asked again next time: it may be loaded or registered by then.
    m_KnownShader = {id, unregistrations, shader};
    return shader;
}

// Can still answer null when there is no default shader either, so callers test the result.
Shader* Material::GetShader() const
{
    Shader* shader = ResolveShader();
    return shader != nullptr ? shader : Shader::GetDefault();
}

Shader* Material::GetShaderOnMainThread()
{
    Shader* shader = ResolveShaderForChange();
    return shader != nullptr ? shader : Shader::GetDefault();
}

SharedMaterialData& Material::GetSharedMaterialData()
{
    if (m_Shared == nullptr)
        m_Shared = OrvelNew<SharedMaterialData>(kMemMaterial);
    return *m_Shared;
}

// Makes this material the only holder of its block. With two holders, this one moves to a copy and
// the old block's count drops to 1; a sole holder keeps its block and no copy is made.
void Material::CopySharedMaterialData()
{
    SharedMaterialData& shared = GetSharedMaterialData();
    if (shared.GetRefCount() == 1)
        return;
    // Copied before the release, since the old block may be destroyed as soon as this reference is
    // gone.
    SharedMaterialData* copy = OrvelNew<SharedMaterialData>(kMemMaterial, shared);
    shared.Release();
    m_Shared = copy;
}

// Gives the saved maps an entry for each declared float, colour and texture they lack. Existing
// entries win, so values set or loaded earlier survive a change of shader.
void Material::AddMissingDefaults()
{
    Shader* shader = GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const ShaderPropertySheet& defaults = runtime->GetDeclaredDefaults();
    bool added = false;
    // The sheet stores its kinds one after another, so a kind's entries run from its own begin to
    // the next kind's begin.
    for (int32_t i = defaults.GetKindBegin(ShaderPropertySheet::kFloat);
         i < defaults.GetKindBegin(ShaderPropertySheet::kVector); ++i)
        added |= m_SavedProperties.m_Floats.emplace(defaults.GetName(i), defaults.GetFloat(i)).second;
    for (int32_t i = defaults.GetKindBegin(ShaderPropertySheet::kVector);
         i < defaults.GetKindBegin(ShaderPropertySheet::kMatrix); ++i)
    {
        // Vectors flagged as companions get no colour entry of their own.
        if ((defaults.GetFlags(i) & ShaderPropertySheet::kCompanionFlag) == 0)
            added |= m_SavedProperties.m_Colors.emplace(defaults.GetName(i), ToColor(defaults.GetVector(i)))
                         .second;
    }
    for (int32_t i = defaults.GetKindBegin(ShaderPropertySheet::kTexture);
         i < defaults.GetKindBegin(ShaderPropertySheet::kBuffer); ++i)
    {
        const FastPropertyName name = defaults.GetName(i);
        if (m_SavedProperties.m_TexEnvs.count(name) != 0)
            continue;
        OrvelTexEnv env;
        // For "_MainTex" the companion is "_MainTex_ST": a value of (2, 2, 0.5, 0) gives scale (2,
        // 2) and offset (0.5, 0). Without one, the entry keeps the scale and offset it was
        // constructed with.
        const std::string companion = std::string(name.GetName()) + "_ST";
        FastPropertyName st;
        st.Init(companion.c_str());
        const int32_t at = defaults.FindPropertyIndex(ShaderPropertySheet::kVector, st);
        if (at >= 0)
        {
            const Vector4f value = defaults.GetVector(at);
            env.m_Scale = Vector2f(value.x, value.y);
            env.m_Offset = Vector2f(value.z, value.w);
        }
        m_SavedProperties.m_TexEnvs.emplace(name, env);
        added = true;
    }
    // Takes a stamp only when an entry was added, so rebuilding a complete material does not count
    // as a change.
    if (added)
        NoteChange();
}

// Rebuilds the sheet in layers: declared defaults first, then saved values on top. Without a
// runtime shader it returns early and leaves the block and its flags as they were.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    UnshareMaterialData();
    SharedMaterialData& shared = *m_Shared;
    shared.properties.Clear(false);
    shared.properties.CopyFrom(runtime->GetDeclaredDefaults());
    // Fills the saved maps before the loops below read them.
    AddMissingDefaults();
    ShaderPropertySheet& sheet = shared.properties;
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        // Saved values the current shader does not declare stay out of the sheet but remain in the
        // map, ready for a shader that does declare them.
        if (sheet.FindFloat(name) >= 0)
            sheet.SetFloat(name, value, false);
    }
    for (const auto& [name, color] : m_SavedProperties.m_Colors)
    {
        if (sheet.FindVector(name) >= 0)
            sheet.SetVector(name, ToVector(color), false);
    }
    for (const auto& [name, env] : m_SavedProperties.m_TexEnvs)
    {
        if (sheet.FindTexture(name) >= 0)
            sheet.SetTextureWithScaleOffset(name, env.m_Texture.Dereference(), env.m_Scale, env.m_Offset,
                                            false);
    }
    shared.shader = shader;
    // Must be set before UpdateHashes, which stops at zero hashes for a block that is not built.
    shared.flags |= SharedMaterialData::kBuilt;
    UpdateHashes();
}

// Drops only the derived sheet. The saved maps stay, and with the built flag off the next use
// builds the sheet again.
void Material::ClearProperties()
{
    UnshareMaterialData();
    m_Shared->properties.Clear(false);
    m_Shared->flags = (m_Shared->flags & ~SharedMaterialData::kBuilt) | SharedMaterialData::kDirty;
}

void Material::ReleaseCachedData()
{
    if (m_Shared != nullptr && (m_Shared->flags & SharedMaterialData::kBuilt) != 0)
        ClearProperties();
}

void Material::ReleaseAllCachedData()
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->ReleaseCachedData();
}

// Computes the shadow caster hash and the state key from the material's sheet and the global
// properties as they are now.
void Material::UpdateHashes()
{
    UnshareMaterialData();
    SharedMaterialData& shared = *m_Shared;
    // The flag and both values are cleared first, so a material without a runtime shader or sheet
    // ends up with 0 for both and is not tried again until marked.
    shared.flags &= ~SharedMaterialData::kHashesDirty;
    shared.shadowCasterHash = 0;
    shared.stateKey = 0;
    Shader* shader = GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || (shared.flags & SharedMaterialData::kBuilt) == 0)
        return;
    const ShaderPropertySheet& global = GetGlobalPassContext().properties;
    if (Vesperine::Pass* caster = shader->GetShadowCasterPass())
        shared.shadowCasterHash = uint32_t(
            caster->state.ComputePassValuesHash(caster, shared.keywords, &shared.properties, &global));
    shared.stateKey = uint32_t(Vesperine::ComputeStateKey(runtime->properties, &shared.properties, &global));
    // Covers the passes of every sub-shader, not just the active one, because SetPassForSubShader
    // may ask for any of them with this key.
    for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        const Vesperine::SubShader& sub = runtime->GetSubShader(s);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            sub.GetPass(p)->state.EnsureStateObjects(int32_t(shared.stateKey), &shared.properties, &global);
    }
}

// Marks the hashes stale only when the changed property feeds them, so most setters leave them
// alone. An unbuilt block is skipped, since building computes them anyway.
void Material::MarkHashesDirtyIfUsed(FastPropertyName name, Shader* shader)
{
    if (shader == nullptr || m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kBuilt) == 0)
        return;
    UnshareMaterialData();
    // Stored ahead of the early return, so the block's shader is current even if the hashes were
    // already stale.
    m_Shared->shader = shader;
    if ((m_Shared->flags & SharedMaterialData::kHashesDirty) != 0)
        return;
    const Vesperine::RuntimeShader* runtime = shader->GetRuntimeShader();
    const Vesperine::Pass* caster = shader->GetShadowCasterPass();
    // The binary search needs the caster's property list sorted; the runtime shader's list is
    // searched linearly and may be in any order.
    const bool usedByCaster = caster != nullptr && std::binary_search(caster->properties.begin(),
                                                                      caster->properties.end(), name.index);
    const bool usedByState =
        runtime != nullptr && std::find(runtime->properties.begin(), runtime->properties.end(), name.index) !=
                                  runtime->properties.end();
    if (usedByCaster || usedByState)
        m_Shared->flags |= SharedMaterialData::kHashesDirty;
}

// Gives setters a sheet they may write to. Building comes first so that a later build does not
// overwrite the new value, and unsharing keeps the write away from other holders.
ShaderPropertySheet& Material::SheetForChange()
{
    if (m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kBuilt) == 0)
        BuildProperties();
    UnshareMaterialData();
    m_Shared->flags |= SharedMaterialData::kDirty;
    return m_Shared->properties;
}

size_t Material::GetMemorySize() const
{
    size_t size = sizeof(Material);
    if (m_Shared != nullptr && (m_Shared->flags & SharedMaterialData::kBuilt) != 0)
        size += m_Shared->properties.GetSerializedSize() + sizeof(ShaderPropertySheet);
    return size;
}

// The saved map is updated only where it already has the name; other values go to the sheet alone.
// The map is written first because SheetForChange may build the sheet from it. The other setters
// follow the same order.
void Material::SetFloatProperty(FastPropertyName name, float value)
{
    if (auto it = m_SavedProperties.m_Floats.find(name); it != m_SavedProperties.m_Floats.end())
    {
        it->second = value;
        NoteChange();
    }
    SheetForChange().SetFloat(name, value, false);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

float Material::GetFloatProperty(FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetSharedMaterialDataBuilt();
    const int32_t at = sheet.FindPropertyIndex(ShaderPropertySheet::kFloat, name);
    // Names missing from the sheet read as 0.
    return at >= 0 ? sheet.GetFloat(at) : 0.0f;
}

void Material::SetColorProperty(FastPropertyName name, const ColorRGBAf& color)
{
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
    {
        it->second = color;
        NoteChange();
    }
    SheetForChange().SetVector(name, ToVector(color), false);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

ColorRGBAf Material::GetColorProperty(FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetSharedMaterialDataBuilt();
    const int32_t at = sheet.FindPropertyIndex(ShaderPropertySheet::kVector, name);
    return at >= 0 ? ToColor(sheet.GetVector(at)) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Colours and vectors share one saved map and one sheet kind, so one method serves both.
void Material::SetColorComponent(FastPropertyName name, int32_t component, float value)
{
    SetVectorComponent(name, component, value);
}

void Material::SetVectorComponent(FastPropertyName name, int32_t component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_Colors.find(name); it != m_SavedProperties.m_Colors.end())
    {
        // Component 2 changes b and leaves r, g and a as they were; numbers outside 0 to 3 were
        // turned away above.
        float* values[4] = {&it->second.r, &it->second.g, &it->second.b, &it->second.a};
        *values[component] = value;
        NoteChange();
    }
    SheetForChange().SetVectorComponent(name, component, Vector4f{0.0f, 0.0f, 0.0f, 0.0f}, false, value);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

// Only the sheet receives the matrix. A rebuild has no saved value to put back, and this method
// itself takes no new stamp.
void Material::SetMatrixProperty(FastPropertyName name, const Matrix4x4f& matrix)
{
    SheetForChange().SetMatrix(name, matrix);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

void Material::SetTextureProperty(FastPropertyName name, Texture* texture)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
    {
        // Saved as an instance ID, with 0 for no texture, so the map holds no pointer to it.
        it->second.m_Texture = PPtr<Texture>(texture != nullptr ? texture->GetInstanceID() : 0);
        NoteChange();
    }
    Shader* shader = ResolveShaderForChange();
    // With no runtime shader only the saved reference is kept; a later build carries it into the
    // sheet.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    SheetForChange().SetTexture(name, texture);
    MarkHashesDirtyIfUsed(name, shader);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, Vector2f scale, Vector2f offset)
{
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
    {
        it->second.m_Scale = scale;
        it->second.m_Offset = offset;
        NoteChange();
    }
    SheetForChange().SetTextureScaleOffset(name, scale, offset);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int32_t component, float value)
{
    if (component < 0 || component > 3)
        return;
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
    {
        // The order is scale x, scale y, offset x, offset y, so component 2 is the horizontal
        // offset.
        float* values[4] = {&it->second.m_Scale.x, &it->second.m_Scale.y, &it->second.m_Offset.x,
                            &it->second.m_Offset.y};
        *values[component] = value;
        NoteChange();
    }
    SheetForChange().SetTextureScaleOffsetComponent(name, component, value);
    MarkHashesDirtyIfUsed(name, ResolveShaderForChange());
}

// Answers from the saved map without building anything, which lets it be const. A name with no
// entry gives null, and so does an ID that does not resolve to a texture.
Texture* Material::GetTextureProperty(FastPropertyName name) const
{
    const auto it = m_SavedProperties.m_TexEnvs.find(name);
    if (it == m_SavedProperties.m_TexEnvs.end())
        return nullptr;
    return static_cast<Texture*>(
        DereferenceInstanceIDOfClass(it->second.m_Texture.GetInstanceID(), Texture::kClassID));
}

// Tries the sheet's companion vector, then the saved entry, then scale 1 and offset 0. All three
// use the order scale x, scale y, offset x, offset y.
Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    const ShaderPropertySheet& sheet = GetSharedMaterialDataBuilt();
    if (sheet.FindTexture(name) >= 0)
    {
        const std::string companion = std::string(name.GetName()) + "_ST";
        FastPropertyName st;
        st.Init(companion.c_str());
        if (const int32_t at = sheet.FindPropertyIndex(ShaderPropertySheet::kVector, st); at >= 0)
            return sheet.GetVector(at);
    }
    if (auto it = m_SavedProperties.m_TexEnvs.find(name); it != m_SavedProperties.m_TexEnvs.end())
        return Vector4f{it->second.m_Scale.x, it->second.m_Scale.y, it->second.m_Offset.x,
                        it->second.m_Offset.y};
    return Vector4f{1.0f, 1.0f, 0.0f, 0.0f};
}

bool Material::HasPropertyID(FastPropertyName name)
{
    return GetSharedMaterialDataBuilt().HasProperty(name);
}

const ShaderPropertySheet& Material::GetSharedMaterialDataBuilt()
{
    if (m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kBuilt) == 0)
        BuildProperties();
    // Goes through the accessor because a build without a runtime shader may leave m_Shared null;
    // the caller then gets the sheet of a new block.
    return GetSharedMaterialData().properties;
}

void Material::EnableKeywordByName(const char* name)
{
    UnshareMaterialData();
    const int32_t index = GetShaderKeywordIndex(name);
    // Unknown keywords and ones already on change nothing, so no stamp is taken and the hashes
    // stay valid.
    if (index < 0 || m_Shared->keywords.IsEnabled(index))
        return;
    m_Shared->keywords.Enable(index);
    // The text form is kept in step because AfterLoad and Reset parse the bits from it again.
    m_ShaderKeywords = String(m_Shared->keywords.ToString().c_str());
    NoteChange();
    // The shadow caster hash depends on the keywords, so it has to be computed again.
    m_Shared->flags |= SharedMaterialData::kHashesDirty;
}

void Material::DisableKeywordByName(const char* name)
{
    UnshareMaterialData();
    const int32_t index = GetShaderKeywordIndex(name);
    if (index < 0 || !m_Shared->keywords.IsEnabled(index))
        return;
    m_Shared->keywords.Disable(index);
    m_ShaderKeywords = String(m_Shared->keywords.ToString().c_str());
    NoteChange();
    m_Shared->flags |= SharedMaterialData::kHashesDirty;
}

std::vector<std::string> Material::GetShaderKeywords() const
{
    return m_Shared != nullptr ? m_Shared->keywords.GetNames() : std::vector<std::string>();
}

void Material::SetShader(Shader* shader)
{
    NoteChange();
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        GetSharedMaterialData().shader = nullptr;
        return;
    }
    // Set before BuildProperties, which finds its shader through this reference.
    m_Shader = PPtr<Shader>(shader->GetInstanceID());
    UnshareMaterialData();
    m_Shared->shader = shader;
    BuildProperties();
    const Vesperine::RuntimeShader* runtime = shader->GetRuntimeShader();
    // Changing the shader replaces any custom queue with that of the shader's active sub-shader,
    // or -1 without a runtime shader.
    m_CustomRenderQueue =
        runtime != nullptr ? runtime->GetSubShaderRenderQueue(runtime->activeSubShader) : -1;
    m_Shared->flags &= ~SharedMaterialData::kDirty;
}

// A custom queue of 0 or more wins, so 3000 is returned as it is; a negative one defers to the
// active sub-shader.
int32_t Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetSubShaderRenderQueue(runtime->activeSubShader) : -1;
}

int32_t Material::GetPassCount() const
{
    return GetPassCount(GetShader());
}

int32_t Material::GetPassCount(const Shader* shader)
{
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The count is tested first, since there is no active sub-shader to ask when there are none.
    return runtime != nullptr && runtime->GetSubShaderCount() > 0
               ? runtime->GetActiveSubShader().GetPassCount()
               : 0;
}

int32_t Material::GetTag(int32_t tag) const
{
    const auto it = m_Tags.find(tag);
    return it != m_Tags.end() ? it->second : -1;
}

// Brings the block up to date in a fixed order: sheet, then hashes, then the dirty flag. The
// hashes are computed from the sheet, so they cannot come first.
void Material::PrepareForSetPass()
{
    if (m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kBuilt) == 0)
        BuildProperties();
    SharedMaterialData& shared = GetSharedMaterialData();
    if ((shared.flags & SharedMaterialData::kHashesDirty) != 0)
        UpdateHashes();
    // Reads m_Shared again instead of using the reference above, because UpdateHashes may have
    // moved the material to a new block.
    if ((m_Shared->flags & SharedMaterialData::kDirty) != 0)
    {
        UnshareMaterialData();
        m_Shared->flags &= ~SharedMaterialData::kDirty;
    }
}

const ChannelAssigns* Material::SetPassWithShader(Vesperine::Pass* pass, ShaderPassContext& context,
                                                  Shader* shader, int32_t)
{
    // Puts the context's keywords back on return, so this material's keywords do not reach the
    // next pass.
    const SavedKeywords saved(context);
    PrepareForSetPass();
    // Adds the material's keywords to those already on: context bits 0101 and material bits 0010
    // give the pass 0111.
    context.keywords.words[0] |= m_Shared->keywords.words[0];
    context.keywords.words[1] |= m_Shared->keywords.words[1];
    GetGfxDevice().AddSetPassCall();
    return pass->ApplyPass(int32_t(m_Shared->stateKey), m_Shared->properties, context,
                           shader != nullptr ? shader->GetRuntimeShader() : nullptr);
}

const ChannelAssigns* Material::SetPassForSubShader(int32_t passIndex, ShaderPassContext& context,
                                                    int32_t subShader)
{
    return SetPassForSubShader(GetShader(), passIndex, context, subShader);
}

const ChannelAssigns* Material::SetPassForSubShader(Shader* shader, int32_t passIndex,
                                                    ShaderPassContext& context, int32_t subShader)
{
    const Vesperine::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // An index outside the shader's sub-shaders or passes gives null, and no pass is applied.
    if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        return nullptr;
    const Vesperine::SubShader& sub = runtime->GetSubShader(subShader);
    if (passIndex < 0 || passIndex >= sub.GetPassCount())
        return nullptr;
    return SetPassWithShader(sub.GetPass(passIndex), context, shader, passIndex);
}

// Hands out the block with an extra reference that the caller has to release. While it is held,
// setters on this material move to a copy, so the caller's values stay as they were here.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    PrepareForSetPass();
    m_Shared->Retain();
    if (m_Shared->shader == nullptr)
        m_Shared->shader = ResolveShader();
    return m_Shared;
}

void Material::CopySettingsFrom(const Material& other)
{
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    if (&other != this)
        m_Tags = other.m_Tags;
    m_LightmapFlags = other.m_LightmapFlags;
    NoteChange();
    UnshareMaterialData();
    // Read after unsharing, so copying from itself sees its current block. A source without a
    // block gives an empty keyword set.
    m_Shared->keywords = other.m_Shared != nullptr ? other.m_Shared->keywords : ShaderKeywordSet();
}

// Copies the whole sheet instead of rebuilding it, which also brings over values that have no
// saved entry, such as matrices. The source is not const because its sheet may have to be built
// first.
void Material::CopyPropertiesFrom(Material& other)
{
    if (&other != this)
        m_SavedProperties = other.m_SavedProperties;
    NoteChange();
    UnshareMaterialData();
    const ShaderPropertySheet& sheet = other.GetSharedMaterialDataBuilt();
    if (&other != this)
        m_Shared->properties.CopyFrom(sheet);
    m_Shared->flags |= SharedMaterialData::kDirty | SharedMaterialData::kBuilt;
    CopySettingsFrom(other);
    // Set last, once the keywords have been copied too; the next set-pass then computes the hashes
    // for the new values.
    m_Shared->flags |= SharedMaterialData::kHashesDirty;
}

void Material::AfterLoad(int32_t)
{
    UnshareMaterialData();
    // The keyword bits come first because the build below hashes them.
    m_Shared->keywords.FromString(m_ShaderKeywords.c_str());
    // Without a runtime shader the build returns early, so clearing here keeps a sheet from before
    // the load from still counting as built.
    ClearProperties();
    BuildProperties();
}

void Material::Reset()
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    m_SavedProperties = OrvelPropertySheet();
    NoteChange();
    m_Shared->shader = ResolveShader();
    // With neither an own nor a default shader there is nothing to build from, so the sheet stays
    // unbuilt until it is needed.
    if (m_Shared->shader == nullptr && Shader::GetDefault() == nullptr)
        return;
    m_Shared->keywords.FromString(m_ShaderKeywords.c_str());
    BuildProperties();
}

void Material::PrepareForDestroy()
{
    if (m_Shared != nullptr)
        m_Shared->Release();
    // Cleared so that the destructor does not release the same reference again.
    m_Shared = nullptr;
}

// Tags are stored by name and turned back into IDs on reading, so no run-time ID ends up in the
// data. The temporary map is filled only on passes that do not read.
template <typename TransferFunction> void Material::TransferTags(TransferFunction& transfer)
{
    std::map<String, String> stored;
    if constexpr (!kIsReadPass<TransferFunction>)
        for (const auto& [tag, value] : m_Tags)
            stored.emplace(String(ShaderTagIDToName(tag).c_str()), String(ShaderTagIDToName(value).c_str()));
    transfer.Transfer(stored, "stringTagMap");
    if constexpr (kIsReadPass<TransferFunction>)
    {
        // Reading replaces the tags rather than merging with those already there.
        m_Tags.clear();
        for (const auto& [key, value] : stored)
        {
            const int valueID = ShaderTagNameToID(std::string(value.c_str(), value.size()));
            m_Tags[ShaderTagNameToID(std::string(key.c_str(), key.size()))] = valueID;
        }
    }
}
} // namespace Orvel

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Orvel::Material)

void RegisterClass_Material()
{
    // The base class is registered first because this registration names it as the parent.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Orvel::Material::kClassID, NamedObject::kClassID, "Material",
                          sizeof(Orvel::Material), &ProduceObject<Orvel::Material>, false);
}

// Forgets the two built-in materials without destroying them; a later request makes new ones.
void CleanupMaterialClass()
{
    s_DefaultMaterial = nullptr;
    s_StandardDefault = nullptr;
}
