// What a camera does to the graphics device for itself before and around
// drawing renderers: target, viewport, matrices, built-in values, clears.

#include "Runtime/Camera/BillboardParams.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters/RenderTargetHelpers.h"
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Camera/Passes/ReplacementPass.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Lighting/SkyboxRendering.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParameterLookup.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
// Paths 2 and 3 share every rule decided here. Only IsHDRActive tells them apart, since path 3
// also needs hasDeferredHDR.
bool IsDeferredPath(int32_t path)
{
    return path == 2 || path == 3;
}

// Without quality settings the answer is 0, which CanRenderMultisampled and IsHDRActive both take
// as no multisampling.
int32_t GetQualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// Multisampled rendering straight into the camera's own target.
bool CanRenderMultisampled()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasMultiSampleRT && GetQualityAntiAliasing() >= 2 && !caps.hasBrokenMultisampledCameras;
}

// Writes the keyword in both directions, because the set lives in the caller's context: merely
// skipping a disabled keyword would leave it on from whatever set it before.
void SetKeyword(ShaderKeywordSet& keywords, const char* name, bool enabled)
{
    const int32_t index = GetShaderKeywordIndex(name);
    if (enabled)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}

// Scale (1, 1, -1) times world-to-camera: camera space with z pointing forward.
Matrix4x4f FlipZ(const Matrix4x4f& worldToCamera)
{
    // Multiplying from the left negates the third row of the result, so a point that worldToCamera
    // puts at z = -5 comes out at z = 5 while x and y stay as they were.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    return flip * worldToCamera;
}

// Keeps only the 3x3 part of the matrix and then negates its y row. Expects the z-flipped matrix
// from FlipZ, not the plain world-to-camera one.
Matrix4x4f ReflectionMatrix(const Matrix4x4f& worldToCameraZ)
{
    Matrix4x4f rotation = worldToCameraZ;
    // Column 3 holds the translation. Clearing it makes the result depend on where the camera
    // looks and not on where it stands.
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    rotation.Get(3, 0) = rotation.Get(3, 1) = rotation.Get(3, 2) = 0.0f;
    rotation.Get(3, 3) = 1.0f;
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    return flip * rotation;
}

// Converts red, green and blue only. Alpha is passed on as it is in both colour spaces.
ColorRGBAf ToActiveColorSpace(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b),
                      color.a);
}
} // namespace

// Every condition can only turn HDR off: the camera's own switch, the device's format support,
// multisampling on a forward path, and the deferred capability for path 3. SetupRender uses the
// answer for both the shader keyword and the image filters, so the two agree.
bool Camera::IsHDRActive() const
{
    if (!m_HDR)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t format = GetGfxDevice().GetDefaultHDRRenderTextureFormat();
    // The range test has to come before the lookup, because the format indexes
    // supportsRenderTextureFormat directly.
    if (format < 0 || format >= kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[format])
        return false;
    const int32_t path = ResolveRenderingPath();
    // On a forward path any nonzero quality anti-aliasing rules HDR out. With antiAliasing at 4, a
    // forward camera gets false here while a camera on path 2 goes on to the next test.
    if (!IsDeferredPath(path) && GetQualityAntiAliasing() != 0)
        return false;
    return path != 3 || caps.hasDeferredHDR;
}

// The order of the tests decides. A deferred path needs the intermediate target even with no image
// filters, and multisampled rendering answers before the filters are looked at.
bool Camera::NeedsIntermediateTarget() const
{
    if (IsDeferredPath(ResolveRenderingPath()))
        return true;
    if (CanRenderMultisampled())
        return false;
    return !m_ImageFilters.IsEmpty();
}

// True means SetupRender leaves the filter targets alone and draws into the camera's own target. A
// target texture, or an explicit colour buffer that is not the back buffer, always gives false.
bool Camera::RendersStraightToTarget(bool needsIntermediate) const
{
    const RenderSurfaceBase* explicitColor = m_TargetColorBuffers[0];
    if (needsIntermediate || GetTargetTexture() != nullptr ||
        (explicitColor != nullptr && explicitColor->backBuffer == 0))
        return false;
    if (CanRenderMultisampled())
        return true;
    // Without multisampling, clear flags 1 and 2 go through the image filters' targets, while the
    // flags that keep earlier colour may draw directly.
    return m_ClearFlags != 1 && m_ClearFlags != 2;
}

// A sample count of 1 stands for no multisampling. It is the answer without a target texture,
// without device support and on the deferred paths, whatever the texture itself asks for.
int32_t Camera::GetTargetAntiAliasing() const
{
    const RenderTexture* target = GetTargetTexture();
    if (target == nullptr || !GetGraphicsCaps().hasMultiSampleRT || IsDeferredPath(ResolveRenderingPath()))
        return 1;
    return target->GetAntiAliasing();
}

// Chooses the current target, optionally binds it, then sets matrices, built-in values and
// billboard parameters. With flags of 0 no filter is prepared and nothing is bound, which lets the
// depth texture passes reuse the setup while their own texture stays active.
void Camera::SetupRender(ShaderPassContext& context, const Matrix4x4f& worldToCamera,
                         const Matrix4x4f& projection, uint32_t flags)
{
    SetKeyword(context.keywords, "ORVEL_HDR_ON", IsHDRActive());
    SetKeyword(context.keywords, "ORVEL_COLORSPACE_GAMMA", GetActiveColorSpace() != kLinearColorSpace);

    // Computed once and handed to both Prepare and RendersStraightToTarget, so the filters are
    // prepared for the same decision that picks the target below.
    const bool needsIntermediate = NeedsIntermediateTarget();
    if ((flags & kRenderPrepareImageFilters) != 0)
        m_ImageFilters.Prepare(needsIntermediate, IsHDRActive(), GetTargetAntiAliasing());
    RenderTexture* current = nullptr;
    if (!RendersStraightToTarget(needsIntermediate))
    {
        // Prepare must have run for the filters to have targets to give. A null target is allowed
        // and falls back to the camera's own target texture further down.
        const bool toFinal = (flags & kRenderToFinalFilterTarget) != 0;
        current = toFinal ? m_ImageFilters.GetLastTarget() : m_ImageFilters.GetFirstTarget();
        if (!toFinal && current != nullptr && GetTargetTexture() != nullptr &&
            (m_ClearFlags == 3 || m_ClearFlags == 4) && (flags & kRenderNoTargetCopy) == 0)
            // Depth-only and no-clear cameras keep the earlier image.
            ImageFilters::CopyToTexture(GetTargetTexture(), current);
    }
    // Has to be stored before binding: BindRenderTarget, GetRenderTargetRect and later Clear all
    // read the current target back from the camera. Null here means there is no texture and the
    // camera's explicit buffers or the back buffer are used.
    SetCurrentTargetTexture(current != nullptr ? current : GetTargetTexture());

    GfxDevice& device = GetGfxDevice();
    if ((flags & kRenderSetTargetAndViewport) != 0)
    {
        // Create comes before BindRenderTarget, which takes the colour and depth surfaces from
        // this same texture.
        if (RenderTexture* current = GetCurrentTargetTexture())
            current->Create();
        // The viewport depends on what was really bound, so it is worked out after the binding and
        // not from the target texture alone.
        const bool backBuffer = BindRenderTarget();
        const Rectf rect = backBuffer ? GetScreenViewportRect() : GetRenderTargetRect();
        device.SetViewport(FlipRectForDevice(RoundRectToPixels(rect)));
    }
    // The device receives both matrices before SetCameraShaderProperties, which passes the device
    // on to UpdateCameraWorldClipPlanes.
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(worldToCamera);
    SetCameraShaderProperties(context, worldToCamera, projection);
    // Billboard shaders face this camera while it renders, by the quality level's choice.
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Without quality settings billboards do not face the camera position.
    const bool facePosition = quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
    SetBillboardParams(context.keywords, device.GetBuiltinParamValues(), facePosition, worldToCamera,
                       GetPosition());
}

// Binds either the current target texture with its own depth, or the camera's explicit buffers
// with the back buffer filling in for a missing first colour or depth. Returns true when colour
// slot 0 is a back buffer surface, which SetupRender uses to choose the viewport.
bool Camera::BindRenderTarget()
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* colors[kMaxColorTargets] = {};
    RenderTexture* owners[kMaxColorTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int32_t count = 1;
    if (RenderTexture* current = GetCurrentTargetTexture())
    {
        colors[0] = current->GetColorSurface();
        depth = current->GetDepthSurface();
        owners[0] = current;
    }
    else
    {
        // The clamp keeps the loop inside the fixed arrays and makes a count of 0 bind one slot,
        // which the back buffer then fills.
        count = std::clamp(m_TargetColorBufferCount, 1, int32_t(kMaxColorTargets));
        for (int32_t i = 0; i < count; ++i)
        {
            colors[i] = m_TargetColorBuffers[i];
            owners[i] = m_TargetBufferOwners[i].Dereference();
        }
        // Only slot 0 falls back to the back buffer. An empty later slot is passed on as null.
        if (colors[0] == nullptr)
            colors[0] = device.GetBackBufferColorSurface();
        depth = m_TargetDepthBuffer != nullptr ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
        owners[0] = nullptr;
    }
    RenderTexture::SetActiveTargets(count, colors, depth, owners, 0, -1, 1);
    return colors[0] != nullptr && colors[0]->backBuffer != 0;
}

// An intermediate texture holds nothing but this camera's image, so it is used from its origin. A
// camera with its viewport at (100, 50) and a 640 by 360 intermediate gets (0, 0, 640, 360), but
// (100, 50) again when drawing into its own target.
Rectf Camera::GetRenderTargetRect() const
{
    const RenderTexture* current = GetCurrentTargetTexture();
    if (current == nullptr || current == GetTargetTexture())
        return GetScreenViewportRect();
    return Rectf{0.0f, 0.0f, float(current->GetDataWidth()), float(current->GetDataHeight())};
}

// Position, clip planes, orthographic size and viewport are read from the camera, while the view
// and projection come from the arguments. A caller passing matrices that differ from the camera's
// own gets built-in values from both sources.
void Camera::SetCameraShaderProperties(ShaderPassContext& context, const Matrix4x4f& worldToCamera,
                                       const Matrix4x4f& projection)
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager shaders see time 0.
    SetShaderTimeParams(time != nullptr ? float(time->GetCurTime()) : 0.0f);

    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Vector3f position = GetPosition();
    values.SetVector(kShaderVecWorldSpaceCameraPos, Vector4f{position.x, position.y, position.z, 0.0f});

    // The inverse is taken from the flipped matrix, so the two matrices given to shaders undo each
    // other and both use z pointing forward.
    const Matrix4x4f worldToCameraZ = FlipZ(worldToCamera);
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertGeneral3D(worldToCameraZ, cameraToWorld);
    values.SetMatrix(kShaderMatWorldToCamera, worldToCameraZ);
    values.SetMatrix(kShaderMatCameraToWorld, cameraToWorld);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    // A far plane of 0 would divide by zero, so 1 is used in its place. A far plane of 1000 gives
    // 0.001.
    const float invFar = farPlane == 0.0f ? 1.0f : 1.0f / farPlane;
    values.SetVector(kShaderVecProjectionParams, Vector4f{device.GetInvertProjectionMatrix() ? -1.0f : 1.0f,
                                                          nearPlane, farPlane, invFar});

    const Rectf pixels = GetScreenViewportRect();
    // The last two components are one plus the size of a pixel: a viewport 1920 wide gives about
    // 1.00052, so subtracting 1 yields the pixel step without a division in the shader.
    values.SetVector(kShaderVecScreenParams, Vector4f{pixels.width, pixels.height, 1.0f + 1.0f / pixels.width,
                                                      1.0f + 1.0f / pixels.height});

    // With near 1 and far 100, r is 100 and the vector is (-99, 100, -0.99, 1). Then 1 / (x *
    // depth + y) gives 0.01 at depth 0 and 1 at depth 1, the distance as a fraction of the far
    // plane. A near plane of 0 skips the division and uses the far plane itself.
    const float r = nearPlane == 0.0f ? farPlane : farPlane / nearPlane;
    values.SetVector(kShaderVecZBufferParams, Vector4f{1.0f - r, r, (1.0f - r) / farPlane, r / farPlane});

    // Judged from the last row of the matrix passed in and not from m_Orthographic, so a custom
    // projection is described by what it does. A row of (0, 0, 0, 1) leaves w at 1 and so has no
    // perspective divide.
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    // The first two components are half the width and half the height of the view: size 5 with
    // aspect 2 gives 10 and 5. They are filled in for perspective cameras too, so a shader must
    // look at the last component first.
    values.SetVector(kShaderVecOrthoParams, Vector4f{m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f,
                                                     orthographic ? 1.0f : 0.0f});
    Matrix4x4f inverseProjection;
    // A perspective matrix has a last row other than (0, 0, 0, 1), so it needs the full 4x4
    // inverse and not the InvertGeneral3D used for the view.
    InvertMatrix4x4Full(projection, inverseProjection);
    values.SetMatrix(kShaderMatCameraProjection, projection);
    values.SetMatrix(kShaderMatCameraInvProjection, inverseProjection);
    UpdateCameraWorldClipPlanes(device);

    context.properties.SetMatrix(FastPropertyName{PropertyNameToID("_Reflection")},
                                 ReflectionMatrix(worldToCameraZ));
}

// Bit 0 is colour and the other two bits are depth and stencil. Flags 3 keep the colour, flags 4
// keep everything, and any other value clears all three. With colorOnly, flags 3 give 6 & 1 = 0,
// so nothing is cleared.
int32_t Camera::GetClearMask(uint32_t clearFlags, bool colorOnly)
{
    int32_t mask = 7;
    if (clearFlags == 3)
        mask = 6;
    else if (clearFlags == 4)
        mask = 0;
    return colorOnly ? (mask & 1) : mask;
}

// Clears inside the rectangle of the current target, so SetupRender must have chosen and bound
// that target first. An empty mask returns before the scissor state is touched.
void Camera::Clear(bool colorOnly)
{
    const int32_t mask = GetClearMask(m_ClearFlags, colorOnly);
    if (mask == 0)
        return;
    ClearRect(mask, ToActiveColorSpace(m_BackGroundColor), GetRenderTargetRect());
}

// The scissor rectangle limits the clear to the camera's part of a shared target. It is switched
// off afterwards so that later draws are not cut, which also means a scissor set by the caller
// does not survive this call.
void Camera::ClearRect(int32_t mask, const ColorRGBAf& color, const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    device.SetScissorRect(FlipRectForDevice(RoundRectToPixels(rect)));
    ClearRenderTarget(mask, color, 1.0f, 0, GetGlobalPassContext().properties);
    device.DisableScissor();
}

// The lookup is limited to the material class ID, which is what makes the static_cast valid. Null
// when there are no render settings or no such material.
Orvel::Material* Camera::GetSkyboxMaterial() const
{
    const RenderSettings* settings = GetRenderSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    Object* material = DereferenceInstanceIDOfClass(settings->m_SkyboxMaterial, Orvel::Material::kClassID);
    return static_cast<Orvel::Material*>(material);
}

// Only clear flags 1 ask for a skybox. Without a material nothing is drawn in its place, and the
// cleared background stays.
void Camera::RenderSkybox() const
{
    if (m_ClearFlags != 1)
        return;
    if (Orvel::Material* material = GetSkyboxMaterial())
        RenderSkyboxMaterial(material, *this);
}

// Type 2 is the current target, where null is a valid answer. Types from 3 upwards are looked up
// in the render loop's table first, and only depth and depth-normals have a second source in the
// camera.
RenderTexture* Camera::GetBuiltinRenderTexture(int32_t type) const
{
    constexpr int32_t kBuiltinDepth = 3;
    constexpr int32_t kBuiltinDepthNormals = 4;
    if (type == 2)
        return GetCurrentTargetTexture();
    // Keeps the type within the loop's table, since it can arrive straight from a command stream.
    if (type < kBuiltinDepth || type >= RenderLoopState::kTempTextureCount)
        return nullptr;
    if (RenderTexture* texture = m_RenderLoop->GetTempTexture(type))
        return texture;
    // Forward paths (and deferred ones for depth) draw these before the loop
    // runs and keep them in the camera, not in the loop's table.
    if (type == kBuiltinDepth)
        return GetDepthTexture();
    return type == kBuiltinDepthNormals ? GetDepthNormalsTexture() : nullptr;
}

// Shadows never reach past the far plane: a quality distance of 150 stays 150 with a far plane of
// 1000 but becomes 50 with a far plane of 50. Without quality settings the far plane is the shadow
// distance.
void Camera::GetShadowDistanceAndFar(float& shadowDistance, float& farPlane) const
{
    farPlane = GetProjectionFar();
    const QualitySettings* quality = GetQualitySettingsIfExists();
    shadowDistance = quality != nullptr ? std::min(farPlane, quality->GetCurrent().shadowDistance) : farPlane;
}

namespace
{
// These bits are tested against m_DepthTextureMode, so their positions must match the values
// stored there.
constexpr uint32_t kDepthTextureBit = 1u << 0;
constexpr uint32_t kDepthNormalsTextureBit = 1u << 1;
constexpr int32_t kRenderTextureFormatDepth = 1;
constexpr int32_t kRenderTextureFormatARGB32 = 0;

FastPropertyName PropertyName(const char* name)
{
    return FastPropertyName{PropertyNameToID(name)};
}

// A pooled texture of the camera's size for one of its depth textures,
// after returning the one of the last frame.
RenderTexture* GetDepthTarget(PPtr<RenderTexture>& slot, const Camera& camera, int32_t depthFormat,
                              int32_t colorFormat, const char* name)
{
    // Without a pool the slot is left as it is and the caller skips its pass.
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    // Returning the old texture before asking for a new one gives the pool the chance to hand the
    // same one out again.
    pool->ReleaseTempBuffer(ObjectCast<RenderTexture>(slot.Dereference()));
    // Emptied before the request, so that a failed GetTempBuffer leaves a null slot and not a
    // texture that already went back to the pool.
    slot = PPtr<RenderTexture>();
    const GfxRect size = camera.GetPixelRectRounded();
    RenderTexture* texture = pool->GetTempBuffer(size.width, size.height, depthFormat, colorFormat, 0, 1, 1);
    if (texture == nullptr)
        return nullptr;
    slot = PPtr<RenderTexture>(texture->GetInstanceID());
    texture->SetName(name);
    texture->SetFilterMode(0);
    // The texture stays active on return; the callers clear and draw into it without binding it
    // themselves.
    RenderTexture::SetActive(texture);
    return texture;
}
} // namespace

namespace
{
// True only if every requirement for a screen-space shadow mask holds: the graphics setting, a
// main light, a shadow renderer, device support, and a directional light that casts shadows and
// has shadow data.
bool CollectsMainLightShadows(const CameraCullingOutput& output)
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    const ActiveLights& lights = output.activeLights;
    if (settings == nullptr || !settings->GetShaderSettings().useScreenSpaceShadows || !lights.hasMainLight ||
        lights.lights.empty() || !HasShadowMapRenderer() || !ShadowsSupported(kShadowsQueryNeedsDistance))
        return false;
    // The main light is read from index 0, which is why the empty list is ruled out above.
    const ActiveLight& main = lights.lights[0];
    return main.type == kLightDirectional && main.light != nullptr && main.light->m_Shadows.m_Type != 0 &&
           main.shadowedLight != nullptr;
}
} // namespace

// Works out which depth textures this frame needs, sets the soft particle keyword to match, and
// draws them. Needs finished culling, because it reads the active lights and draws from the
// visible nodes.
void Camera::PrepareDepthTextures(ShaderPassContext& context, CameraCullingOutput& output)
{
    const int32_t softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    // Switched off first, so each early return leaves soft particles disabled unless a depth
    // source was confirmed.
    context.keywords.Disable(softParticles);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool softParticlesWanted =
        !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const bool deferred = IsDeferredPath(ResolveRenderingPath());
    // Decided before the early return below, because a deferred path may need no separate depth
    // texture here and still have soft particles.
    if (deferred && softParticlesWanted)
        context.keywords.Enable(softParticles);

    const GraphicsCaps& caps = GetGraphicsCaps();
    // A local copy: the bits added or removed below hold for this frame and do not change what the
    // camera was asked for.
    uint32_t needed = m_DepthTextureMode;
    // Deferred paths make the depth-normals texture themselves, and depth
    // too where the device gives it. On forward paths the screen-space
    // shadow mask of the main light is collected from the camera's depth.
    if (!deferred && CollectsMainLightShadows(output))
        needed |= kDepthTextureBit;
    if (deferred)
    {
        // Depth is always wanted on a deferred path, but drawn here only if the device cannot
        // supply it. With both bits requested and hasDeferredDepth set, both are removed and the
        // function returns below.
        needed |= kDepthTextureBit;
        if (caps.hasDeferredDepth)
            needed &= ~kDepthTextureBit;
        needed &= ~kDepthNormalsTextureBit;
    }
    if (needed == 0 || !caps.hasDepthTextures || !IsValidToRender() || !caps.hasRenderTextures)
        return;
    // Soft particles do not request the depth texture by themselves on a forward path; they are
    // enabled only when something else has already asked for it.
    if ((needed & kDepthTextureBit) != 0 && softParticlesWanted)
        context.keywords.Enable(softParticles);
    if ((needed & kDepthTextureBit) != 0)
        RenderDepthTexture(context, output);
    if ((needed & kDepthNormalsTextureBit) != 0)
        RenderDepthNormalsTexture(context, output);
    // GetDepthTarget left a depth texture active. On the OpenGL renderers the camera's current
    // target is made active again here.
    const int32_t renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
        renderer == kGfxRendererOpenGLCore)
        RenderTexture::SetActive(GetCurrentTargetTexture());
}

// The order matters: the texture is made active, cleared, the camera set up, and only then do the
// command buffers and the drawing run. Without a texture the pass is skipped along with both of
// its events.
void Camera::RenderDepthTexture(ShaderPassContext& context, CameraCullingOutput& output)
{
    RenderTexture* texture =
        GetDepthTarget(m_DepthTexture, *this, 2, kRenderTextureFormatDepth, "Camera DepthTexture");
    if (texture == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.Clear(7, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    // Flags of 0 keep SetupRender from binding the camera's target over the depth texture.
    SetupRender(context, GetWorldToCameraMatrix(), GetProjectionMatrix(), 0);
    m_CommandBuffers.Execute(kCameraEventBeforeDepthTexture, context);
    RenderDepthFromVisible(output.nodes, output.replacementShader, output.replacementTag, false, context);
    // Clears whatever winding state the drawing above left, so that later draws do not inherit it.
    device.SetOddNegativeScale(false);
    // Published before the after-event runs, so command buffers attached to that event can already
    // sample the new texture.
    SetTexturePropertyWithIdentityST(texture, PropertyName("_CameraDepthTexture"), context.properties);
    SetTexturePropertyWithIdentityST(texture, PropertyName("_LastCameraDepthTexture"), context.properties);
    m_CommandBuffers.Execute(kCameraEventAfterDepthTexture, context);
}

// Draws the visible nodes with a replacement shader, in the same sequence as RenderDepthTexture.
void Camera::RenderDepthNormalsTexture(ShaderPassContext& context, const CameraCullingOutput& output)
{
    // The shader is checked before a texture is requested, so an unsupported shader takes nothing
    // from the pool.
    const ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    RenderTexture* texture = GetDepthTarget(m_DepthNormalsTexture, *this, 1, kRenderTextureFormatARGB32,
                                            "Camera DepthNormalsTexture");
    if (texture == nullptr)
        return;
    ClearRenderTarget(7, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0, context.properties);
    // As in the depth pass, flags of 0 leave the pooled texture bound.
    SetupRender(context, GetWorldToCameraMatrix(), GetProjectionMatrix(), 0);
    m_CommandBuffers.Execute(kCameraEventBeforeDepthNormalsTexture, context);
    RenderReplacementFromVisible(output.nodes, *shader, "RenderType", context);
    GetGfxDevice().SetOddNegativeScale(false);
    SetTexturePropertyWithIdentityST(texture, PropertyName("_CameraDepthNormalsTexture"), context.properties);
    SetTexturePropertyWithIdentityST(texture, PropertyName("_LastCameraDepthNormalsTexture"),
                                     context.properties);
    m_CommandBuffers.Execute(kCameraEventAfterDepthNormalsTexture, context);
}

// Empties both slots even if the pool is already gone, so the getters return null and no texture
// is handed back twice.
void Camera::ReleaseDepthTextures()
{
    RenderBufferManager* pool = GetRenderBufferManager();
    for (PPtr<RenderTexture>* slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (pool != nullptr)
            pool->ReleaseTempBuffer(ObjectCast<RenderTexture>(slot->Dereference()));
        *slot = PPtr<RenderTexture>();
    }
}

// Valid from the depth pass until ReleaseDepthTextures empties the slot or the next pass replaces
// its texture; null when no pass has filled it.
RenderTexture* Camera::GetDepthTexture() const
{
    return ObjectCast<RenderTexture>(m_DepthTexture.Dereference());
}

RenderTexture* Camera::GetDepthNormalsTexture() const
{
    return ObjectCast<RenderTexture>(m_DepthNormalsTexture.Dereference());
}
