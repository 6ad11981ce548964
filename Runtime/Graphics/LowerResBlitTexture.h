#pragma once

#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>

// The texture standing for the frame the application renders at a lower
// resolution before it is scaled onto the screen. The screen manager makes
// one on first use; the back end hands it the native texture of that frame,
// which is then found under the object's texture ID. Main thread.
class LowerResBlitTexture : public Texture
{
public:
    // Graphics API numbers of SetNativeTexture: Metal flips the texel size.
    static constexpr int32_t kGraphicsAPIMetal = 16;

    LowerResBlitTexture(int32_t label, CreationMode mode);
    ~LowerResBlitTexture() override;

    int32_t GetDimension() const override { return 2; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    // Erases the texture ID from the texture ID map.
    void UnloadFromGfxDevice(bool forced) override;
    // Nothing to upload: the frame is rendered into the native texture.
    void UploadToGfxDevice() override {}

    // Stores the size, sets the texel size (1 / width, 1 / height; y negated
    // on Metal) and registers the record under the object's texture ID. A
    // size below 1, a null record or an object made without a device (no
    // texture ID) is refused: false, logged.
    bool SetNativeTexture(int32_t graphicsAPI, void* nativeRecord, int32_t width, int32_t height);

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// A new registered blit texture with hide flags 61; what the screen manager's maker answers.
Object* MakeLowerResBlitTexture();
