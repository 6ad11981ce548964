/*
 * Turns a captured RGBA32 frame into PNG bytes in two steps, an RGB24 copy and the encoding of
 * that copy.
 */
#include "Runtime/Graphics/Textures/ScreenshotEncoding.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBuffer.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"

bool EncodeScreenshotAsPNG(const ScreenshotPicture& picture, std::vector<uint8_t>& png)
{
    // The frame's alpha is no part of the picture: RGB24.
    const ImageRef rgba(picture.width, picture.height, picture.width * 4, kTexFormatRGBA32,
                        const_cast<uint8_t*>(picture.rgba.data()));
    ImageBuffer rgb(picture.width, picture.height, kTexFormatRGB24);
    if (!rgb.Blit(rgba, ImageRef::kBlitCopy))
        return false;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!EncodeImageToPNG(rgb, bytes))
        return false;
    // Reached only when both steps succeeded, so a failure leaves the caller's vector as it was.
    png.assign(bytes.data(), bytes.data() + bytes.size());
    return true;
}
