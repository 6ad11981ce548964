/*
 * Takes a snapshot of drawing state and puts it back. Save reads the device, the render manager
 * and two depth texture properties of the context; Restore writes to the same places, so it needs
 * an earlier Save on the same object. The camera and render texture are resolved again from their
 * IDs on restore, while matrices and texture entries are copied by value.
 */
#include "Runtime/Camera/SavedRenderState.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstring>

namespace
{
FastPropertyName DepthTextureName()
{
    return FastPropertyName{PropertyNameToID("_CameraDepthTexture")};
}

FastPropertyName DepthNormalsTextureName()
{
    return FastPropertyName{PropertyNameToID("_CameraDepthNormalsTexture")};
}

SavedRenderState::SavedTexture SaveTexture(const ShaderPropertySheet& sheet, FastPropertyName name)
{
    SavedRenderState::SavedTexture saved;
    const int32_t offset = sheet.FindTexture(name);
    if (offset < 0)
        return saved;
    saved.present = true;
    std::memcpy(&saved.entry, sheet.GetValueData(offset), sizeof(saved.entry));
    // The entry holds only an offset to these values inside the sheet, where later changes could
    // overwrite them, so they are copied too.
    saved.scaleOffset = sheet.GetScaleOffset(saved.entry.scaleOffsetOffset);
    return saved;
}

// A texture still alive is set again whole (its texel size and decode values
// follow it); otherwise the entry as it was, or none when there was none.
void RestoreTexture(ShaderPropertySheet& sheet, FastPropertyName name,
                    const SavedRenderState::SavedTexture& saved)
{
    if (!saved.present)
    {
        // A name the sheet still lacks is left alone; one added since Save gets a blank entry.
        if (sheet.FindTexture(name) >= 0)
            sheet.SetTextureEntry(name, TexturePropertyEntry());
        return;
    }
    // Scale is in x and y, offset in z and w: (2, 2, 0.5, 0) gives scale (2, 2) and offset (0.5,
    // 0).
    if (const Texture* texture = TextureRegistry::Find(TextureID(saved.entry.textureID)))
        sheet.SetTextureWithScaleOffset(name, texture, Vector2f(saved.scaleOffset.x, saved.scaleOffset.y),
                                        Vector2f(saved.scaleOffset.z, saved.scaleOffset.w), false);
    else
        sheet.SetTextureEntry(name, saved.entry);
}

// 0 stands for no object.
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

void SavedRenderState::Save(const ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    viewport = device.GetViewport();
    activeRenderTexture = InstanceIDOf(RenderTexture::GetActive(0));
    sRGBWrite = device.GetSRGBWrite();
    currentCamera = InstanceIDOf(GetRenderManager()->GetCurrentCamera());
    view = device.GetViewMatrix();
    world = device.GetWorldMatrix();
    projection = device.GetProjectionMatrix();
    depthTexture = SaveTexture(context.properties, DepthTextureName());
    depthNormalsTexture = SaveTexture(context.properties, DepthNormalsTextureName());
}

void SavedRenderState::Restore(ShaderPassContext& context) const
{
    Camera* camera = ObjectCast<Camera>(PPtr<Camera>(currentCamera).Dereference());
    GetRenderManager()->SetCurrentCamera(camera);
    // Comes before the device calls because camera set-up may write the same state; the saved
    // target, viewport and matrices then have the last word. They are restored even when the
    // camera is gone.
    if (camera != nullptr)
        camera->SetupRender(context, camera->GetWorldToCameraMatrix(), camera->GetProjectionMatrix(), 0);

    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(
        ObjectCast<RenderTexture>(PPtr<RenderTexture>(activeRenderTexture).Dereference()));
    device.SetSRGBWrite(sRGBWrite);
    device.SetViewport(viewport);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    // The planes depend on the matrices, so this follows them.
    UpdateCameraWorldClipPlanes(device);
    RestoreTexture(context.properties, DepthTextureName(), depthTexture);
    RestoreTexture(context.properties, DepthNormalsTextureName(), depthNormalsTexture);
}
