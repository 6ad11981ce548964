#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"

#include <cmath>
#include <cstdint>

struct FastPropertyName;
class ShaderPropertySheet;

// The abstract base of every image shaders sample (class 27): the device
// texture ID (from the current device at construction, given back in
// PrepareForDestroy; none without a device), the sampler settings, the
// usage code and sRGB flag handed to every upload, the texel size shaders
// read (y negative when stored flipped) and the mip count. The ID stays
// valid across unloading and uploading again. Main thread.
class Texture : public NamedObject
{
public:
    static constexpr int32_t kClassID = 27;

    Texture(int32_t label, CreationMode mode);
    ~Texture() override;

    int32_t GetClassID() const override { return kClassID; }
    // Leaves the registry and gives the ID back to the device.
    void PrepareForDestroy() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    // Usage code and sRGB flag to 0; subclasses reset the sampler settings.
    void Reset() override;
    bool SkipReferenceScan() const override { return true; }

    // 2 two-dimensional, 3 volume, 4 cube.
    virtual int32_t GetDimension() const = 0;
    // The depth-compare mode handed to the device: 2, no comparison.
    virtual int32_t GetSamplerExtra() const { return 2; }
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int32_t GetDataWidth() const = 0;
    virtual int32_t GetDataHeight() const = 0;
    // Whether the device samples the texture at its own size.
    virtual bool IsDeviceCapable() const { return false; }
    virtual int32_t GetGLWidth() const { return GetDataWidth(); }
    virtual int32_t GetGLHeight() const { return GetDataHeight(); }
    bool HasMipMap() const { return m_MipCount > 1; }
    int32_t CountMipmaps() const { return m_MipCount; }
    // Sends the sampler settings to the device.
    virtual void ApplySettings();
    // Gives the device copy up; forced also where a subclass would keep it.
    virtual void UnloadFromGfxDevice(bool forced) = 0;
    virtual void UploadToGfxDevice() = 0;

    // Each stores the value and applies the settings only when it changed.
    void SetFilterMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetWrapMode(int32_t mode);
    void SetLightmapFormat(int32_t format);
    void SetSRGB(int32_t colorSpace);
    void SetSRGBNoApply(int32_t colorSpace) { m_ColorSpace = colorSpace; }
    // For textures not on the device yet: their upload applies the settings.
    void SetAnisoLevelNoApply(int32_t level) { m_TextureSettings.m_Aniso = level; }
    int32_t GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int32_t GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    int32_t GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    // The usage code of the data (4 bits go with every upload; 6 pads instead of scaling).
    int32_t GetUsageMode() const { return m_LightmapFormat; }
    bool GetSRGB() const { return m_ColorSpace != 0; }
    // The sRGB flag an upload passes: the stored one in linear colour space, else 0.
    int32_t GetUploadColorSpace() const;

    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // Makes the vertical texel size negative when the texture is stored
    // flipped, positive when not.
    void SetTexelSizeYFlip(bool flipped)
    {
        m_TexelSizeY = flipped ? -std::fabs(m_TexelSizeY) : std::fabs(m_TexelSizeY);
    }

    // Device reset: every loaded texture in instance-ID order, except
    // procedural ones (class 186), unloads and/or uploads again.
    static void ReloadAllTextures(bool unload, bool reload);
    // 0 off, 1 as each texture asks, 2 at least 9; others as 1. Sets the
    // global limits and re-applies every texture's settings unless the mode
    // is unchanged and not forced.
    static void SetAnisotropicFilteringMode(int32_t mode, bool forced);
    static int32_t GetAnisotropicFilteringMode();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }

protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetMipCount(int32_t count) { m_MipCount = count; }
    // Sends the settings for one of the texture's IDs.
    void ApplySettingsFor(TextureID texture);

    GLTextureSettings m_TextureSettings;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;

private:
    TextureID m_TexID;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
};

// The top mip levels every 2D upload skips (the current quality level's
// texture quality). A change with reload re-uploads every loaded texture
// except procedural ones; an unchanged limit does nothing.
int32_t GetGlobalTextureMipLimit();
void SetGlobalTextureMipLimit(int32_t limit, bool reload);

// Stores the texture (may be null) in the sheet under name with scale (1, 1)
// and offset (0, 0), so shaders sample it whole.
void SetTexturePropertyWithIdentityST(const Texture* texture, FastPropertyName name,
                                      ShaderPropertySheet& sheet);

// Registers class 27 (abstract) under NamedObject; its start-up and clean-up
// empty the texture registry, and start-up installs the quality settings'
// texture hooks.
void RegisterClass_Texture();
void InitializeTextureClass();
void CleanupTextureClass();
