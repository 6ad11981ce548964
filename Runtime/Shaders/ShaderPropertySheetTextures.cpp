// The property sheet's setters that take an asset texture: they read its ID,
// sizes and colour handling and bind those through the sheet's device side.
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture.h"

// Both public setters end here. It gathers everything the sheet stores about a texture into one
// BoundTexture, which lives only for the duration of the BindTextureValues call.
void ShaderPropertySheet::BindTexture(int32_t textureOffset, FastPropertyName name, const Texture* texture,
                                      bool useDeviceValues)
{
    if (texture == nullptr)
    {
        // Null is passed on rather than ignored, so the sheet itself decides what an unset texture
        // means for this property.
        BindTextureValues(textureOffset, name, nullptr);
        return;
    }
    // The flag changes only the width and height stored; the texel size comes from the texture
    // either way.
    const int32_t width = useDeviceValues ? texture->GetGLWidth() : texture->GetDataWidth();
    const int32_t height = useDeviceValues ? texture->GetGLHeight() : texture->GetDataHeight();
    const BoundTexture bound{
        texture->GetTextureID(),
        texture->GetDimension(),
        {texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(width), float(height)},
        ComputeHDRDecodeValues(texture->GetUsageMode(),
                               GetActiveColorSpace() == kLinearColorSpace && texture->GetSRGB())};
    BindTextureValues(textureOffset, name, &bound);
}

void ShaderPropertySheet::SetTexture(FastPropertyName name, const Texture* texture)
{
    // This path uses the device sizes and makes no scale or offset update of its own.
    BindTexture(TextureOffset(name), name, texture, true);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(FastPropertyName name, const Texture* texture,
                                                    Vector2f scale, Vector2f offset, bool useDeviceValues)
{
    // The offset is looked up once and used for both steps, so the texture and its scale and
    // offset go to the same property.
    const int32_t textureOffset = TextureOffset(name);
    BindTexture(textureOffset, name, texture, useDeviceValues);
    UpdateScaleOffset(textureOffset, name, {scale.x, scale.y, offset.x, offset.y});
}
