#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Graphics/Textures/Texture.h"

#include <cstdint>
#include <map>

struct RenderSurfaceBase;

// A two-dimensional render target: its size, colour and depth formats (the
// name is the object's), and the device surfaces made from them. Made in code (the temporary
// pool makes them); not a serialized asset yet. Surfaces are made on first
// use and given up by Release or destruction; the settings stay, so a
// released texture comes back on its next use. The statics track the
// current target. Main thread.
class RenderTexture;
ORVEL_PPTR_TYPE_NAME(RenderTexture, "RenderTexture")

class RenderTexture : public Texture
{
public:
    static constexpr int32_t kClassID = 84;

    RenderTexture(int32_t label, CreationMode mode);
    ~RenderTexture() override;

    int32_t GetClassID() const override { return kClassID; }
    int32_t GetDimension() const override { return 2; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    // Nothing to upload: the contents are rendered on the device.
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Size and formats take effect while no surfaces exist (else refused:
    // false). The texel size follows the size: (1 / width, 1 / height).
    bool SetSize(int32_t width, int32_t height);
    bool SetColorFormat(int32_t format);
    // 0 none, 1 16-bit, 2 24-bit with stencil.
    bool SetDepthFormat(int32_t format);
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }

    // Makes the device surfaces; true when they exist. Without a device, a
    // size below 1 or a surface the device could not make: false, logged,
    // no surface left.
    bool Create();
    // Gives the surfaces up; the back buffer becomes the target when this was it.
    void Release();
    bool IsCreated() const { return m_ColorSurface != nullptr; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }

    // Makes texture the current render target of the current device (made
    // on demand); null is the back buffer (nothing without a device). A
    // texture that cannot be made is refused: false, the target unchanged.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel = 0, int32_t cubeFace = -1,
                          uint32_t flags = 0);
    // Null while the back buffer is active.
    static RenderTexture* GetActive();
    // Copies that rectangle of the current render target into texture (made
    // on demand), clipped to the texture: a negative corner shrinks the
    // rectangle and starts at 0. Nothing without a texture or a device.
    static void GrabPixels(RenderTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);

private:
    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = 2;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
};

// Render textures by texture ID, made at device initialisation (a second
// call keeps the first); Get answers null before.
using RenderTextureIdMap = std::map<int32_t, RenderTexture*>;
void CreateRenderTextureIdMap();
RenderTextureIdMap* GetRenderTextureIdMap();

// Makes the back buffer the active target. The render textures keep their
// surfaces: they are released one by one until a list of every render
// texture exists.
void ReleaseAllRenderTextures();
