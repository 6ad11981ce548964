/*
 * Moves pixels between a Texture2D's store in memory and its callers: single texels, rectangles,
 * readback from the device and blits into another image. SetPixel and the getters share one path:
 * CheckPixelAccess establishes that m_TexData exists with nonzero sides, the indices are tested
 * against the store's counts, and only then is a level pointer or writable view taken. SetPixel
 * and SetPixels32 change the store and make no upload call themselves, so an upload such as
 * ApplyFromScript has to follow before the device can show the new texels.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The single-texel getters return this when nothing can be read, so the value alone does not tell
// a failure from a texel that is really white.
constexpr ColorRGBAf kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* kPackError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
// Used as a printf format, unlike kPackError: CheckPixelAccess fills the one %s with the texture
// name, so a rewording must keep exactly that placeholder.
constexpr const char* kNotReadable =
    "Texture '%s' is not readable, the texture memory can not be accessed from "
    "scripts. You can make the texture readable in the Texture Import Settings.";

void LogError(const char* message, const Object& object)
{
    LogString(message, 0, "", __LINE__, kLogModeError, object.GetInstanceID(), 0, nullptr);
}

// "... (valid values are 0 - %d" (the texts have no closing parenthesis).
void LogUndefinedImage(const char* operation, int32_t imageCount, const Object& object)
{
    char message[128];
    // The last valid index is one below the count: with 6 images the text ends in "0 - 5".
    std::snprintf(message, sizeof(message), "%s called on an undefined image (valid values are 0 - %d",
                  operation, imageCount - 1);
    LogError(message, object);
}

// Halves a side once per mip and stops at 1, so the short axis of a long texture keeps a texel:
// 256x4 at mip 3 gives 32x1, because 4 >> 3 alone would be 0.
int32_t LevelSide(int32_t side, int32_t mip)
{
    return std::max(1, side >> mip);
}

// Decides which texture formats ReadPixels may write into. RGBA32 falls to the default and is
// refused here, although SetPixel's format error lists it.
bool IsReadPixelsFormat(int32_t format, int32_t renderer)
{
    switch (format)
    {
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    case kTexFormatAlpha8:
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
               renderer == kGfxRendererMetal;
    default:
        return false;
    }
}
} // namespace

// Callers rely on a true result to dereference m_TexData without a null test of their own. On
// failure the message depends on the state: an existing store has a zero side, a missing store is
// "no data" while the texture still counts as readable, and otherwise the not-readable text is
// used.
bool Texture2D::CheckPixelAccess() const
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    char message[512];
    if (m_TexData != nullptr)
        std::snprintf(message, sizeof(message), "Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                      m_TexData->GetWidth(), m_TexData->GetHeight());
    else if (m_IsReadable)
        std::snprintf(message, sizeof(message), "Texture '%s' has no data", GetName());
    else
        std::snprintf(message, sizeof(message), kNotReadable, GetName());
    // Scripts may ask every frame: each distinct text once.
    LogStringOnce(message, kLogModeError, GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        LogUndefinedImage("SetPixel", m_TexData->GetImageCount(), *this);
        return;
    }
    ImageRef view;
    // The view covers level 0 only; lower mips keep their old texels until they are rebuilt.
    if (!GetWritableImageRef(view, image, 0))
    {
        LogError(IsCompressedTextureFormat(m_TexData->GetFormat()) ? kPackError
                                                                   : "Unable to retrieve image reference",
                 *this);
        return;
    }
    SetImagePixel(view, x, y, GetWrapMode(), color);
}

ColorRGBAf Texture2D::GetPixel(int32_t image, int32_t x, int32_t y) const
{
    if (!CheckPixelAccess())
        return kWhite;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        LogUndefinedImage("GetPixel", m_TexData->GetImageCount(), *this);
        return kWhite;
    }
    const uint8_t* level = m_TexData->GetImageLevel(image, 0);
    // A missing level gives white without a log entry, whereas GetPixels32 reports the same case
    // as an error.
    if (level == nullptr)
        return kWhite;
    return GetImagePixel(level, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
                         GetWrapMode(), x, y);
}

// Takes the same checks and white fallback as GetPixel, but hands u and v to the sampler as they
// are, together with the wrap mode.
ColorRGBAf Texture2D::GetPixelBilinear(int32_t image, float u, float v) const
{
    if (!CheckPixelAccess())
        return kWhite;
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        LogUndefinedImage("GetPixelBilinear", m_TexData->GetImageCount(), *this);
        return kWhite;
    }
    const uint8_t* level = m_TexData->GetImageLevel(image, 0);
    if (level == nullptr)
        return kWhite;
    return SampleImageBilinear(level, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(),
                               GetWrapMode(), u, v);
}

bool Texture2D::GetPixels32(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip,
                            ColorRGBA32* destination, int32_t image) const
{
    // An empty rectangle succeeds before any check, so it returns true and logs nothing even on a
    // texture that is not readable.
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= m_TexData->GetMipCount())
    {
        LogError("Invalid mip level", *this);
        return false;
    }
    if (image < 0 || image >= m_TexData->GetImageCount())
    {
        LogUndefinedImage("GetPixels", m_TexData->GetImageCount(), *this);
        return false;
    }
    const uint8_t* level = m_TexData->GetImageLevel(image, mip);
    if (level == nullptr)
    {
        LogError("Unable to retrieve image reference", *this);
        return false;
    }
    // The sides passed must be those of the chosen mip, not of the texture, since level points at
    // that mip's own rows.
    return GetImagePixels(level, LevelSide(m_TexData->GetWidth(), mip),
                          LevelSide(m_TexData->GetHeight(), mip), m_TexData->GetFormat(), x, y, width, height,
                          destination);
}

// Replaces a whole level of image 0. A null array, a level that cannot be written or a count that
// is not exactly width times height returns silently; a 64x32 level needs 2048 colors. The product
// is taken in 64 bits so that it cannot overflow before the comparison.
void Texture2D::SetPixels32(int32_t mip, const ColorRGBA32* colors, int32_t count)
{
    ImageRef view;
    if (colors == nullptr || !GetWritableImageRef(view, 0, mip) ||
        int64_t(count) != int64_t(view.width) * view.height)
        return;
    // Wraps the caller's array as a tightly packed RGBA32 image, 4 bytes per texel, so that Blit
    // handles the step to the level's own format. The cast is needed because ImageRef takes a
    // mutable pointer.
    const ImageRef source(view.width, view.height, view.width * 4, kTexFormatRGBA32,
                          reinterpret_cast<uint8_t*>(const_cast<ColorRGBA32*>(colors)));
    view.Blit(source, ImageRef::kBlitCopy);
}

void Texture2D::ReadPixels(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                           int32_t destX, int32_t destY, bool flip, bool rebuildMips)
{
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        LogError("Trying to read pixels out of bounds", *this);
        return;
    }
    if (width < 0 || height < 0)
    {
        LogError("Negative read pixels rectangle width|height", *this);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // This case is logged but does not return; the read still goes ahead.
    if (!device.IsInsideFrame() &&
        device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface())
        LogError(
            "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
            *this);
    // Without a store the count is 0, so the range test below refuses every index and m_TexData is
    // not touched.
    const int32_t imageCount = m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
    if (image < 0 || image >= imageCount)
    {
        char message[128];
        std::snprintf(message, sizeof(message),
                      "ReadPixels called on undefined image %d (valid values are 0 - %d", image,
                      imageCount - 1);
        LogError(message, *this);
        return;
    }
    if (!IsReadPixelsFormat(GetFormat(), device.GetRenderer()))
    {
        LogError(
            "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
            *this);
        return;
    }
    ImageRef view;
    if (!GetWritableImageRef(view, image, 0))
    {
        LogError("Unable to retrieve image reference", *this);
        return;
    }
    // A source corner left of or below zero is moved to 0 and the size shrinks by the same amount:
    // sourceX -3 with width 10 becomes sourceX 0 with width 7.
    if (sourceX < 0)
        width += sourceX, sourceX = 0;
    if (sourceY < 0)
        height += sourceY, sourceY = 0;
    // Caps the far edges at the texture: destX 60 in a 64 wide texture leaves room for 4 columns,
    // whatever width was asked for.
    width = std::min(width, GetDataWidth() - destX);
    height = std::min(height, GetDataHeight() - destY);
    ImageReference target(view.format, view.width, view.height, view.rowBytes, view.data);
    device.ReadbackImage(target, sourceX, sourceY, width, height, destX, destY);
    // Flips only the rectangle just read; texels around it stay in place. It comes before the mip
    // rebuild so that the lower levels are made from the final rows.
    if (flip)
        view.GetSubImage(destX, destY, width, height).FlipVertical();
    if (rebuildMips && HasMipMap())
        RebuildMipMap();
}

void Texture2D::ApplyFromScript(bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flags are set before the upload because Texture2D::UploadTexture reads m_IsReadable and
    // releases the store at its end when it is false.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_DataReleased = true;
    }
    // Compressed textures take the path without a mip rebuild even when updateMipmaps is true.
    if (!IsCompressedTextureFormat(GetFormat()) && updateMipmaps)
        Apply();
    else
        UploadWithoutMipRebuild();
}

bool Texture2D::ExtractImage(const ImageRef& destination, int32_t blitMode, bool chooseLevel,
                             int32_t image) const
{
    if (m_TexData == nullptr || m_TexData->GetImageLevel(image, 0) == nullptr)
    {
        LogError("Texture is not accessible.", *this);
        return false;
    }
    // Walks down while the next level still covers the destination on both axes, so the blit
    // starts from the smallest level that is large enough. For a 256x256 texture and a 60x60
    // destination it stops at mip 2 (64x64), as mip 3 is only 32x32.
    int32_t mip = 0;
    while (chooseLevel && mip + 1 < m_TexData->GetMipCount() &&
           LevelSide(m_TexData->GetWidth(), mip + 1) >= destination.width &&
           LevelSide(m_TexData->GetHeight(), mip + 1) >= destination.height)
        ++mip;
    const int32_t width = LevelSide(m_TexData->GetWidth(), mip);
    const int32_t height = LevelSide(m_TexData->GetHeight(), mip);
    const int32_t format = m_TexData->GetFormat();
    uint8_t* level = m_TexData->GetImageLevel(image, mip);
    // Declared outside the branch because source may point into its pixels until the Blit below is
    // done.
    ImageBuffer decoded;
    ImageRef source(width, height, GetRowBytes(width, format), format, level);
    if (IsCompressedTextureFormat(format))
    {
        // At least the smallest stored side, in whole 4x4 blocks.
        const int32_t side = GetTextureFormatBlockSize(format);
        decoded.Reset((std::max(width, side) + 3) / 4 * 4, (std::max(height, side) + 3) / 4 * 4,
                      kTexFormatRGBA32, true);
        if (!DecompressTextureImage(format, width, height, level, decoded.width, decoded.height,
                                    decoded.data))
            return false;
        // The view has the level's real sides but the decoded row stride, which leaves the block
        // padding out: a 6 wide level with a smallest side of 4 is decoded 8 wide, and only 6
        // columns are blitted.
        source = ImageRef(width, height, decoded.rowBytes, kTexFormatRGBA32, decoded.data);
    }
    destination.Blit(source, blitMode);
    // A plain copy does not stretch, so a destination larger than the level has texels left over;
    // the padding starts from the part that was really copied.
    if (blitMode == ImageRef::kBlitCopy)
        PadImageEdges(destination, std::min(width, destination.width), std::min(height, destination.height));
    return true;
}
