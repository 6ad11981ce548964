#pragma once

#include "Scripts/EngineAPI/Rendering/Texture.h"

// A render texture as scripts see it: made at a size, depth (in bits: none,
// 16, or 24 and more) and format, its surfaces made on Create or first use,
// bound as the active target, and borrowed from and given back to the
// temporary pool. Sizes, sample counts and formats are checked by the engine
// before anything reaches the device; a refused Create answers false.
namespace OrvelEngine
{
class RenderTexture : public Texture
{
    CALVEX_CLASS(RenderTexture, Texture);

public:
    void Ctor(int32_t width, int32_t height, int32_t depth, int32_t format);
    int32_t get_width();
    // Ignored, with a logged error, once the surfaces exist.
    void set_width(int32_t width);
    int32_t get_height();
    void set_height(int32_t height);
    void set_depth(int32_t bits);
    void set_format(int32_t format);
    void SetSRGBReadWrite(bool sRGB);
    bool Create();
    void DiscardContents(bool color, bool depth);
    // Null: the back buffer.
    static calvex::Ref<RenderTexture> get_active();
    static void set_active(calvex::Ref<RenderTexture> texture);
    // readWrite: 0 default, 1 linear, 2 sRGB. Null when the pool refuses.
    static calvex::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                   int32_t format, int32_t readWrite, int32_t antiAliasing);
    static void ReleaseTemporary(calvex::Ref<RenderTexture> texture);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static int32_t Internal_GetWidth(calvex::Ref<RenderTexture> texture);
    static int32_t Internal_GetHeight(calvex::Ref<RenderTexture> texture);
    static void Internal_SetWidth(calvex::Ref<RenderTexture> texture, int32_t value);
    static void Internal_SetHeight(calvex::Ref<RenderTexture> texture, int32_t value);
    static void Internal_SetSRGBReadWrite(calvex::Ref<RenderTexture> texture, bool sRGB);
    static bool INTERNAL_CALL_Create(calvex::Ref<RenderTexture> texture);
};
} // namespace OrvelEngine
