/*
 * Turns size and format settings into device surfaces, binds them as render targets and destroys
 * them again. Settings may change only while no surfaces exist; creation then validates them,
 * picks mips, sample count and texture IDs, makes the surfaces and enters them in a
 * surface-to-texture map. Binding goes through one routine that fills a target setup, resolves the
 * multisampled textures being left, and sets viewport and projection flip. The map leads back from
 * a bound surface to its texture, and a linked list of loaded textures lets a device reset release
 * them together. The device layer reaches this code through function tables installed during
 * static initialisation.
 */
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/CurrentCameraCalls.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/ScreenshotEncoding.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TransferFlags.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

namespace
{
// Creation flags of the device's surfaces.
constexpr uint32_t kColorMipMapped = 0x02;
constexpr uint32_t kColorSRGB = 0x04;
constexpr uint32_t kDepthShadowMap = 0x08;
constexpr uint32_t kDepthPoolFlag = 0x20;
constexpr uint32_t kSurfaceNoStorage = 0x40;
constexpr uint32_t kColorGenerateMips = 0x80;
constexpr uint32_t kColorResolve = 0x200;
constexpr uint32_t kBackBufferFlipped = 0x800;
// Stored in place of a surface's own load action when the caller asks that old contents not be
// loaded.
constexpr uint8_t kLoadActionDontCare = 2;

constexpr int32_t kDepthFormatCode = 1;
constexpr int32_t kShadowMapFormatCode = 3;
// Codes 7 and 9 are requests, not layouts: they are replaced by whatever format the device names
// as its default or HDR default.
constexpr int32_t kDefaultFormatCode = 7;
constexpr int32_t kDefaultHDRFormatCode = 9;
constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimension3D = 3;
constexpr int32_t kDimensionCube = 4;

// Bytes per pixel of each colour format code.
constexpr int32_t kColorBytes[kRenderTextureFormatCount] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                            16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
// Indexed by depth format code: none takes nothing, 16-bit takes two bytes, and 24-bit counts as
// four.
constexpr int32_t kDepthBytes[kDepthFormatCount] = {0, 2, 4};

bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && std::has_single_bit(uint32_t(value));
}

// Guards each table indexed by colour format, so it must run before such a lookup.
bool ValidColorFormat(int32_t format)
{
    return format >= 0 && format < kRenderTextureFormatCount;
}

bool ValidDepthFormat(int32_t format)
{
    return format >= 0 && format < kDepthFormatCount;
}

// Open addressing keyed by the surface's address: probing adds 1, 2, 3 ...,
// which over a power-of-two bucket count reaches every bucket; the table
// stays at most half full and shrinks when below a fifth.
class SurfaceMap
{
public:
    RenderTexture* Find(const RenderSurfaceBase* surface) const
    {
        const size_t at = Locate(Key(surface));
        return at != kNotFound ? m_Buckets[at].texture : nullptr;
    }
    // Adds a surface or, if its address is already a key, only swaps the texture. Locate has shown
    // the key to be absent before probing starts, so the first empty or deleted bucket may be
    // taken without creating a duplicate.
    void Insert(const RenderSurfaceBase* surface, RenderTexture* texture)
    {
        const uintptr_t key = Key(surface);
        if (const size_t at = Locate(key); at != kNotFound)
        {
            m_Buckets[at].texture = texture;
            return;
        }
        // Deleted buckets count towards the load because they lengthen probes just as used ones
        // do. With 32 buckets, 16 used and none deleted, 17 * 2 = 34 exceeds 32 and the table
        // doubles to 64. With 10 used and 6 deleted the same test fires, but 11 * 2 = 22 fits, so
        // it is rebuilt at 32 merely to drop the deleted marks.
        if ((m_Used + m_Deleted + 1) * 2 > m_Buckets.size())
            Rehash((m_Used + 1) * 2 > m_Buckets.size() ? m_Buckets.size() * 2 : m_Buckets.size());
        size_t index = Hash(key);
        for (size_t step = 1; m_Buckets[index].key != kEmpty && m_Buckets[index].key != kDeleted; ++step)
            index = (index + step) & (m_Buckets.size() - 1);
        // Reusing a deleted bucket moves one count from deleted to used, which leaves their sum
        // unchanged.
        m_Deleted -= m_Buckets[index].key == kDeleted ? 1 : 0;
        m_Buckets[index] = {key, texture};
        ++m_Used;
    }
    // Unknown surfaces are ignored. The bucket is marked deleted rather than empty, since an empty
    // one would end the probe for keys that were placed beyond it.
    void Erase(const RenderSurfaceBase* surface)
    {
        const size_t at = Locate(Key(surface));
        if (at == kNotFound)
            return;
        m_Buckets[at] = {kDeleted, nullptr};
        --m_Used;
        ++m_Deleted;
        // Halving happens at under a fifth full, well below the half that triggers growth, so
        // alternating inserts and erases don't resize each time. At 64 buckets it starts with 12
        // entries left (60 < 64), which fit easily in 32.
        if (m_Buckets.size() > kMinBuckets && m_Used * 5 < m_Buckets.size())
            Rehash(m_Buckets.size() / 2);
    }

private:
    struct Bucket
    {
        uintptr_t key;
        RenderTexture* texture;
    };
    // The two highest address values serve as markers, so a null surface is an ordinary key that
    // is simply not found.
    static constexpr uintptr_t kEmpty = ~uintptr_t(0);
    static constexpr uintptr_t kDeleted = ~uintptr_t(1);
    static constexpr size_t kMinBuckets = 32;
    static constexpr size_t kNotFound = ~size_t(0);

    static uintptr_t Key(const RenderSurfaceBase* surface) { return reinterpret_cast<uintptr_t>(surface); }
    size_t Hash(uintptr_t key) const
    {
        return size_t(uint64_t(key) * 0x106689D45497FDB5ull) & (m_Buckets.size() - 1);
    }
    // Follows the same probe sequence as Insert; the two must stay in step. A deleted bucket is
    // passed over, an empty one proves the key absent, and the step limit ends the search after
    // one visit to each bucket.
    size_t Locate(uintptr_t key) const
    {
        size_t index = Hash(key);
        for (size_t step = 1; step <= m_Buckets.size(); ++step)
        {
            if (m_Buckets[index].key == key)
                return index;
            if (m_Buckets[index].key == kEmpty)
                return kNotFound;
            index = (index + step) & (m_Buckets.size() - 1);
        }
        return kNotFound;
    }
    // Rebuilds the table by inserting the live entries again, because a key's bucket depends on
    // the bucket count. Counters are reset first as Insert counts them up anew. The count must be
    // a power of two, for Hash and the probing mask with size minus one.
    void Rehash(size_t count)
    {
        std::vector<Bucket> old = std::move(m_Buckets);
        m_Buckets.assign(std::max(count, kMinBuckets), Bucket{kEmpty, nullptr});
        m_Used = m_Deleted = 0;
        for (const Bucket& bucket : old)
            if (bucket.key != kEmpty && bucket.key != kDeleted)
                Insert(reinterpret_cast<const RenderSurfaceBase*>(bucket.key), bucket.texture);
    }

    std::vector<Bucket> m_Buckets = std::vector<Bucket>(kMinBuckets, Bucket{kEmpty, nullptr});
    size_t m_Used = 0;
    size_t m_Deleted = 0;
};

// Null until CreateRenderSurfaceMap runs, so its users check it first.
SurfaceMap* s_SurfaceMap = nullptr;
// Head of the doubly linked list that AfterLoad fills and Unlink empties.
RenderTexture* s_AllRenderTextures = nullptr;

// Chooses the viewport for the back buffer: the camera being rendered first, then the whole
// screen, then the size of the back buffer surface, and an empty rectangle when none of them
// exists.
GfxRect BackBufferViewport(GfxDevice& device)
{
    CurrentCameraView camera;
    if (GetCurrentCameraView(camera) && camera.rendering)
        return FlipRectForDevice(RoundRectToPixels(camera.viewport));
    if (ScreenManager* screen = GetScreenManagerPtr())
        return FlipRectForDevice(GfxRect{0, 0, screen->GetWidth(), screen->GetHeight()});
    const RenderSurfaceBase* color = device.GetBackBufferColorSurface();
    return color != nullptr ? GfxRect{0, 0, color->width, color->height} : GfxRect{};
}

// Takes the surface's pending load and store actions into a binding slot.
void ConsumeActions(RenderSurfaceBase* surface, bool forceDontLoad, uint8_t& load, uint8_t& store)
{
    // An absent surface leaves the slot's actions as the setup initialised them.
    if (surface == nullptr)
        return;
    load = forceDontLoad ? kLoadActionDontCare : surface->loadAction;
    store = surface->storeAction;
    // Actions count for one binding only. They are cleared even when the load action was
    // overridden, so the next binding starts from 0.
    surface->loadAction = surface->storeAction = 0;
}

// Translates the caller's flag bits into those of the device setup: 4 becomes 1, 8 becomes 2, 2
// becomes 8, and 0x10 stays. Caller bit 1, which keeps the viewport, is handled in
// SetActiveTargets and dropped here. For example 0xD (8 + 4 + 1) gives 3.
uint32_t BindingFlags(uint32_t flags)
{
    return ((flags & 4) ? 1u : 0u) | ((flags & 8) ? 2u : 0u) | ((flags & 2) ? 8u : 0u) | (flags & 0x10u);
}

// Resolves what leaves the target: textures bound now whose surface is not
// in the new set (or all of them when asked).
void ResolveOutgoing(GfxDevice& device, const RenderTargetSetup& setup)
{
    const int32_t bound = std::min(device.GetActiveRenderTargetCount(), kMaxSupportedRenderTargets);
    for (int32_t slot = 0; slot < bound; ++slot)
    {
        const RenderSurfaceBase* surface = device.GetActiveRenderColorSurface(slot);
        const bool kept =
            std::find(setup.color, setup.color + setup.colorCount, surface) != setup.color + setup.colorCount;
        if (kept && (setup.flags & 2u) == 0)
            continue;
        // GetActive reads the device's current binding, so this has to run before the new targets
        // are set.
        RenderTexture* texture = RenderTexture::GetActive(slot);
        if (texture != nullptr && texture->GetAntiAliasing() > 1)
            texture->ResolveAntiAliasedSurface();
    }
}
} // namespace

RenderTexture::RenderTexture(int32_t label, CreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    // Without a device the second ID stays invalid. It is reserved here, but used only if
    // CreateSurfaces makes the depth surface readable beside the colour.
    if (GfxDevice* device = PeekGfxDevice())
        m_SecondaryTexID = device->CreateTextureID();
    UpdateTexelSizeAndMipCount(false);
}

// Repeats the teardown for a texture that was not prepared for destruction. After
// PrepareForDestroy the surfaces are gone, the texture is unlisted and the second ID is invalid,
// so nothing is freed twice.
RenderTexture::~RenderTexture()
{
    Release();
    Unlink();
    TextureRegistry::RemoveIfOwned(m_SecondaryTexID, this);
    if (GfxDevice* device = PeekGfxDevice(); device != nullptr && m_SecondaryTexID.IsValid())
        device->FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::Unlink()
{
    // Null links alone can't show that a texture is unlisted, as the only element of the list has
    // them too. Without this flag, unlinking an unlisted texture would set the head to null and
    // lose the whole list.
    if (!m_Listed)
        return;
    (m_Previous ? m_Previous->m_Next : s_AllRenderTextures) = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Listed = false;
}

void RenderTexture::PrepareForDestroy()
{
    Release();
    Unlink();
    TextureRegistry::RemoveIfOwned(m_SecondaryTexID, this);
    // The device is the main thread's; the destructor may run on the batch-delete thread.
    if (GfxDevice* device = PeekGfxDevice(); device != nullptr && m_SecondaryTexID.IsValid())
        device->FreeTextureID(m_SecondaryTexID);
    // An invalid ID keeps the destructor from freeing it a second time.
    m_SecondaryTexID = TextureID();
    Texture::PrepareForDestroy();
}

// Brings loaded fields into the ranges the rest of the code relies on, then puts the texture at
// the head of the list. Formats are checked first, since the later steps depend on them.
void RenderTexture::AfterLoad(int32_t mode)
{
    Texture::AfterLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // This still admits values such as 3; CreateSurfaces halves a sample count the device doesn't
    // offer until it finds one it does, or reaches 1.
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    // Damaged data: the formats index the device's tables.
    if (!ValidColorFormat(m_ColorFormat))
    {
        LogError("Invalid RenderTextureFormat!");
        m_ColorFormat = 0;
    }
    if (!ValidDepthFormat(m_DepthFormat))
    {
        LogError("Invalid DepthBufferFormat!");
        m_DepthFormat = 2;
    }
    if (IsDepthRTFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kDimensionCube)
        m_Height = m_Width;
    // Wrap mode 0 is kept only for power-of-two sizes, and never for depth formats.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRTFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    // Loading can happen more than once for the same object; leaving the list first prevents a
    // second insertion, which would corrupt the links.
    Unlink();
    m_Previous = nullptr;
    m_Next = s_AllRenderTextures;
    if (m_Next)
        m_Next->m_Previous = this;
    s_AllRenderTextures = this;
    m_Listed = true;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

// Multiplies the estimate by the requested sample count, not by the count the device finally
// granted, and caps the result at INT32_MAX so that it fits m_MemorySize.
size_t RenderTexture::GetMemorySize() const
{
    const int64_t bytes = int64_t(m_AntiAliasing) *
                          EstimateRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                          m_DepthFormat, m_Dimension, m_MipMap);
    return size_t(std::min<int64_t>(bytes, INT32_MAX));
}

// Adjusts the stored sampler settings to what the device and format allow, then applies them to
// the texture's ID and, when depth is readable too, to the second ID. The adjustments overwrite
// the settings themselves.
void RenderTexture::ApplySettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxDevice* device = PeekGfxDevice();
    const int32_t renderer = device != nullptr ? device->GetRenderer() : 0;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
        renderer == kGfxRendererOpenGLCore)
    {
        // On OpenGL, linear filtering of half-float and float textures depends on a capability;
        // without it the filter falls back to mode 0.
        if (IsHalfOrDepthRTFormat(m_ColorFormat) && !caps.gles.hasHalfFloatLinear)
            m_TextureSettings.m_FilterMode = 0;
        if (IsFloatRTFormat(m_ColorFormat) && !caps.gles.hasFloatLinear)
            m_TextureSettings.m_FilterMode = 0;
    }
    if (IsDepthRTFormat(m_ColorFormat) || m_DepthSampled)
        m_TextureSettings.m_Aniso = 0;
    ApplySettingsFor(GetTextureID());
    if (m_DepthSampled)
        ApplySettingsFor(m_SecondaryTexID);
}

// The order of these calls is the order in the serialized data, with the base class first. Volume
// depth, dimension and compare mode are not transferred here.
template <typename TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Texture::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB", kAlignBytesFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void RenderTexture::LogError(const char* message) const
{
    LogString(message, 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
}

// Returns true, after logging, when surfaces exist. The surfaces were built from the current
// settings, so changing a field now would make it disagree with them. Setters call this after
// checking the value and before writing, and even an unchanged value is refused.
bool RenderTexture::RefuseWhenCreated(const char* what) const
{
    if (!IsCreated())
        return false;
    const std::string message =
        std::string("Setting ") + what + " of already created render texture is not supported!";
    LogError(message.c_str());
    return true;
}

// Must follow each change of size or mip mode. A zero size leaves the texel size alone, which
// avoids a division by zero; 256 x 128 gives 1/256 and 1/128.
void RenderTexture::UpdateTexelSizeAndMipCount(bool mips)
{
    SetMipCount(1);
    if (m_Width == 0 || m_Height == 0)
        return;
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    if (mips)
        SetMipCount(ComputeMipCount(m_Width, m_Height, 1));
}

bool RenderTexture::SetWidth(int32_t width)
{
    // A size below 1 is refused without a message; only the check for existing surfaces logs.
    if (width < 1 || RefuseWhenCreated("width"))
        return false;
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
    return true;
}

bool RenderTexture::SetHeight(int32_t height)
{
    if (height < 1 || RefuseWhenCreated("height"))
        return false;
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
    return true;
}

bool RenderTexture::SetAntiAliasing(int32_t samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        LogError("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return false;
    }
    if (RefuseWhenCreated("anti-aliasing"))
        return false;
    m_AntiAliasing = samples;
    return true;
}

bool RenderTexture::SetDepthFormat(int32_t format)
{
    if (!ValidDepthFormat(format))
    {
        ORVEL_LOG_ERROR("Invalid DepthBufferFormat!");
        return false;
    }
    if (RefuseWhenCreated("depth format"))
        return false;
    m_DepthFormat = format;
    return true;
}

bool RenderTexture::SetColorFormat(int32_t format)
{
    // The default format is resolved at once, to format 0 if there is no device. The HDR default
    // is kept as its code and resolved in CreateSurfaces.
    if (format == kDefaultFormatCode)
    {
        const GfxDevice* device = PeekGfxDevice();
        format = device != nullptr ? device->GetDefaultRenderTextureFormat() : 0;
    }
    if (!ValidColorFormat(format))
    {
        ORVEL_LOG_ERROR("Invalid RenderTextureFormat!");
        return false;
    }
    if (RefuseWhenCreated("color format"))
        return false;
    m_ColorFormat = format;
    if (IsDepthRTFormat(format))
        m_TextureSettings.m_Aniso = 0;
    return true;
}

bool RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("mipmap mode"))
        return false;
    // Where the device has no mipmapped render textures the request is dropped quietly, and the
    // call still succeeds.
    m_MipMap = mipMap && GetGraphicsCaps().hasRenderTextureMips;
    UpdateTexelSizeAndMipCount(m_MipMap);
    return true;
}

bool RenderTexture::SetGenerateMips(bool generate)
{
    if (RefuseWhenCreated("mipmap generation"))
        return false;
    // Reads the mip mode and depth format, so those should be set before this call. The
    // combination is corrected with a warning and not refused.
    if (m_MipMap && m_DepthFormat != 0 && !generate)
    {
        LogString("Mipmapped RenderTextures with manual mip generation can't have depth buffer", 0, "",
                  __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
        generate = true;
    }
    m_GenerateMips = generate;
    return true;
}

bool RenderTexture::SetSRGB(bool sRGB)
{
    if (RefuseWhenCreated("sRGB mode"))
        return false;
    const GfxDevice* device = PeekGfxDevice();
    const int32_t hdr = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : 2;
    // The flag holds only in linear colour space and for a format other than the device's HDR
    // default, which makes the result depend on the colour format set earlier.
    m_SRGB = sRGB && GetActiveColorSpace() == kLinearColorSpace && m_ColorFormat != hdr;
    return true;
}

// Accepts the value unchecked; whether the device can make a cube or volume is decided in
// CheckCreatable.
bool RenderTexture::SetDimension(int32_t dimension)
{
    if (RefuseWhenCreated("dimension"))
        return false;
    m_Dimension = dimension;
    return true;
}

// Allowed while surfaces exist, because it changes only how a shadow map is sampled and is passed
// on through ApplySettings. Other formats ignore it.
void RenderTexture::SetDepthCompareMode(int32_t mode)
{
    if (m_ColorFormat != kShadowMapFormatCode || m_DepthCompareMode == mode)
        return;
    m_DepthCompareMode = mode;
    ApplySettings();
}

// Safe to repeat: an existing texture returns true at once, which lets SetActive and GrabPixels
// create on first use. A device without render textures fails without a message.
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderTextures)
        return false;
    if (IsCreated())
        return true;
    if (PeekGfxDevice() == nullptr)
    {
        LogError("RenderTexture.Create failed: no graphics device");
        return false;
    }
    DestroySurfaces();
    // The check must come first, as CreateSurfaces indexes capability tables with the depth format
    // and relies on a valid size.
    return CheckCreatable() && CreateSurfaces();
}

// Refuses what the device can't make, with a logged reason, and may shrink the texture on the way.
bool RenderTexture::CheckCreatable()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GfxDevice& device = GetGfxDevice();
    const auto fail = [this](const char* message)
    {
        LogError(message);
        return false;
    };
    if (m_Width < 1 || m_Height < 1)
        return fail("RenderTexture.Create failed: width & height must be larger than 0");
    // Stays true through the loop below: halving a power of two, or raising it to 4, yields a
    // power of two, and a square cube stays square.
    const bool powerOfTwo = IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    if (m_Dimension == kDimensionCube && (!powerOfTwo || m_Width != m_Height))
        return fail(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height");
    // Halves power-of-two sizes until the device accepts them and keeps the smaller size in the
    // fields. If 4096 is the largest accepted side, 16384 x 4096 becomes 8192 x 2048 and then 4096
    // x 1024. Other sizes fail at once.
    while (!device.IsRenderTextureSizeSupported(m_Width, m_Height))
    {
        if (!powerOfTwo)
            return fail("RenderTexture.Create failed: requested size is too large.");
        // A device that refuses even 4 x 4 would otherwise keep us here.
        if (caps.maxRenderTextureSize <= 3 || (m_Width <= 4 && m_Height <= 4))
            return fail("RenderTexture.Create failed: maxRenderTextureSize is too small");
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    UpdateTexelSizeAndMipCount(m_MipMap);
    // The range checks stand before the table lookup so that an invalid code never becomes an
    // index.
    if (!ValidColorFormat(m_ColorFormat) || !ValidDepthFormat(m_DepthFormat) ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
        return fail("RenderTexture.Create failed: format unsupported.");
    if (!powerOfTwo && caps.npotRenderTextureSupport == 0)
        return fail("RenderTexture.Create failed: non-power-of-two sizes not supported.");
    if (m_Dimension == kDimensionCube && (!caps.hasRenderToCubemap || IsDepthRTFormat(m_ColorFormat)))
        return fail("RenderTexture.Create failed: cubemap not supported.");
    if (m_Dimension == kDimension3D && (!caps.has3DTextures || !caps.has3DRenderTextures))
        return fail("RenderTexture.Create failed: volume texture not supported.");
    return true;
}

// Makes the colour, optional resolve and depth surfaces as one unit: either all needed ones exist
// at the end, or none do. Registration, memory statistics and sampler settings follow only on
// success.
bool RenderTexture::CreateSurfaces()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GfxDevice& device = GetGfxDevice();
    // True when shaders are to sample the depth surface itself. If the device lacks the
    // capability, the texture is treated as an ordinary colour texture.
    const bool depthTexture = (m_ColorFormat == kDepthFormatCode && caps.hasDepthTextures) ||
                              (m_ColorFormat == kShadowMapFormatCode && caps.hasShadowSamplers);
    if (depthTexture && m_DepthFormat == 0)
    {
        LogString("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                  "Changing to a 16 bit depth buffer.",
                  0, "", __LINE__, kLogModeWarning, GetInstanceID(), 0, nullptr);
        m_DepthFormat = 1;
    }
    bool mipMapped = m_MipMap && caps.hasRenderTextureMips && IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height);
    // A local copy, so that m_ColorFormat keeps the code that was asked for.
    int32_t format = m_ColorFormat;
    if (format == kDefaultHDRFormatCode)
        format = device.GetDefaultHDRRenderTextureFormat();
    else if (format == kDefaultFormatCode)
        format = device.GetDefaultRenderTextureFormat();
    if (!ValidColorFormat(format))
        format = 0;

    int32_t samples = caps.hasMultiSampleRT ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    const uint32_t colorMask = m_SRGB ? caps.msaaSampleMasksSRGB[format] : caps.msaaSampleMasks[format];
    const uint32_t depthMask = caps.msaaDepthSampleMasks[m_DepthFormat];
    // Bit n of a mask stands for n samples, and colour and depth must agree. For a request of 8
    // with colour mask 0x14 (2 and 4) and depth mask 0x04 (only 2), 8 and 4 are rejected and 2 is
    // used.
    while (samples >= 2 && ((colorMask & (1u << samples)) == 0 || (depthMask & (1u << samples)) == 0))
        samples /= 2;
    if (m_Dimension != kDimension2D)
        samples = 1;
    // A multisampled texture is made without mip levels, whatever m_MipMap says.
    if (samples > 1)
        mipMapped = false;

    // When the device doesn't resolve by itself, rendering goes to a multisampled surface without
    // a texture ID, and a second, single-sample surface takes the texture's ID. Shaders then see
    // what ResolveAntiAliasedSurface last copied.
    const bool separateResolve = samples > 1 && !caps.hasMultiSampleAutoResolve;
    TextureID colorID, resolveID, depthID;
    m_DepthSampled = false;
    if (depthTexture)
        depthID = samples == 1 ? GetTextureID() : TextureID();
    else
    {
        (separateResolve ? resolveID : colorID) = GetTextureID();
        // Lets shaders read the depth of a plain 2D colour texture through the second ID.
        // Multisampled textures and those without depth don't get this.
        m_DepthSampled =
            m_Dimension == kDimension2D && samples == 1 && m_DepthFormat != 0 && caps.hasDepthTextures;
        if (m_DepthSampled)
            depthID = m_SecondaryTexID;
    }

    // For a depth texture the colour surface has no storage: it exists so that there is a colour
    // surface to bind and look up.
    uint32_t colorFlags = (mipMapped ? kColorMipMapped : 0u) | (m_SRGB ? kColorSRGB : 0u) |
                          (m_GenerateMips ? kColorGenerateMips : 0u) |
                          (depthTexture ? kSurfaceNoStorage : 0u);
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth,
                                                     m_Dimension, format, colorFlags);
    if (separateResolve)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth,
                                                           m_Dimension, format, colorFlags | kColorResolve);
    uint32_t depthFlags = m_PoolDepthFlag ? kDepthPoolFlag : 0u;
    if (m_ColorFormat == kShadowMapFormatCode)
    {
        depthFlags |= kDepthShadowMap;
        m_DepthCompareMode = 0;
    }
    // With neither a depth format nor an ID to sample through, the depth surface is only a
    // placeholder.
    if (!depthID.IsValid() && m_DepthFormat == 0)
        depthFlags |= kSurfaceNoStorage;
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension,
                                                     m_DepthFormat, depthFlags);

    // The device marks a surface it could not make; a surface asked to have no storage is not a failure.
    const auto failed = [](const RenderSurfaceBase* surface, uint32_t asked)
    {
        return surface == nullptr ||
               ((surface->flags & kSurfaceNoStorage) != 0 && (asked & kSurfaceNoStorage) == 0);
    };
    if (failed(m_ColorSurface, colorFlags) || failed(m_DepthSurface, depthFlags) ||
        (separateResolve && failed(m_ResolveSurface, colorFlags)))
    {
        LogError("RenderTexture.Create failed");
        for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
            if (*surface != nullptr)
                device.DestroyRenderSurface(*surface);
        // Cleared pointers leave the texture uncreated, so a later Create can try again.
        m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
        m_DepthSampled = false;
        return false;
    }

    // The figure is stored so that DestroySurfaces subtracts exactly what was added here.
    m_MemorySize = int32_t(GetMemorySize());
    device.GetFrameStats().AddRenderTextureBytes(m_MemorySize);
    TextureRegistry::Add(GetTextureID(), this);
    if (m_DepthSampled)
        TextureRegistry::Add(m_SecondaryTexID, this);
    // The resolve surface is left out of the map, since the colour and depth surfaces are the ones
    // SetActive binds.
    for (RenderSurfaceBase* surface : {m_ColorSurface, m_DepthSurface})
    {
        if (m_CreatedFromScript)
            device.SetRenderTargetLoadStoreHint(surface, 2);
        device.SetRenderSurfaceName(surface, GetName());
        if (s_SurfaceMap != nullptr)
            s_SurfaceMap->Insert(surface, this);
    }
    // No apply is needed for this change, because ApplySettings follows two lines on.
    SetSRGBNoApply(m_SRGB ? 1 : 0);
    UpdateTexelSizeAndMipCount(mipMapped);
    ApplySettings();
    return true;
}

void RenderTexture::Release()
{
    // Only slot 0 is examined. The back buffer is bound before the surfaces go, so the device
    // isn't left with destroyed ones as its target.
    if (IsCreated() && GetActive(0) == this)
    {
        LogError("Releasing render texture that is set to be RenderTexture.active!");
        SetActive(nullptr, 0, -1, 0);
    }
    DestroySurfaces();
}

void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    // Entries leave the map while the addresses are still theirs. A later surface at the same
    // address would otherwise be traced to this texture.
    if (s_SurfaceMap != nullptr)
    {
        s_SurfaceMap->Erase(m_ColorSurface);
        s_SurfaceMap->Erase(m_DepthSurface);
    }
    GfxDevice* device = PeekGfxDevice();
    if (device != nullptr)
        device->GetFrameStats().AddRenderTextureBytes(-int64_t(m_MemorySize));
    m_MemorySize = 0;
    NotifyRenderTextureReleased(this);
    // Without a device the surfaces went with it.
    for (RenderSurfaceBase** surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
    {
        if (*surface != nullptr && device != nullptr)
            device->DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
    m_DepthSampled = false;
}

// Does nothing unless creation made a separate resolve surface; call it when rendering is finished
// and before the texture is sampled.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveSurface != nullptr && m_ColorSurface != nullptr)
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

// A null texture stands for the back buffer, while a texture without surfaces is ignored.
// Discarding colour covers the resolve copy as well as the multisampled surface.
void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || (texture != nullptr && !texture->IsCreated()))
        return;
    RenderSurfaceBase* colors[2] = {device->GetBackBufferColorSurface(), nullptr};
    RenderSurfaceBase* depthSurface = device->GetBackBufferDepthSurface();
    if (texture != nullptr)
    {
        colors[0] = texture->m_ColorSurface;
        colors[1] = texture->m_ResolveSurface;
        depthSurface = texture->m_DepthSurface;
    }
    for (RenderSurfaceBase*& surface : colors)
        if (color && surface != nullptr)
            device->DiscardContents(surface);
    if (depth && depthSurface != nullptr)
        device->DiscardContents(depthSurface);
}

void RenderTexture::SetVerticalTexelSign(bool positive)
{
    if (!GetGraphicsCaps().renderTexturesNeedNoFlip)
        SetTexelSizeYFlip(!positive);
}

void RenderTexture::SetToPropertySheet(FastPropertyName name, ShaderPropertySheet& sheet) const
{
    SetTexturePropertyWithIdentityST(this, name, sheet);
}

// Binds a texture, or the back buffer for null. Surfaces are made on first use, and a texture that
// can't be created gives way to the back buffer. Without a device, only the request for the back
// buffer counts as a success.
bool RenderTexture::SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, uint32_t flags)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return texture == nullptr;
    if (texture != nullptr && GetGraphicsCaps().hasRenderTextures)
        texture->Create();
    if (texture != nullptr && !texture->IsCreated())
        texture = nullptr;
    RenderSurfaceBase* color = texture ? texture->m_ColorSurface : device->GetBackBufferColorSurface();
    RenderSurfaceBase* depth = texture ? texture->m_DepthSurface : device->GetBackBufferDepthSurface();
    // Without mip levels there is only level 0 to render into.
    const int32_t mip = texture != nullptr && texture->HasMipMap() ? mipLevel : 0;
    return SetActiveTargets(1, &color, depth, &texture, mip, cubeFace, flags);
}

// The single route to the device for changing targets. It fills the setup, resolves what is being
// left, binds, and then sets viewport and projection, which both follow from the first colour
// surface.
bool RenderTexture::SetActiveTargets(int32_t count, RenderSurfaceBase* const* colors,
                                     RenderSurfaceBase* depth, RenderTexture* const* textures,
                                     int32_t mipLevel, int32_t cubeFace, uint32_t flags)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = caps.hasRenderTextures;
    RenderTargetSetup setup;
    // At least one slot is always filled; a missing surface, or a device without render textures,
    // puts the back buffer there.
    setup.colorCount = supported ? std::clamp(count, 1, kMaxSupportedRenderTargets) : 1;
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface =
            supported && colors[i] != nullptr ? colors[i] : device->GetBackBufferColorSurface();
        setup.color[i] = surface;
        ConsumeActions(surface, (flags & 4) != 0, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = supported && depth != nullptr ? depth : device->GetBackBufferDepthSurface();
    ConsumeActions(setup.depth, (flags & 8) != 0, setup.depthLoadAction, setup.depthStoreAction);
    setup.cubemapFace = cubeFace;
    const RenderSurfaceBase* first = setup.color[0];
    const bool backBuffer = first == nullptr || first->backBuffer != 0;
    const int32_t mipCount = backBuffer ? 1 : std::max(ComputeMipCount(first->width, first->height, 1), 1);
    // The level is held within the chain of the first colour surface; the back buffer has just
    // level 0.
    setup.mipLevel = std::clamp(mipLevel, 0, mipCount - 1);
    setup.flags = BindingFlags(flags);

    RenderTexture* firstTexture = textures != nullptr ? textures[0] : nullptr;
    if (firstTexture != nullptr && firstTexture->m_Dimension == kDimension3D)
    {
        LogStringOnce("3D RenderTexture cannot be set as active render target", kLogModeError,
                      firstTexture->GetInstanceID());
        return false;
    }
    // Outgoing textures are resolved while they are still bound, because the lookup goes by the
    // device's current targets.
    ResolveOutgoing(*device, setup);
    device->SetRenderTargets(setup);

    // Caller bit 1 keeps the present viewport. Otherwise a texture gets its whole mip level: 1024
    // x 512 at level 2 gives 256 x 128.
    if ((flags & 1) == 0)
    {
        if (backBuffer)
            device->SetViewport(BackBufferViewport(*device));
        else
            device->SetViewport({0, 0, first->width >> setup.mipLevel, first->height >> setup.mipLevel});
    }
    // Devices that draw into textures upside down need an inverted projection there; the back
    // buffer needs it only when its surface carries the flipped flag.
    bool invert = !caps.renderTexturesNeedNoFlip;
    if (invert && backBuffer)
        invert = first != nullptr && (first->flags & kBackBufferFlipped) != 0;
    device->SetInvertProjectionMatrix(invert);
    return true;
}

// Falls back to the depth surface when the slot has no colour surface. The back buffer yields
// null, as only surfaces made by CreateSurfaces are in the map.
RenderTexture* RenderTexture::GetActive(int32_t index)
{
    const GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || index < 0 || index >= kMaxSupportedRenderTargets)
        return nullptr;
    const RenderSurfaceBase* surface = device->GetActiveRenderColorSurface(index);
    return FindBySurface(surface != nullptr ? surface : device->GetActiveRenderDepthSurface());
}

RenderTexture* RenderTexture::FindBySurface(const RenderSurfaceBase* surface)
{
    return surface != nullptr && s_SurfaceMap != nullptr ? s_SurfaceMap->Find(surface) : nullptr;
}

void RenderTexture::GrabPixels(RenderTexture* texture, int32_t left, int32_t bottom, int32_t width,
                               int32_t height)
{
    if (texture == nullptr || !texture->Create())
        return;
    // The single-sample copy where one exists: that is what shaders sample.
    RenderSurfaceBase* target =
        texture->m_ResolveSurface ? texture->m_ResolveSurface : texture->m_ColorSurface;
    if (target == nullptr)
        return;
    // A negative origin is moved to 0 and the size reduced by the same amount: left -10 with width
    // 100 becomes left 0 with width 90. The size is then limited to the texture's, and an empty
    // area is skipped.
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (bottom < 0)
    {
        height += bottom;
        bottom = 0;
    }
    width = std::min(width, texture->m_Width);
    height = std::min(height, texture->m_Height);
    if (width < 1 || height < 1)
        return;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, texture->m_DepthSurface, left, bottom, width, height);
    device.GetFrameStats().AddGrab();
}

// Estimates the bytes for one sample. A 256 x 256 cube at four bytes per pixel has 262144 * 6 =
// 1572864 bytes; mips add a third, making 2097152, and one 16-bit depth buffer adds 131072, for
// 2228224 in all.
int32_t EstimateRenderTextureMemorySize(int32_t width, int32_t height, int32_t volumeDepth,
                                        int32_t colorFormat, int32_t depthFormat, int32_t dimension,
                                        bool mipMapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int64_t perPixel = ValidColorFormat(colorFormat) ? kColorBytes[colorFormat] : 0;
    // The colour surface of a sampled depth texture has no storage, so only depth is counted; the
    // condition matches the one in CreateSurfaces.
    if ((colorFormat == kShadowMapFormatCode && caps.hasShadowSamplers) ||
        (colorFormat == kDepthFormatCode && caps.hasDepthTextures))
        perPixel = 0;
    const int64_t pixels = int64_t(std::max(width, 0)) * int64_t(std::max(height, 0));
    int64_t bytes = perPixel * pixels;
    if (dimension == kDimensionCube)
        bytes *= 6;
    else if (dimension == kDimension3D)
        bytes *= std::max(volumeDepth, 1);
    if (mipMapped && caps.hasRenderTextureMips)
        bytes += bytes / 3;
    bytes += pixels * (ValidDepthFormat(depthFormat) ? kDepthBytes[depthFormat] : 0);
    return int32_t(std::min<int64_t>(bytes, INT32_MAX));
}

// May be called repeatedly; an existing map keeps its entries. Surfaces made before the first call
// are not entered.
void CreateRenderSurfaceMap()
{
    if (s_SurfaceMap == nullptr)
        s_SurfaceMap = new SurfaceMap();
}

bool HasRenderSurfaceMap()
{
    return s_SurfaceMap != nullptr;
}

void ReleaseAllRenderTextures()
{
    // Binding the back buffer first keeps Release from reporting a texture as still active.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = s_AllRenderTextures; texture != nullptr;)
    {
        RenderTexture* next = texture->m_Next;
        // Release destroys the surfaces but leaves the texture listed with its settings, so it can
        // be created again on its next use.
        texture->Release();
        texture = next;
    }
}

void RegisterClass_RenderTexture()
{
    // The base class has to be known before a class that names it as its parent.
    if (Object::ClassIDToClassInfo(Texture::kClassID) == nullptr)
        RegisterClass_Texture();
    Object::RegisterClass(RenderTexture::kClassID, Texture::kClassID, "RenderTexture", sizeof(RenderTexture),
                          &ProduceObject<RenderTexture>, false);
}

namespace
{
// The device's start-up and resets reach the textures through these; the
// screenshot's PNG encoder goes with them, as the device setup that captures
// the frame sits below the images.
void ActivateBackBuffer()
{
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}

void ReloadAllTextures()
{
    Texture::ReloadAllTextures(true, true);
}

bool RenderTextureColorFormat(TextureID id, int32_t& format)
{
    // The registry may return another kind of texture or nothing; the cast gives null for both,
    // and the caller's format is left untouched.
    const auto* texture = dynamic_cast<const RenderTexture*>(TextureRegistry::Find(id));
    if (texture == nullptr)
        return false;
    format = texture->GetColorFormat();
    return true;
}

// Filled by position, so the order must match the members of GfxDeviceTextureCalls. The table has
// static storage, which keeps the installed pointer valid.
constexpr GfxDeviceTextureCalls kDeviceTextureCalls = {&CreateRenderSurfaceMap, &ActivateBackBuffer,
                                                       &ReloadAllTextures, &ReleaseAllRenderTextures,
                                                       &RenderTextureColorFormat};
// The variables exist for their initialisers, which perform the installation; the comma expression
// discards the call's result and yields true.
const bool s_DeviceTextureCallsInstalled = (SetGfxDeviceTextureCalls(&kDeviceTextureCalls), true);
const bool s_ScreenshotEncoderInstalled = (SetScreenshotPNGEncoder(&EncodeScreenshotAsPNG), true);
} // namespace
