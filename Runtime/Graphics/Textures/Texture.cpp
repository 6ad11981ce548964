/*
 * Asks the current device for each texture's ID and carries sampler changes to the device. A
 * setter stores its new value and calls the virtual ApplySettings, which reaches the device
 * through ApplySettingsFor. The global mip limit and the anisotropic mode are kept here for all
 * textures, and changing one can touch every loaded texture. InitializeTextureClass lends both
 * setters to the quality settings as hooks, and CleanupTextureClass takes them back.
 */
#include "Runtime/Graphics/Textures/Texture.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Procedural textures regenerate their own device data.
constexpr int32_t kProceduralTextureClassID = 186;

int32_t s_GlobalMipLimit = 0;
// Starts at 1, so a first unforced call with mode 1 returns early and sets no limits.
int32_t s_AnisoFilteringMode = 1;

TextureID NewTextureID()
{
    GfxDevice* device = PeekGfxDevice();
    return device ? device->CreateTextureID() : TextureID();
}

void ReloadTextures(bool unload, bool reload)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Texture::kClassID, ids, true);
    for (int32_t id : ids)
    {
        // A texture's reload may destroy others: each is looked up again.
        auto* texture = static_cast<Texture*>(DereferenceInstanceIDOfClass(id, Texture::kClassID));
        // Procedural textures are skipped by exact class ID; both callers reload them afterwards
        // through ProceduralMaterial::ReloadAll. With both flags set, each texture is unloaded and
        // uploaded before the next one is looked up.
        if (texture == nullptr || texture->GetClassID() == kProceduralTextureClassID)
            continue;
        if (unload)
            texture->UnloadFromGfxDevice(false);
        if (reload)
            texture->UploadToGfxDevice();
    }
}

// Handed out by address, so it must outlive the registration; static storage ensures that.
const QualityTextureHooks kQualityHooks = {&SetGlobalTextureMipLimit, &Texture::SetAnisotropicFilteringMode};
} // namespace

Texture::Texture(int32_t label, CreationMode mode) : NamedObject(label, mode), m_TexID(NewTextureID())
{
}

Texture::~Texture()
{
    // A texture destroyed without PrepareForDestroy must not stay findable.
    TextureRegistry::RemoveIfOwned(m_TexID, this);
}

void Texture::PrepareForDestroy()
{
    // The registry entry is found by the ID, so it goes before the ID is freed and cleared. The
    // cleared ID also keeps a second call from freeing it twice.
    TextureRegistry::RemoveIfOwned(m_TexID, this);
    if (GfxDevice* device = PeekGfxDevice(); device != nullptr && m_TexID.IsValid())
        device->FreeTextureID(m_TexID);
    m_TexID = TextureID();
}

void Texture::Reset()
{
    NamedObject::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int32_t Texture::GetUploadColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettingsFor(TextureID texture)
{
    // Dimension and depth-compare mode come from virtual calls, so a render texture sends its own
    // compare mode where other textures send the default.
    m_TextureSettings.Apply(texture, GetDimension(), HasMipMap(), GetUploadColorSpace(), GetSamplerExtra());
}

void Texture::ApplySettings()
{
    ApplySettingsFor(m_TexID);
}

void Texture::SetFilterMode(int32_t mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int32_t level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int32_t mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int32_t format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetSRGB(int32_t colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::ReloadAllTextures(bool unload, bool reload)
{
    ReloadTextures(unload, reload);
    ProceduralMaterial::ReloadAll(unload, reload);
    Sprite::MarkAllUVsDirty();
}

void Texture::SetAnisotropicFilteringMode(int32_t mode, bool forced)
{
    if (mode == s_AnisoFilteringMode && !forced)
        return;
    s_AnisoFilteringMode = mode;
    // The limits are set before the textures are applied again, so that the new limits are in
    // force by then. A mode such as 7 gets the limits of mode 1, yet is stored and returned as 7.
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(9, 16);
    else
        SetGlobalAnisoLimits(1, 16);
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int32_t Texture::GetAnisotropicFilteringMode()
{
    return s_AnisoFilteringMode;
}

int32_t GetGlobalTextureMipLimit()
{
    return s_GlobalMipLimit;
}

void SetGlobalTextureMipLimit(int32_t limit, bool reload)
{
    if (limit == s_GlobalMipLimit)
        return;
    // Stored before the reload, because the uploads it starts skip levels by this value. Without
    // reload, textures already on the device keep their levels until their next upload.
    s_GlobalMipLimit = limit;
    if (reload)
    {
        ReloadTextures(true, true);
        ProceduralMaterial::ReloadAll(true, true);
    }
    // Sprites derive their coordinates from texture sizes.
    Sprite::MarkAllUVsDirty();
}

void RegisterClass_Texture()
{
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    // The null factory and the abstract flag mean that no plain Texture can be produced, only
    // subclasses.
    Object::RegisterClass(Texture::kClassID, NamedObject::kClassID, "Texture", sizeof(Texture), nullptr,
                          true);
}

void InitializeTextureClass()
{
    TextureRegistry::Clear();
    SetQualityTextureHooks(&kQualityHooks);
}

void CleanupTextureClass()
{
    // The hooks go first, so a quality change can no longer reach the textures once the registry
    // is emptied.
    SetQualityTextureHooks(nullptr);
    TextureRegistry::Clear();
}

void SetTexturePropertyWithIdentityST(const Texture* texture, FastPropertyName name,
                                      ShaderPropertySheet& sheet)
{
    sheet.SetTextureWithScaleOffset(name, texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
}
