/*
 * Copies the current camera's picture into a temporary texture and publishes it as a global shader
 * property. An unnamed grab makes a new copy on each pass, while a named one is copied once and
 * shared until the list is cleared. The textures come from the render buffer pool, and the static
 * pointers here track them until ReleaseGrabPassTextures gives them back or ForgetGrabPassTextures
 * drops them.
 */
#include "Runtime/Shaders/Vesperine/GrabPass.h"

#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/CurrentCameraCalls.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"

#include <vector>

namespace Vesperine
{
namespace
{
constexpr int32_t kGrabDepthFormat = 2;
constexpr int32_t kGrabColorFormat = 7;
constexpr int32_t kGrabHDRColorFormat = 9;
constexpr int32_t kBilinearFilter = 1;

struct NamedGrabTexture
{
    int32_t name;
    RenderTexture* texture;
};

StaticPropertyName s_UnnamedGrabTextureName("_GrabTexture");
RenderTexture* s_UnnamedGrabTexture = nullptr;
// The named copies made since the camera's rendering began.
std::vector<NamedGrabTexture> s_NamedGrabTextures;

void ReleaseTemporary(RenderTexture* texture)
{
    // The pool is looked up on each call because it may not exist; then nothing is released.
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

RenderTexture* NewGrabTexture(const CurrentCameraView& camera)
{
    int32_t width = 0;
    int32_t height = 0;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetDataWidth();
        height = active->GetDataHeight();
    }
    else
    {
        // Adding 0.5 before the cast rounds to the nearest pixel: 1279.6 becomes 1280, where the
        // cast alone would give 1279.
        width = int32_t(camera.viewport.width + 0.5f);
        height = int32_t(camera.viewport.height + 0.5f);
    }
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTempBuffer(
        width, height, kGrabDepthFormat, camera.hdr ? kGrabHDRColorFormat : kGrabColorFormat, 0, 0, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

void Grab(const CurrentCameraView& camera, RenderTexture& texture)
{
    // Rounded to whole pixels first, then flipped to the device's vertical direction, so the copy
    // reads the camera's own area.
    const GfxRect rect = FlipRectForDevice(RoundRectToPixels(camera.viewport));
    RenderTexture::GrabPixels(&texture, rect.x, rect.y, rect.width, rect.height);
    texture.SetTexelSizeYFlip(false);
}

RenderTexture* GrabUnnamed(const CurrentCameraView& camera)
{
    // The previous copy goes back before a new one is requested, so repeated unnamed grabs hold
    // one texture at a time.
    ReleaseTemporary(s_UnnamedGrabTexture);
    s_UnnamedGrabTexture = NewGrabTexture(camera);
    if (s_UnnamedGrabTexture != nullptr)
        Grab(camera, *s_UnnamedGrabTexture);
    return s_UnnamedGrabTexture;
}

RenderTexture* GrabNamed(const CurrentCameraView& camera, int32_t name)
{
    // A later pass with the same name sees the picture as it was at the first grab, not what has
    // been drawn since.
    for (const NamedGrabTexture& grabbed : s_NamedGrabTextures)
    {
        if (grabbed.name == name)
            return grabbed.texture;
    }
    // A request that got no texture records nothing, so the next pass of the
    // name tries again and copies: binding an uncopied texture would show
    // whatever it held before.
    RenderTexture* texture = NewGrabTexture(camera);
    if (texture == nullptr)
        return nullptr;
    s_NamedGrabTextures.push_back({name, texture});
    Grab(camera, *texture);
    return texture;
}
} // namespace

void ApplyGrabPass(const Pass& pass, ShaderPassContext& context)
{
    CurrentCameraView camera;
    // Without a current camera, or without a texture below, the global property keeps its earlier
    // binding.
    if (!GetCurrentCameraView(camera))
        return;
    const bool unnamed = pass.grabTextureName == -1;
    RenderTexture* texture = unnamed ? GrabUnnamed(camera) : GrabNamed(camera, pass.grabTextureName);
    if (texture == nullptr)
        return;
    texture->SetFilterMode(kBilinearFilter);
    const FastPropertyName name =
        unnamed ? FastPropertyName(s_UnnamedGrabTextureName) : FastPropertyName{pass.grabTextureName};
    // The final false stores the texture's data size, the same measure NewGrabTexture takes from
    // an active target.
    context.properties.SetTextureWithScaleOffset(name, texture, {1.0f, 1.0f}, {0.0f, 0.0f}, false);
}

void ReleaseGrabPassTextures()
{
    ReleaseTemporary(s_UnnamedGrabTexture);
    // Clearing the pointer and the list keeps a second call from releasing the same textures
    // again.
    s_UnnamedGrabTexture = nullptr;
    for (const NamedGrabTexture& grabbed : s_NamedGrabTextures)
        ReleaseTemporary(grabbed.texture);
    s_NamedGrabTextures.clear();
}

// Nothing goes back to the pool here; a later ReleaseGrabPassTextures will not touch these
// textures either.
void ForgetGrabPassTextures()
{
    s_UnnamedGrabTexture = nullptr;
    s_NamedGrabTextures.clear();
}
} // namespace Vesperine
