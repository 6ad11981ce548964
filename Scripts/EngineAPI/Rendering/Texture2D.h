#pragma once

#include "Scripts/EngineAPI/Rendering/Texture.h"

// A 2D texture as scripts see it: made at a size and format, its pixels set
// and sampled, the changes applied to the device, and saved as PNG bytes.
// Pixel calls on a texture that is not readable raise OrvelException.
namespace OrvelEngine
{
class Texture2D : public Texture
{
    CALVEX_CLASS(Texture2D, Texture);

public:
    // An invalid size or format raises OrvelException.
    void Ctor(int32_t width, int32_t height, int32_t format, bool mipmap);
    void SetPixel(int32_t x, int32_t y, Color color);
    // (0, 0) is the bottom-left texel; coordinates wrap by the wrap mode.
    Color GetPixel(int32_t x, int32_t y);
    // No half-texel offset: (0, 0) is the bottom-left texel.
    Color GetPixelBilinear(float u, float v);
    // Level 0 from width x height colours, bottom row first; another count
    // raises OrvelException.
    void SetPixels32(calvex::Ref<calvex::Array<Color32>> colors);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Level 0 as a PNG file's bytes (RGBA, or RGB for formats without
    // alpha); null after a logged error when it cannot be encoded.
    calvex::Ref<calvex::Array<uint8_t>> EncodeToPNG();
    // The engine's built-in 4x4 white texture.
    static calvex::Ref<Texture2D> get_whiteTexture();
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_SetPixel(calvex::Ref<Texture2D> self, int32_t x, int32_t y, Color& color);
    static void INTERNAL_CALL_GetPixel(calvex::Ref<Texture2D> self, int32_t x, int32_t y, Color& color);
    static void INTERNAL_CALL_GetPixelBilinear(calvex::Ref<Texture2D> self, float u, float v, Color& color);
};
} // namespace OrvelEngine
