/*
 * Turns a batch into an engine draw in two steps: Prepare picks a material and fills its
 * properties, then Draw submits the mesh with what Prepare left in `immediate`, `current` and the
 * shared property block. Draw must therefore follow a successful Prepare of the same batch, with
 * no other Prepare in between. Materials come from Made, called when a getter finds its slot
 * empty. The private setters hide where a value goes, so PrepareModel reads the same for immediate
 * and queued settings.
 */
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/CharacterModel/Drawing/DrawBatch.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/EngineTextureSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/EngineAPI/Core/StackTraceUtility.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

#include <iterator>

namespace Puppet
{
namespace
{
using OrvelEngine::Material;

// GetMaterial uses one index for both the material array and this name table, so the two must have
// the same length.
static_assert(std::size(kModelShaderNames) == kMaterialCount);

// The properties by role, in the order of kPropertyNames.
enum Property : int32_t
{
    // Each value is a position in kPropertyNames and, after Ctor, in propertyIds: Id(kMaskCell)
    // reads slot 3. Reordering or inserting here needs the same change in the name table.
    kMainTexture,
    kChannelColor,
    kMaskMatrix,
    kMaskCell,
    kClipTexture,
    kClipMatrix,
    kModeTexture,
    kModeMatrix,
    kModeValueA,
    kModeValueB,
};
constexpr const char* kPropertyNames[] = {
    kMainTextureProperty, kChannelColorProperty, kMaskMatrixProperty,  kMaskCellProperty,
    kClipTextureProperty, kClipMatrixProperty,   kModeTextureProperty, kModeMatrixProperty,
    kModeValueAProperty,  kModeValueBProperty,
};

// Engine hide flags of a batch's combined mesh in the editor: not saved.
constexpr int32_t kEditorMeshHideFlags = 4;

calvex::Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}
} // namespace

calvex::Ref<ModelMaterials> ModelMaterials::s_Instance;

void ModelMaterials::Reflect(calvex::ClassBuilder<ModelMaterials>& r)
{
    using calvex::FA::Public;
    r.StaticField("instance", &s_Instance, calvex::FA::Private);
    r.Field("materials", &ModelMaterials::materials, Public);
    r.Field("maskMaterial", &ModelMaterials::maskMaterial, Public);
    r.Field("properties", &ModelMaterials::properties, Public);
    r.Field("anisoLevel", &ModelMaterials::anisoLevel, Public);
    r.Field("immediate", &ModelMaterials::immediate, Public);
    r.Field("current", &ModelMaterials::current, Public);
    r.Field("propertyIds", &ModelMaterials::propertyIds, Public);
    r.Field("missingLogged", &ModelMaterials::missingLogged, Public);
    r.Method(".ctor", &ModelMaterials::Ctor);
    r.Method("GetInstance", &ModelMaterials::GetInstance);
    r.Method("GetMaterial", &ModelMaterials::GetMaterial);
    r.Method("GetMaskMaterial", &ModelMaterials::GetMaskMaterial);
    r.Method("SetAnisoLevel", &ModelMaterials::SetAnisoLevel);
    r.Method("Prepare", &ModelMaterials::Prepare);
    r.Method("InRenderMessage", &ModelMaterials::InRenderMessage);
}

void ModelMaterials::Ctor()
{
    materials = calvex::Array<calvex::Ref<Material>>::New(kMaterialCount);
    properties = calvex::New<OrvelEngine::MaterialPropertyBlock>();
    // Negative means no level has been chosen, so Made leaves textures at their own level until
    // SetAnisoLevel stores 0 or more.
    anisoLevel = -1;
    propertyIds = calvex::Array<int32_t>::New(static_cast<uint32_t>(std::size(kPropertyNames)));
    for (uint32_t i = 0; i < propertyIds->Length(); ++i)
        (*propertyIds)[i] = OrvelEngine::Shader::PropertyToID(Text(kPropertyNames[i]));
}

calvex::Ref<ModelMaterials> ModelMaterials::GetInstance()
{
    if (s_Instance.IsNull())
        s_Instance = calvex::New<ModelMaterials>();
    return s_Instance;
}

calvex::Ref<Material> ModelMaterials::GetMaterial(int32_t index)
{
    if (index < 0 || index >= kMaterialCount)
        calvex::RaiseIndexOutOfRange();
    // A reference, not a copy: the assignment below must land in the array, or the material would
    // be made again on each request.
    calvex::Ref<Material>& slot = (*materials)[static_cast<uint32_t>(index)];
    if (slot.IsNull())
        slot = Made(kModelShaderNames[index]);
    return slot;
}

calvex::Ref<Material> ModelMaterials::GetMaskMaterial()
{
    if (maskMaterial.IsNull())
        maskMaterial = Made(kMaskShaderName);
    return maskMaterial;
}

calvex::Ref<Material> ModelMaterials::Made(const char* shaderName)
{
    const calvex::Ref<OrvelEngine::Shader> shader = OrvelEngine::Shader::Find(Text(shaderName));
    if (shader.IsNull())
    {
        // Looked up again next time: a bundle that lacks the library's shaders draws nothing, said once.
        if (!missingLogged)
            PuppetLog::Error(kMissingShaderTemplate, {calvex::Ref<calvex::MObject>(Text(shaderName))});
        missingLogged = true;
        return nullptr;
    }
    const calvex::Ref<Material> material = calvex::New<Material>(shader);
    material->set_hideFlags(static_cast<OrvelEngine::HideFlags>(kMaterialHideFlags));
    // Covers materials made after SetAnisoLevel, while the loop there covers those already made,
    // so a level of 4 set before the first draw still reaches a material made later.
    if (anisoLevel >= 0)
        if (const calvex::Ref<OrvelEngine::Texture> texture = material->GetFixedPropertyTexture();
            OrvelEngine::Object::Exists(texture))
            texture->set_anisoLevel(anisoLevel);
    return material;
}

void ModelMaterials::SetAnisoLevel(int32_t level)
{
    anisoLevel = level;
    for (uint32_t i = 0; i < materials->Length(); ++i)
        if (const calvex::Ref<Material>& material = (*materials)[i]; !material.IsNull())
            if (const calvex::Ref<OrvelEngine::Texture> texture = material->GetFixedPropertyTexture();
                OrvelEngine::Object::Exists(texture))
                texture->set_anisoLevel(level);
}

bool ModelMaterials::Prepare(const calvex::Ref<EngineDrawSettings>& settings,
                             const calvex::Ref<DrawBatch>& batch,
                             const calvex::Ref<OrvelEngine::Texture>& texture)
{
    // Decided first, since the setters called from PrepareModel read it to choose between the
    // material and the property block.
    immediate = calvex::IsInstanceOf(settings.Get(), calvex::ClassOf<ImmediateDrawContext>());
    const bool mask = !batch->maskContext.IsNull();
    current = mask ? GetMaskMaterial() : PrepareModel(settings, *batch);
    // No property has been written at this point when the material is missing, and `current` is
    // null, so the caller must skip Draw.
    if (current.IsNull())
        return false;
    if (mask)
        PrepareMask(*batch->maskContext);
    SetTexture(current, kMainTexture, texture);
    // DrawMeshNow takes no material, so the pass activated here is what it draws with; it comes
    // after the last property write so that the pass sees every value.
    if (immediate)
        current->SetPass(0);
    return true;
}

void ModelMaterials::PrepareMask(const ClipContext& mask)
{
    // Always on the mask material: the mask settings draw at once.
    const calvex::Ref<Material>& material = maskMaterial;
    material->SetColor(Id(kChannelColor), MaskManager::GetChannelColor(mask.channel));
    material->SetMatrix(Id(kMaskMatrix), mask.maskMatrix);
    const FloatRect& cell = *mask.layout;
    const OrvelEngine::Vector4 rectangle = CellRectangle(cell.x, cell.y, cell.width, cell.height);
    material->SetVector(Id(kMaskCell), rectangle);
}

calvex::Ref<Material> ModelMaterials::PrepareModel(const calvex::Ref<EngineDrawSettings>& settings,
                                                   const DrawBatch& batch)
{
    const calvex::Ref<EngineTextureSettings> info = settings->GetTextureSettings(batch.optionNumber);
    // −1 equals neither texture mode, so a batch without texture settings falls through to its
    // blend mode in MaterialIndex.
    const int32_t mode = info.IsNull() ? -1 : info->mode;
    const bool hasModeTexture = !info.IsNull() && OrvelEngine::Object::Exists(info->texture);
    const bool clipped = !batch.clipContext.IsNull();
    // Culling and clipping with blend mode 1 and no texture settings give 1 + 2 + 4 = 7; the same
    // batch with matrix settings gives 1 + 2 + 12 = 15, its blend mode ignored.
    const calvex::Ref<Material> material =
        GetMaterial(MaterialIndex(batch.culling, clipped, batch.blendMode, mode, hasModeTexture));
    if (material.IsNull())
        return nullptr;
    // These conditions mirror MaterialIndex, so only properties of the chosen kind are set; a
    // texture mode without its texture sets nothing, as the index has then fallen back to the
    // blend mode. In both branches info is not null, because a null one gives mode −1.
    if (mode == kTextureModeMatrix)
    {
        SetMatrix(material, kModeMatrix, info->GetEngineMatrix());
        SetFloat(material, kModeValueA, info->valueA);
        SetFloat(material, kModeValueB, info->valueB);
    }
    else if (mode == kTextureModeTexture && hasModeTexture)
        SetTexture(material, kModeTexture, info->texture);
    if (clipped)
    {
        const ClipContext& clip = *batch.clipContext;
        SetTexture(material, kClipTexture, clip.owner->GetMaskTexture());
        SetMatrix(material, kClipMatrix, clip.textureMatrix);
        // PrepareMask derives its colour from the channel by the same call, which keeps the
        // channel a mask is drawn with and the one used here in step.
        SetColor(material, kChannelColor, MaskManager::GetChannelColor(clip.channel));
    }
    return material;
}

void ModelMaterials::Draw(const calvex::Ref<DrawBatch>& batch, const OrvelEngine::Matrix4x4& matrix,
                          int32_t layer)
{
    const int32_t flags = OrvelEngine::Application::get_isEditor() ? kEditorMeshHideFlags : 0;
    batch->mesh->set_hideFlags(static_cast<OrvelEngine::HideFlags>(flags));
    // The immediate call relies on the pass Prepare activated and ignores the layer; the queued
    // call hands over the material, layer and property block itself.
    if (immediate)
        OrvelEngine::Graphics::DrawMeshNow(batch->mesh, matrix);
    else
        OrvelEngine::Graphics::DrawMesh(batch->mesh, matrix, current, layer, nullptr, 0, properties, true,
                                        true);
}

bool ModelMaterials::InRenderMessage()
{
    const calvex::Ref<calvex::String> trace = OrvelEngine::StackTraceUtility::ExtractStackTrace();
    if (trace.IsNull())
        return false;
    // A plain substring search over the whole trace: a name matches in any frame, also as part of
    // a longer name. The names are widened because the trace is UTF-16.
    for (const char* name : kRenderMessageNames)
        if (trace->View().find(calvex::Utf8ToUtf16(name)) != std::u16string_view::npos)
            return true;
    return false;
}

OrvelEngine::Vector4 ModelMaterials::CellRectangle(float x, float y, float w, float h)
{
    // The third and fourth components are the right and top edges, not a size: the cell (0.5, 0,
    // 0.5, 0.5) gives (0, −1, 1, 0).
    return OrvelEngine::Vector4{2.0f * x - 1.0f, 2.0f * y - 1.0f, 2.0f * (x + w) - 1.0f,
                                2.0f * (y + h) - 1.0f};
}

void ModelMaterials::SetTexture(const calvex::Ref<Material>& material, int32_t property,
                                const calvex::Ref<OrvelEngine::Texture>& value)
{
    // `property` is a Property value, which Id turns into the engine's ID; the engine's own IDs
    // must not be passed in.
    if (immediate)
        material->SetTexture(Id(property), value);
    else if (OrvelEngine::Object::Exists(value))
        // The block refuses none (a clip whose mask texture could not be made).
        properties->SetTexture(Id(property), value);
}

void ModelMaterials::SetMatrix(const calvex::Ref<Material>& material, int32_t property,
                               const OrvelEngine::Matrix4x4& value)
{
    if (immediate)
        material->SetMatrix(Id(property), value);
    else
        properties->SetMatrix(Id(property), value);
}

void ModelMaterials::SetFloat(const calvex::Ref<Material>& material, int32_t property, float value)
{
    if (immediate)
        material->SetFloat(Id(property), value);
    else
        properties->SetFloat(Id(property), value);
}

void ModelMaterials::SetColor(const calvex::Ref<Material>& material, int32_t property,
                              const OrvelEngine::Color& value)
{
    if (immediate)
        material->SetColor(Id(property), value);
    else
        properties->SetColor(Id(property), value);
}
} // namespace Puppet
