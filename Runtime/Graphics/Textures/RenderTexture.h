#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>

struct RenderSurfaceBase;
class ShaderPropertySheet;

// The texture the device draws into (class 84): its size, formats,
// anti-aliasing, mip and sRGB settings (stored with the asset), and up to
// three device surfaces made from them: colour, for anti-aliased textures a
// single-sample resolve copy, and depth. The surfaces are made on first use
// and given up by Release, device recovery or destruction; the settings
// stay, so a released texture comes back on its next use. The settings can
// change only while no surface exists (refused and logged otherwise). The
// statics bind render targets and find the texture a bound surface belongs
// to. Main thread.
class RenderTexture;
ORVEL_PPTR_TYPE_NAME(RenderTexture, "RenderTexture")

class RenderTexture : public Texture
{
public:
    static constexpr int32_t kClassID = 84;

    RenderTexture(int32_t label, CreationMode mode);
    ~RenderTexture() override;

    int32_t GetClassID() const override { return kClassID; }
    // Releases, leaves the list of every render texture and the registry.
    void PrepareForDestroy() override;
    // Brings stored values into range (sizes at least 1, samples 1..8, cube
    // maps square, depth formats clamped and without mips) and joins the list
    // of every render texture.
    void AfterLoad(int32_t mode) override;
    size_t GetMemorySize() const override;
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetSamplerExtra() const override { return m_DepthCompareMode; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    // Also turns off filtering the device cannot do for the format.
    void ApplySettings() override;
    // Nothing to upload: the contents are rendered on the device.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    // Each refuses a value out of range and any change once created (false, logged).
    bool SetWidth(int32_t width);
    bool SetHeight(int32_t height);
    // 1, 2, 4 or 8.
    bool SetAntiAliasing(int32_t samples);
    // 0 none, 1 16-bit, 2 24-bit.
    bool SetDepthFormat(int32_t format);
    // 0..21; 7 becomes the device's default format.
    bool SetColorFormat(int32_t format);
    bool SetMipMap(bool mipMap);
    bool SetGenerateMips(bool generate);
    // Kept only in linear colour space and off the default HDR format.
    bool SetSRGB(bool sRGB);
    // 2 two-dimensional, 3 volume, 4 cube.
    bool SetDimension(int32_t dimension);
    void SetVolumeDepth(int32_t depth) { m_VolumeDepth = depth; }
    // Only for shadow maps (format 3); allowed at any time.
    void SetDepthCompareMode(int32_t mode);
    void SetCreatedFromScript(bool fromScript) { m_CreatedFromScript = fromScript; }
    // Stores the sampler settings and applies them.
    void SetTextureSettings(const GLTextureSettings& settings)
    {
        m_TextureSettings = settings;
        ApplySettings();
    }
    // The temporary pool's depth flag (depth surfaces get flag 0x20).
    void SetPoolDepthFlag(bool flag) { m_PoolDepthFlag = flag; }

    int32_t GetAntiAliasing() const { return m_AntiAliasing; }
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }
    int32_t GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetPoolDepthFlag() const { return m_PoolDepthFlag; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }

    // Makes the device surfaces; true when they exist. Every refusal is
    // logged with the reason and leaves no surface. An oversized
    // power-of-two size shrinks by halves until the device takes it.
    bool Create();
    // Gives the surfaces up; the back buffer becomes the target when this was it.
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }
    // Resolves the anti-aliased colour surface into the resolve surface.
    void ResolveAntiAliasedSurface();
    // The contents need not be kept. A null texture: the back buffer's.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    // Forces the sign of the vertical texel size (unless targets are never flipped).
    void SetVerticalTexelSign(bool positive);
    // Stores the texture into the sheet with scale (1, 1) and offset (0, 0).
    void SetToPropertySheet(FastPropertyName name, ShaderPropertySheet& sheet) const;

    // Makes texture (made on demand; null: the back buffer) the current
    // target of the current device. The mip level is clamped to the chain.
    // Flags: bit 0 keep the viewport, bit 2 colour and bit 3 depth contents
    // not loaded, bit 3 also resolves a texture bound again, bit 4 rebinds.
    // False for a volume texture or without a device.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel = 0, int32_t cubeFace = -1,
                          uint32_t flags = 0);
    // The same for several colour surfaces (null: the back buffer's) and a
    // depth surface; textures[i] owns colours[i] (the first one sets the viewport).
    static bool SetActiveTargets(int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                                 RenderTexture* const* textures, int32_t mipLevel, int32_t cubeFace,
                                 uint32_t flags);
    // The texture whose colour surface is bound at slot index (else whose
    // depth surface is bound); null for the back buffer.
    static RenderTexture* GetActive(int32_t index = 0);
    // The texture that owns a colour or depth surface; null for others.
    static RenderTexture* FindBySurface(const RenderSurfaceBase* surface);
    // Copies that rectangle of the current render target into texture (made
    // on demand), clipped to the texture: a negative corner shrinks the
    // rectangle and starts at 0. Nothing without a texture or a device.
    static void GrabPixels(RenderTexture* texture, int32_t left, int32_t bottom, int32_t width,
                           int32_t height);

private:
    bool CheckCreatable();
    bool CreateSurfaces();
    void DestroySurfaces();
    // Leaves the list of every render texture.
    void Unlink();
    friend void ReleaseAllRenderTextures();
    void UpdateTexelSizeAndMipCount(bool mips);
    bool RefuseWhenCreated(const char* what) const;
    void LogError(const char* message) const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = 2;
    int32_t m_DepthCompareMode = 2;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_CreatedFromScript = false;
    bool m_PoolDepthFlag = false;
    bool m_DepthSampled = false;
    bool m_Listed = false;
    TextureID m_SecondaryTexID;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolveSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    int32_t m_MemorySize = 0;
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
};

// Bytes of a render texture's surfaces (also the shadow maps' budget): the
// colour bytes (none for a depth format the device renders as a depth
// texture; x6 for a cube map, x depth for a volume; a third more for mips)
// plus the depth buffer's.
int32_t EstimateRenderTextureMemorySize(int32_t width, int32_t height, int32_t volumeDepth,
                                        int32_t colorFormat, int32_t depthFormat, int32_t dimension,
                                        bool mipMapped);

// The map from surfaces to their render textures, made at device
// initialisation (a second call keeps the first); without it no bound
// surface is found.
void CreateRenderSurfaceMap();
bool HasRenderSurfaceMap();

// Makes the back buffer the active target and releases every render texture
// (device recovery).
void ReleaseAllRenderTextures();

// Registers class 84 under Texture.
void RegisterClass_RenderTexture();
