#include "Runtime/Graphics/Image/ImageRef.h"

#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"

ImageRef::ImageRef(int32_t imageWidth, int32_t imageHeight, int32_t imageRowBytes, int32_t imageFormat,
                   uint8_t* imageData)
    : format(imageFormat), width(imageWidth), height(imageHeight), rowBytes(imageRowBytes)
{
    if (imageData != nullptr && imageWidth > 0 && imageHeight > 0 && IsImageFormat(imageFormat))
        data = imageData;
}

bool ImageRef::IsImageFormat(int32_t format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) ||
           (format >= kTexFormatRGBA4444 && format <= kTexFormat21) || format == kTexFormatRGBFloat ||
           format == kTexFormatABGR32;
}

bool ImageRef::Blit(const ImageRef& source, int32_t mode) const
{
    if (IsEmpty() || source.IsEmpty())
        return false;
    if (mode >= kBlitCopy && mode <= kBlitBilinear)
        return BlitImagePixels(source, *this, mode);
    return false;
}
