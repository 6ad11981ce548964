#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/ScriptValueRecords.h"

#include <cstdint>

struct CameraCullingOutput;
struct CullingParameters;
struct RenderSurfaceBase;
struct ShaderPassContext;
class RenderLoopState;
class Shader;
namespace Orvel
{
class Material;
}

// The component (class 20, "Camera", version 2) through which the scene is
// seen: its serialized settings, the view and projection matrices (computed
// lazily from the transform and the settings until a script sets them), the
// aspect and the viewport in pixels, point conversions between world, viewport
// and screen, and its place in the render manager while it is enabled.
// Culling and rendering of one frame are Cull and Render (CameraCulling.cpp).
// Main thread only.
class Camera : public Behaviour
{
public:
    static constexpr int32_t kClassID = 20;
    static constexpr int32_t kMaxColorTargets = 8;

    Camera(int32_t label, CreationMode mode);
    ~Camera() override;

    int32_t GetClassID() const override { return kClassID; }
    void Reset() override;
    // Rendering path -1..3; a perspective near of at least 0.01; far above near.
    void CheckConsistency() override;
    void AfterLoad(int32_t mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void PrepareForDestroy() override;

    // Matrices, recomputed on read when dirty and automatic.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    // A script's matrices: no longer automatic until reset.
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    // Without an oblique near plane (m20 and m21 both 0) also the culling projection.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    bool IsWorldToCameraAutomatic() const { return m_WorldToCameraAutomatic; }
    bool IsProjectionAutomatic() const { return m_ProjectionAutomatic; }
    bool IsCullingProjectionAutomatic() const { return m_CullingProjectionAutomatic; }
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    Matrix4x4f GetImplicitProjection(float nearPlane, float farPlane) const;
    Matrix4x4f GetCullingProjectionWithNear(float nearPlane) const;

    // The three script-settable matrices with their automatic flags.
    struct SavedMatrices
    {
        Matrix4x4f worldToCamera, projection, cullingProjection;
        bool worldToCameraAutomatic, projectionAutomatic, cullingProjectionAutomatic;
    };
    SavedMatrices SaveMatrices() const;
    void RestoreMatrices(const SavedMatrices& saved);

    // Aspect follows the pixel rect (1 at height 0) until SetAspect.
    void ResetAspect();
    void SetAspect(float aspect);
    float GetAspect() const { return m_Aspect; }
    bool IsAspectAutomatic() const { return m_AspectAutomatic; }

    // The viewport in pixels of the target, clipped to it.
    Rectf GetScreenViewportRect() const;
    GfxRect GetPixelRectRounded() const;
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    // False for an empty or off-target viewport, bad planes, a zero field of
    // view, or any of them not finite.
    bool IsValidToRender() const;

    // Target texture: null draws to the device's back buffer.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                          RenderTexture* const* owners);
    int32_t GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetColorBuffer(int32_t index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // A texture's surfaces are going away: a camera drawing into them falls back.
    void OnTargetReleased(RenderSurfaceBase* surface, RenderTexture* texture);

    // Conversions; false (and the zero point) where the point cannot be projected.
    bool WorldToScreenPoint(const Vector3f& point, Vector3f& screen) const;
    bool ScreenToWorldPoint(const Vector3f& screen, Vector3f& world) const;
    bool WorldToViewportPoint(const Vector3f& point, Vector3f& viewport) const;
    bool ViewportToWorldPoint(const Vector3f& viewport, Vector3f& world) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToScreenPoint(const Vector3f& viewport) const;
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    void ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const;

    // Settings (the scripting API's setters).
    void SetFov(float degrees);
    void SetNear(float value);
    void SetFar(float value);
    void SetOrthographicSize(float size);
    void SetOrthographic(bool orthographic);
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    // Re-sorts an enabled camera after the cameras of equal depth.
    void SetDepth(float depth);
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    void SetRenderingPath(int32_t path) { m_RenderingPath = path; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    // Runtime only: the deferred paths clear the stencil to 0 once their
    // lights are drawn, so later passes find it free.
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    void SetLayerCullDistances(const float* distances);
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    void SetReplacementShader(Shader* shader, int32_t tagID);
    void SetTransparencySortMode(int32_t mode) { m_TransparencySortMode = mode; }

    float GetFov() const { return m_FieldOfView; }
    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    uint32_t GetEventMask() const { return m_EventMask; }
    float GetDepth() const { return m_Depth; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    int32_t GetTargetEye() const { return m_TargetEye; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }
    // The path drawn this frame (0 vertex-lit, 1 forward, 2 light pre-pass, 3
    // deferred): the camera's or the player settings', forward where the
    // device, an orthographic or an oblique projection rule the others out.
    int32_t ResolveRenderingPath() const;
    bool GetHDR() const { return m_HDR; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    Shader* GetReplacementShader() const;
    int32_t GetReplacementTag() const { return m_ReplacementTag; }
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    int32_t GetCameraKind() const { return 1; }
    Vector3f GetPosition() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // The render target of this frame's render.
    RenderTexture* GetCurrentTargetTexture() const;
    void SetCurrentTargetTexture(RenderTexture* texture);

    // Culling and rendering of one frame (CameraCulling.cpp).
    struct CullRequest;
    void Cull(const CullRequest& request, CameraCullingOutput& results);
    void CullForRender(CameraCullingOutput& results);
    void CullWithReplacement(Shader* shader, const char* tag, CameraCullingOutput& results);
    void Render(CameraCullingOutput& results, uint32_t flags);
    void StandaloneRender(uint32_t flags, Shader* replacement, const char* replacementTag);
    bool IsCulling() const { return m_IsCulling; }
    bool IsRendering() const { return m_IsRendering; }

    // Device set-up of one render (CameraSetup.cpp). HDR needs the flag, the
    // device's default HDR format and a deferred path or no anti-aliasing.
    bool IsHDRActive() const;
    // Deferred paths and image filters draw into a temporary target, unless
    // multisampled rendering is available (then the camera's own target is used).
    bool NeedsIntermediateTarget() const;
    bool RendersStraightToTarget(bool needsIntermediate) const;
    int32_t GetTargetAntiAliasing() const;
    // Keywords, target, viewport, matrices and the built-in camera values
    // (CameraRenderFlags bits 1, 2, 4 and 7 apply).
    void SetupRender(ShaderPassContext& context, const Matrix4x4f& worldToCamera,
                     const Matrix4x4f& projection, uint32_t flags);
    // Binds the current target, or the explicit or back-buffer surfaces;
    // true when the first colour surface is a back buffer.
    bool BindRenderTarget();
    // The pixel rect on the target texture or the back buffer, else the
    // whole of the current (temporary) target.
    Rectf GetRenderTargetRect() const;
    void SetCameraShaderProperties(ShaderPassContext& context, const Matrix4x4f& worldToCamera,
                                   const Matrix4x4f& projection);
    // Clears as the clear flags say (colour only: no depth or stencil).
    void Clear(bool colorOnly);
    // The mask as Clear uses it: 7 for flags 1 and 2, 6 for 3, 0 for 4, else 7.
    static int32_t GetClearMask(uint32_t clearFlags, bool colorOnly);
    static void ClearRect(int32_t mask, const ColorRGBAf& color, const Rectf& rect);
    // The skybox the camera clears with: the render settings' skybox
    // material; null when none is set or it does not resolve.
    Orvel::Material* GetSkyboxMaterial() const;
    // Draws the skybox when the clear flags say skybox (1) and there is a
    // skybox material; nothing otherwise. The render loop runs the command
    // buffers of the two skybox events around it.
    void RenderSkybox() const;
    // The texture command buffers name by built-in type: 2 is the current
    // target, 3..14 the render loop's table of this frame, where an empty 3
    // or 4 answers the camera's own depth or depth-normals texture; null
    // when there is none.
    RenderTexture* GetBuiltinRenderTexture(int32_t type) const;
    // Depth texture mode: bit 0 "_CameraDepthTexture", bit 1
    // "_CameraDepthNormalsTexture", drawn before the camera's own render.
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    // Sets "SOFTPARTICLES_ON" as the path and quality level ask and draws
    // the depth textures the mode and path need into pooled textures.
    // The depth pass and the replacement pass draw the output's visible
    // renderers; the depth pass refreshes the records' draw states first.
    void PrepareDepthTextures(ShaderPassContext& context, CameraCullingOutput& output);
    void RenderDepthTexture(ShaderPassContext& context, CameraCullingOutput& output);
    // Skipped silently without a supported depth-normals shader.
    void RenderDepthNormalsTexture(ShaderPassContext& context, const CameraCullingOutput& output);
    // Back to the pool after the frame; the "_Last..." globals keep them.
    void ReleaseDepthTextures();
    RenderTexture* GetDepthTexture() const;
    RenderTexture* GetDepthNormalsTexture() const;

    // (min(far, the quality level's shadow distance), far).
    void GetShadowDistanceAndFar(float& shadowDistance, float& farPlane) const;

    // Marks the view matrices dirty (the transform moved).
    void OnTransformChanged();

    // Script components with "OnRenderImage" register here while enabled.
    void AddImageFilter(const ImageFilter& filter) { m_ImageFilters.AddImageFilter(filter); }
    void RemoveImageFilter(const ImageFilter& filter) { m_ImageFilters.RemoveImageFilter(filter); }
    const ImageFilters& GetImageFilters() const { return m_ImageFilters; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }

    // The command buffers run at the camera's events (23 of them).
    CommandBufferLists& GetCommandBuffers() { return m_CommandBuffers; }
    const CommandBufferLists& GetCommandBuffers() const { return m_CommandBuffers; }
    // The render loop's state, for the camera's whole life.
    RenderLoopState& GetRenderLoop() const { return *m_RenderLoop; }

    // One-frame renderers drawn by this camera only, gone after its render.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    // Steps 6 to 10 of a cull: the scene's renderers into the results.
    void CullScene(const CullRequest& request, CameraCullingOutput& results);
    void FillCullingParameters(CullingParameters& parameters) const;
    // The lights reaching the camera, into the results' active lights.
    void CullLights(CameraCullingOutput& results) const;
    // Records whose renderer left the scene since culling are not drawn.
    static void DropGoneRenderers(CameraCullingOutput& results);
    void MarkProjectionDirty();
    Rectf GetTargetSize() const;
    void ReRegister();

    // Serialized.
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_Depth = 0.0f;
    BitField m_CullingMask{~0u};
    int32_t m_RenderingPath = -1;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    bool m_HDR = false;
    bool m_ClearStencilAfterLightingPass = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;

    // Derived, lazily.
    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_CullingProjection;
    mutable bool m_WorldToCameraDirty = true;
    mutable bool m_ProjectionDirty = true;
    mutable bool m_WorldToClipDirty = true;
    mutable bool m_CullingProjectionDirty = true;
    bool m_WorldToCameraAutomatic = true;
    bool m_ProjectionAutomatic = true;
    bool m_CullingProjectionAutomatic = true;
    float m_Aspect = 1.0f;
    bool m_AspectAutomatic = true;

    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    int32_t m_TransparencySortMode = 0;
    uint32_t m_EventMask = ~0u;
    PPtr<Shader> m_ReplacementShader;
    int32_t m_ReplacementTag = -1;

    RenderSurfaceBase* m_TargetColorBuffers[kMaxColorTargets] = {};
    PPtr<RenderTexture> m_TargetBufferOwners[kMaxColorTargets];
    int32_t m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    PPtr<RenderTexture> m_CurrentTargetTexture;
    uint32_t m_DepthTextureMode = 0;
    PPtr<RenderTexture> m_DepthTexture;
    PPtr<RenderTexture> m_DepthNormalsTexture;

    ImageFilters m_ImageFilters;
    CommandBufferLists m_CommandBuffers{CommandBufferLists::kCameraEventCount};
    RenderLoopState* m_RenderLoop = nullptr;
    // The shadow maps of the frame being drawn, kept between its forward calls.
    ShadowCache m_ShadowCache;
    bool m_IsCulling = false;
    bool m_IsRendering = false;
    IntermediateRenderers m_IntermediateRenderers;
};

// The request of one cull: flags bit 0 cull a disabled or inactive camera,
// bit 1 use occlusion data, bit 2 cull lights and shadow casters.
struct Camera::CullRequest
{
    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = -1;
    int32_t flags = 4;
};

// Camera::Render flags.
enum CameraRenderFlags : uint32_t
{
    kRenderEvenIfDisabled = 1u << 0,
    kRenderSetTargetAndViewport = 1u << 1,
    kRenderPrepareImageFilters = 1u << 2,
    kRenderToFinalFilterTarget = 1u << 4,
    kRenderNoScriptMessages = 1u << 5,
    kRenderKeepIntermediateRenderers = 1u << 6,
    // The first temporary target does not start with a copy of the target
    // texture (its content is produced otherwise).
    kRenderNoTargetCopy = 1u << 7,
};
// Camera::StandaloneRender: keep the current render state.
constexpr uint32_t kStandaloneKeepRenderState = 1u << 3;

ORVEL_PPTR_TYPE_NAME(Camera, "Camera")

// Class 20 with its field rename and its transform-change handler.
void RegisterClass_Camera();
// Start-up also makes the LOD group manager; clean-up destroys it.
void InitializeCameraClass();
void CleanupCameraClass();
