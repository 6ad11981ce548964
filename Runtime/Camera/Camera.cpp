/*
 * Derives the view, projection and clip matrices from the transform and lens settings, and uses
 * them to convert points between world, screen, viewport and camera space. Changes only set dirty
 * flags; the const getters rebuild a matrix when it is next asked for, and the clip matrix is
 * built from the other two. A matrix supplied by a caller turns off the matching automatic flag
 * and stays until it is reset. The aspect follows the viewport on the current target in the same
 * way until SetAspect fixes it. InitializeCameraClass must have run for transform changes to reach
 * the dirty flags, and a change of target or depth takes an active camera out of the render
 * manager and adds it again.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/FieldRenames.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps w beside the coordinates, so callers can test it before dividing.
struct Vector4
{
    float x, y, z, w;
};

// Applies all four rows. With w = 1 the matrix's translation counts in full, as a point needs.
Vector4 Multiply(const Matrix4x4f& m, const Vector3f& p, float w)
{
    Vector4 out;
    out.x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3) * w;
    out.y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3) * w;
    out.z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3) * w;
    out.w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3) * w;
    return out;
}

// The smallest |w| that the conversions divide by. Under a perspective projection w shrinks to 0
// at the camera's own plane, where a point has no screen position.
constexpr float kProjectionEpsilon = 1e-7f;

// Stores the instance ID, 0 for null, instead of the address. The getters look the object up on
// each call.
template <typename T> PPtr<T> MakePPtr(Object* object)
{
    return PPtr<T>(object != nullptr ? object->GetInstanceID() : 0);
}

// Looks only at the upper 3x3 part, so the fourth row and column of an ordinary perspective matrix
// do not count. An off-centre or oblique projection does.
bool IsOffDiagonalNonZero(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}

// The cast relies on this handler being registered for the camera's class ID.
void HandleTransformChanged(Object* receiver, int32_t, const MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}
} // namespace

// The render loop state is made with a reference to this camera and owned by it; the destructor
// deletes it.
Camera::Camera(int32_t label, CreationMode mode)
    : Behaviour(label, mode), m_RenderLoop(CreateRenderLoopState(*this))
{
}

Camera::~Camera()
{
    DeleteRenderLoopState(m_RenderLoop);
}

// The field order and the Align calls after the bools are part of the stored layout, so they must
// change together with the version. Matrices, dirty flags and the aspect are not stored; AfterLoad
// brings them up to date.
template <typename TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 0x800);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 0x800);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::Reset()
{
    Behaviour::Reset();
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf{0.0f, 0.0f, 1.0f, 1.0f};
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_Orthographic = false;
    m_OrthographicSize = 5.0f;
    m_Depth = 0.0f;
    // -1 defers the choice to the player settings; see ResolveRenderingPath.
    m_RenderingPath = -1;
    m_TargetTexture = PPtr<RenderTexture>();
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    m_HDR = false;
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    // A perspective projection needs a near plane in front of the camera; an orthographic one may
    // have it at zero or behind.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Runs after the near plane is corrected, since it builds on it. A perspective camera stored
    // with near 0 and far 0 ends with 0.01 and 0.02.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AfterLoad(int32_t mode)
{
    Behaviour::AfterLoad(mode);
    // A camera already in the manager was added with its old values, so it is taken out and added
    // again now that the loaded ones are in place.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReRegister();
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
    m_CullingProjectionDirty = true;
    // The aspect is not stored and depends on the viewport rectangle and target just loaded.
    if (m_AspectAutomatic)
        ResetAspect();
}

// Goes to the render manager directly, so unlike RemoveFromManager followed by AddToManager it
// leaves velocity, last position and the display check alone.
void Camera::ReRegister()
{
    GetRenderManager()->RemoveCamera(this);
    GetRenderManager()->AddCamera(this);
}

void Camera::AddToManager()
{
    GetRenderManager()->AddCamera(this);
    if (m_AspectAutomatic)
        ResetAspect();
    // Starts motion afresh, so a move made while the camera was out of the manager does not count
    // as velocity.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f();
    // Display numbers start at 0: with one display, a camera aimed at display 1 is disabled.
    if (m_TargetDisplay >= ShellGetDisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    GetRenderManager()->RemoveCamera(this);
}

void Camera::PrepareForDestroy()
{
    Behaviour::PrepareForDestroy();
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // The LOD manager keeps state per camera under the instance ID, so the entry has to go with
    // the camera. The manager itself may be absent.
    if (LODGroupManager* lods = GetLODGroupManager())
        lods->RemoveCameraState(GetInstanceID());
    m_CommandBuffers.Clear();
    // Their meshes list them and their pool is the main thread's.
    m_IntermediateRenderers.Clear(0);
}

// Without a game object or transform the camera counts as standing at the origin.
Vector3f Camera::GetPosition() const
{
    if (!IsAttached())
        return Vector3f();
    const Transform* transform = GetGameObject()->GetTransform();
    return transform != nullptr ? transform->GetPosition() : Vector3f();
}

// Moving the camera changes the view and so the clip matrix. The projection does not depend on the
// transform and stays valid.
void Camera::OnTransformChanged()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

// The transform looks along +z but view space looks along -z, hence the flip: for an unrotated
// camera at the origin, (0, 0, 5) becomes (0, 0, -5). The transform's scale is left out so that a
// scaled parent does not distort the view. With a custom matrix the dirty flag is ignored.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_WorldToCameraDirty && m_WorldToCameraAutomatic)
    {
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        const Transform* transform = IsAttached() ? GetGameObject()->GetTransform() : nullptr;
        m_WorldToCamera = transform != nullptr ? flip * transform->GetWorldToLocalMatrixNoScale() : flip;
        m_WorldToCameraDirty = false;
    }
    return m_WorldToCamera;
}

// Inverted on each call and not cached. The full inverse is used because a custom view matrix need
// not be a plain rotation and translation.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

// The orthographic size is half the view's height: size 5 with aspect 2 spans -10 to 10 across and
// -5 to 5 up.
Matrix4x4f Camera::GetImplicitProjection(float nearPlane, float farPlane) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
        projection.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                            -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    else
        projection.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return projection;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ProjectionDirty && m_ProjectionAutomatic)
    {
        m_Projection = GetImplicitProjection(m_NearClip, m_FarClip);
        m_ProjectionDirty = false;
    }
    return m_Projection;
}

// Has no automatic flag, since it is always a product. The getters refresh stale inputs first; the
// view stands on the right so that it is applied first.
const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_WorldToClipDirty)
    {
        MultiplyMatrices4x4(GetProjectionMatrix(), GetWorldToCameraMatrix(), m_WorldToClip);
        m_WorldToClipDirty = false;
    }
    return m_WorldToClip;
}

// From here on transform changes no longer affect the view, until ResetWorldToCameraMatrix.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_WorldToCameraAutomatic = false;
    m_WorldToCameraDirty = false;
    m_WorldToClipDirty = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ProjectionAutomatic = false;
    m_ProjectionDirty = false;
    m_WorldToClipDirty = true;
    // Nonzero values here mean a tilted near plane. Such a matrix is used for drawing only, and
    // culling keeps the projection it had.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_CullingProjection = matrix;
        m_CullingProjectionAutomatic = false;
    }
}

void Camera::ResetWorldToCameraMatrix()
{
    m_WorldToCameraAutomatic = true;
    m_WorldToCameraDirty = m_WorldToClipDirty = true;
}

// Returns culling to automatic as well, because SetProjectionMatrix may have replaced both.
void Camera::ResetProjectionMatrix()
{
    m_ProjectionAutomatic = m_CullingProjectionAutomatic = true;
    MarkProjectionDirty();
}

// Called after any lens or aspect change. The view matrix is left alone because the lens does not
// move the camera. A custom projection also survives, as its getter ignores the flag.
void Camera::MarkProjectionDirty()
{
    m_ProjectionDirty = m_WorldToClipDirty = m_CullingProjectionDirty = true;
}

// Turns the stored setting into a path that can run here. Only 2 and 3 have requirements, and each
// falls back to 1 if its capability or render textures are lacking, or if the camera is
// orthographic or its near plane is tilted. Other values pass through.
int32_t Camera::ResolveRenderingPath() const
{
    int32_t path = m_RenderingPath;
    if (path == -1)
    {
        const PlayerSettings* settings = GetPlayerSettingsIfExists();
        path = settings != nullptr ? settings->m_RenderingPath : 1;
    }
    if (path != 2 && path != 3)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!(path == 2 ? caps.hasLightPrePass : caps.hasDeferredShading) || m_Orthographic ||
        !caps.hasRenderTextures)
        return 1;
    const Matrix4x4f& projection = GetProjectionMatrix();
    const bool oblique = projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
    return oblique ? 1 : path;
}

// For a custom, centred projection the near plane is read from the matrix as row 3 plus row 2,
// divided by the length of its normal. With near 1 and far 3 the z terms are -2 and -3, the normal
// is (0, 0, -3), and the result is 3 / 3 = 1. Otherwise the near setting is returned.
float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ProjectionAutomatic || IsOffDiagonalNonZero(m))
        return m_NearClip;
    const Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(normal);
}

// The counterpart of GetProjectionNear, using row 3 minus row 2. In the same example the normal is
// (0, 0, 1) and the result 3 / 1 = 3.
float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ProjectionAutomatic || IsOffDiagonalNonZero(m))
        return m_FarClip;
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

// Gives the culling projection with another near plane but the same viewing angles and the
// camera's far plane.
Matrix4x4f Camera::GetCullingProjectionWithNear(float nearPlane) const
{
    if (m_CullingProjectionAutomatic)
    {
        // Only refreshes the stored matrix, which SaveMatrices copies. The answer is built
        // separately with the requested near plane.
        if (m_CullingProjectionDirty)
        {
            m_CullingProjection = GetImplicitProjection(m_NearClip, m_FarClip);
            m_CullingProjectionDirty = false;
        }
        return GetImplicitProjection(nearPlane, m_FarClip);
    }
    const Matrix4x4f& m = m_CullingProjection;
    const float n = m_NearClip;
    // Recovers the frustum's edges at the camera's near plane from the matrix and scales them by
    // the ratio of the two distances. With near 1, element (0,0) = 1 and no offset, the width is
    // 2; for a requested near of 2 the edges become -2 and 2, which keeps the angle.
    const float s = nearPlane / n;
    const float c = 2.0f * n / m.Get(0, 0);
    const float a = 2.0f * n / m.Get(1, 1);
    const float d = m.Get(0, 2) + 1.0f;
    const float e = m.Get(1, 2) + 1.0f;
    Matrix4x4f frustum;
    frustum.SetFrustum(s * c * (d / 2.0f - 1.0f), s * c * d / 2.0f, s * a * e / 2.0f,
                       s * a * (e / 2.0f - 1.0f), nearPlane, m_FarClip);
    return frustum;
}

// The view and projection go through their getters, so a stale automatic matrix is rebuilt before
// it is copied.
Camera::SavedMatrices Camera::SaveMatrices() const
{
    return {GetWorldToCameraMatrix(), GetProjectionMatrix(), m_CullingProjection,
            m_WorldToCameraAutomatic, m_ProjectionAutomatic, m_CullingProjectionAutomatic};
}

// Marking everything dirty does not harm restored custom matrices, because the getters rebuild
// only automatic ones. Lens settings are not part of the saved state, so automatic matrices follow
// the settings in force now.
void Camera::RestoreMatrices(const SavedMatrices& saved)
{
    m_WorldToCamera = saved.worldToCamera;
    m_Projection = saved.projection;
    m_CullingProjection = saved.cullingProjection;
    m_WorldToCameraAutomatic = saved.worldToCameraAutomatic;
    m_ProjectionAutomatic = saved.projectionAutomatic;
    m_CullingProjectionAutomatic = saved.cullingProjectionAutomatic;
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = m_CullingProjectionDirty = true;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    // Uses the clipped viewport, not the whole target: the left half of a 1920 by 1080 target
    // gives 960 / 1080, about 0.89. A viewport without height gives 1.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
    m_AspectAutomatic = true;
}

// The given value holds through later changes of target or viewport, until ResetAspect.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    MarkProjectionDirty();
    m_AspectAutomatic = false;
}

// The first source that exists wins: the target texture, then the first colour buffer, then the
// screen. With none of them the size is zero, and ResetAspect falls back to 1.
Rectf Camera::GetTargetSize() const
{
    if (RenderTexture* texture = GetTargetTexture())
        return {0.0f, 0.0f, float(texture->GetDataWidth()), float(texture->GetDataHeight())};
    if (m_TargetColorBuffers[0] != nullptr)
        return {0.0f, 0.0f, float(m_TargetColorBuffers[0]->width), float(m_TargetColorBuffers[0]->height)};
    if (const ScreenManager* screen = GetScreenManagerPtr())
        return {0.0f, 0.0f, float(screen->GetWidth()), float(screen->GetHeight())};
    return {};
}

// Clips the viewport to the target. With x = -0.25, width 0.5 and a target 800 wide, the edges
// -200 and 200 become 0 and 200. A viewport wholly outside ends with size 0, not a negative one.
Rectf Camera::GetScreenViewportRect() const
{
    const Rectf target = GetTargetSize();
    const Rectf& v = m_NormalizedViewPortRect;
    const float x0 = std::max(v.x * target.width, 0.0f);
    const float y0 = std::max(v.y * target.height, 0.0f);
    const float x1 = std::min((v.x + v.width) * target.width, target.width);
    const float y1 = std::min((v.y + v.height) * target.height, target.height);
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

GfxRect Camera::GetPixelRectRounded() const
{
    return RoundRectToPixels(GetScreenViewportRect());
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_AspectAutomatic)
        ResetAspect();
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    const float extent = m_Orthographic ? m_OrthographicSize : m_FieldOfView;
    // A NaN fails none of the comparisons below, and an infinity turns the
    // pixel viewport or the projection into NaNs: neither may draw.
    for (const float value : {v.x, v.y, v.width, v.height, m_NearClip, m_FarClip, extent})
        if (!std::isfinite(value))
            return false;
    if (v.width <= 1e-5f || v.height <= 1e-5f)
        return false;
    // The rectangle lies entirely beside the target, so nothing would be visible.
    if (v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f || v.y + v.height <= 0.0f)
        return false;
    if (m_FarClip <= m_NearClip || (!m_Orthographic && m_NearClip <= 0.0f))
        return false;
    // A size or angle near zero would make the projection divide by almost nothing. The sign is
    // not restricted.
    return std::fabs(extent) >= 1e-6f;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return ObjectCast<RenderTexture>(DereferenceInstanceID(m_TargetTexture.GetInstanceID()));
}

// Null selects the device's back buffer, or no surfaces when there is no device yet.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (GfxDevice* device = PeekGfxDevice())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    // For a texture the same object is enough to stop here. For the back buffer the surfaces are
    // compared too, since the target reads as null both before and after they change.
    const bool unchanged = GetTargetTexture() == texture;
    if (unchanged &&
        (texture != nullptr || (m_TargetColorBuffers[0] == color && m_TargetDepthBuffer == depth)))
        return;
    // Both facts are read before the change: SetTargetBuffers may take the camera out of the
    // manager, and the old target is overwritten next. The camera is made current again only when
    // it goes from one texture to another.
    const bool wasCurrent = GetRenderManager()->GetCurrentCamera() == this;
    const bool renderedToTexture = GetTargetTexture() != nullptr;
    m_TargetTexture = MakePPtr<RenderTexture>(texture);
    RenderTexture* owner = texture;
    SetTargetBuffers(1, &color, depth, &owner);
    if (wasCurrent && renderedToTexture && texture != nullptr)
        GetRenderManager()->SetCurrentCamera(this);
}

// Both arrays must hold at least count entries, after clamping. Slots beyond the count are cleared
// so that no surface of an earlier, larger set remains.
void Camera::SetTargetBuffers(int32_t count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
                              RenderTexture* const* owners)
{
    count = std::clamp(count, 0, kMaxColorTargets);
    for (int32_t i = 0; i < kMaxColorTargets; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferOwners[i] = MakePPtr<RenderTexture>(i < count ? owners[i] : nullptr);
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    // Has to follow the assignments above, because the target size may come from the first colour
    // buffer.
    if (m_AspectAutomatic)
        ResetAspect();
    if (IsAddedToManager())
        ReRegister();
}

void Camera::OnTargetReleased(RenderSurfaceBase* surface, RenderTexture* texture)
{
    const bool isTarget = texture != nullptr && GetTargetTexture() == texture;
    // A persistent texture stays the camera's target and only the surface pointers are dropped, so
    // that none is left pointing at a released surface.
    if (isTarget && texture->IsPersistent())
    {
        std::fill(std::begin(m_TargetColorBuffers), std::end(m_TargetColorBuffers), nullptr);
        m_TargetColorBufferCount = 1;
        m_TargetDepthBuffer = nullptr;
        return;
    }
    // Catches buffers set directly through SetTargetBuffers, where no target texture need match.
    // Only the first colour surface and the depth surface are compared.
    const bool ownSurface =
        surface != nullptr && (surface == m_TargetColorBuffers[0] || surface == m_TargetDepthBuffer);
    if (!isTarget && !ownSurface)
        return;
    SetTargetTexture(nullptr);
    ORVEL_LOG_ERROR("Releasing render texture that is set as Camera.targetTexture!");
}

RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return ObjectCast<RenderTexture>(DereferenceInstanceID(m_CurrentTargetTexture.GetInstanceID()));
}

void Camera::SetCurrentTargetTexture(RenderTexture* texture)
{
    m_CurrentTargetTexture = MakePPtr<RenderTexture>(texture);
}

// Maps clip x and y from -1..1 onto the pixel rectangle: in a viewport 800 wide starting at 0,
// clip x 0.5 lands at 600. The screen z is the distance from the camera's position along its
// forward direction, so a point behind the camera still returns true, with a negative z.
bool Camera::WorldToScreenPoint(const Vector3f& point, Vector3f& screen) const
{
    const Vector4 clip = Multiply(GetWorldToClipMatrix(), point, 1.0f);
    if (std::fabs(clip.w) <= kProjectionEpsilon)
    {
        screen = Vector3f();
        return false;
    }
    const GfxRect rect = GetPixelRectRounded();
    const Vector3f forward = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
    screen.x = float(rect.x) + (clip.x / clip.w + 1.0f) * float(rect.width) * 0.5f;
    screen.y = float(rect.y) + (clip.y / clip.w + 1.0f) * float(rect.height) * 0.5f;
    screen.z = Dot(point - GetPosition(), forward);
    return true;
}

// Unprojects the pixel at a fixed clip depth, which gives one point on its line of sight, then
// moves along that line until the distance from the camera equals screen.z. On failure the result
// is the zero vector.
bool Camera::ScreenToWorldPoint(const Vector3f& screen, Vector3f& world) const
{
    const GfxRect rect = GetPixelRectRounded();
    Matrix4x4f clipToWorld;
    InvertMatrix4x4Full(GetWorldToClipMatrix(), clipToWorld);
    const Vector3f ndc(float(screen.x - float(rect.x)) * 2.0f / float(rect.width) - 1.0f,
                       float(screen.y - float(rect.y)) * 2.0f / float(rect.height) - 1.0f, 0.95f);
    const Vector4 h = Multiply(clipToWorld, ndc, 1.0f);
    world = Vector3f();
    if (std::fabs(h.w) <= kProjectionEpsilon)
        return false;
    const Vector3f unprojected(h.x / h.w, h.y / h.w, h.z / h.w);
    const Vector3f position = GetPosition();
    const Vector3f forward = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
    const float distance = Dot(unprojected - position, forward);
    // The perspective branch divides by this distance.
    if (std::fabs(distance) < 1e-6f)
        return false;
    // Decided from the matrix, not from m_Orthographic, so a custom projection takes the right
    // branch.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    // Parallel rays need a shift along forward; perspective rays need scaling from the camera's
    // position. If the unprojected point is 10 away and screen.z is 5, the first moves back by 5
    // and the second halves the offset.
    if (orthographic)
        world = unprojected - forward * (distance - screen.z);
    else
        world = position + (unprojected - position) * (screen.z / distance);
    return true;
}

// On failure the screen point is zero and is still converted, so callers must check the result
// before using the viewport value.
bool Camera::WorldToViewportPoint(const Vector3f& point, Vector3f& viewport) const
{
    Vector3f screen;
    const bool ok = WorldToScreenPoint(point, screen);
    viewport = ScreenToViewportPoint(screen);
    return ok;
}

bool Camera::ViewportToWorldPoint(const Vector3f& viewport, Vector3f& world) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport), world);
}

// Viewport coordinates run from 0 to 1 across the camera's rectangle: with x 100 and width 400,
// screen x 300 gives 0.5. The distance in z passes through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf rect = GetScreenViewportRect();
    return {(screen.x - rect.x) / rect.width, (screen.y - rect.y) / rect.height, screen.z};
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& viewport) const
{
    const Rectf rect = GetScreenViewportRect();
    return {rect.x + viewport.x * rect.width, rect.y + viewport.y * rect.height, viewport.z};
}

// Only x and y come from the inverse projection; the z given is handed back as it came. When w is
// too small to divide by, x and y are 0.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetProjectionMatrix(), inverse);
    const Vector3f ndc(2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f,
                       2.0f * (viewport.z - m_NearClip) / m_FarClip - 1.0f);
    const Vector4 h = Multiply(inverse, ndc, 1.0f);
    if (std::fabs(h.w) <= kProjectionEpsilon)
        return {0.0f, 0.0f, viewport.z};
    return {h.x / h.w, h.y / h.w, viewport.z};
}

// The ray starts at the near plane and is aimed at a second point 1000 units deeper on the same
// pixel. If either point cannot be found, it starts at the camera's position and runs along world
// +z.
void Camera::ScreenPointToRay(float x, float y, Vector3f& origin, Vector3f& direction) const
{
    Vector3f farPoint;
    if (!ScreenToWorldPoint(Vector3f(x, y, m_NearClip), origin) ||
        !ScreenToWorldPoint(Vector3f(x, y, m_NearClip + 1000.0f), farPoint))
    {
        origin = GetPosition();
        direction = Vector3f(0.0f, 0.0f, 1.0f);
        return;
    }
    // Orthographic rays are parallel, so the camera's forward direction serves for every pixel.
    if (m_Orthographic)
        direction = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
    else
        direction = Normalize(farPoint - origin);
}

// This and the setters below store the value as given; limits are applied in CheckConsistency and
// tested in IsValidToRender.
void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    MarkProjectionDirty();
}

// An active camera leaves the manager and enters it again with the new depth. Going through
// AddToManager also zeroes its velocity and repeats the display check.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsAttached() && GetGameObject()->IsActiveInHierarchy() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

// Reads 32 values, so the caller's array must be at least that long.
void Camera::SetLayerCullDistances(const float* distances)
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

// A null shader is stored as ID 0; the tag is stored in either case.
void Camera::SetReplacementShader(Shader* shader, int32_t tagID)
{
    m_ReplacementShader = MakePPtr<Shader>(shader);
    m_ReplacementTag = tagID;
}

Shader* Camera::GetReplacementShader() const
{
    return ObjectCast<Shader>(DereferenceInstanceID(m_ReplacementShader.GetInstanceID()));
}

void RegisterClass_Camera()
{
    // The parent class has to be known before a class that names it.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(Camera::kClassID, Behaviour::kClassID, "Camera", sizeof(Camera),
                          &ProduceObject<Camera>, false);
}

void InitializeCameraClass()
{
    // Lets data saved under the older field name load into "orthographic".
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    // Without this handler a moved camera would keep its old cached view matrix.
    RegisterClassMessageHandler(Camera::kClassID, kTransformChanged, &HandleTransformChanged,
                                kMessageParameterInt);
    if (GetLODGroupManager() == nullptr)
        CreateLODGroupManager();
}

// Undoes only the creation of the LOD manager; the field rename and message handler stay
// registered.
void CleanupCameraClass()
{
    DestroyLODGroupManager();
}
