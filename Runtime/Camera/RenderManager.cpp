/*
 * Keeps the cameras in two lists sorted by depth, one for those that draw into a texture and one
 * for the rest, and culls and renders them in list order. The lists hold instance IDs, resolved at
 * each use, so an entry may have no camera behind it. While a pass runs, m_Rendering diverts
 * additions and removals into queues, which are applied once the pass has ended. The manager is
 * created on first demand, and lower-level graphics code reaches its current camera through a
 * table of function pointers installed at static initialization.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Extras/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/CurrentCameraCalls.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Renderers/Renderer.h"

#include <algorithm>
#include <memory>

namespace
{
Camera* Resolve(int32_t instanceID)
{
    return ObjectCast<Camera>(DereferenceInstanceID(instanceID));
}

void Erase(std::vector<int32_t>& list, int32_t id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}
} // namespace

Camera* RenderManager::GetCurrentCamera() const
{
    return ObjectCast<Camera>(DereferenceInstanceID(m_CurrentCamera.GetInstanceID()));
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = PPtr<Camera>(camera ? camera->GetInstanceID() : 0);
}

// Walks to the first camera with a greater depth and inserts before it, so equal depths keep their
// order of arrival: depth 1 added to 0, 1, 2 lands between 1 and 2. IDs that no longer resolve are
// stepped over.
void RenderManager::Insert(CameraList& list, Camera& camera)
{
    auto position = list.begin();
    for (; position != list.end(); ++position)
    {
        Camera* other = Resolve(*position);
        if (other != nullptr && other->GetDepth() > camera.GetDepth())
            break;
    }
    list.insert(position, camera.GetInstanceID());
}

void RenderManager::AddCamera(Camera* camera)
{
    const int32_t id = camera->GetInstanceID();
    if (m_Rendering)
    {
        // Dropping the opposite request here, as RemoveCamera does too, leaves an ID in at most
        // one queue, so the last call made during a pass wins.
        Erase(m_PendingRemovals, id);
        m_PendingAdditions.push_back(id);
        return;
    }
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    // Taken out of both lists first: a camera added again after its depth or target changed is
    // moved and never listed twice.
    m_OnScreen.remove(id);
    m_OffScreen.remove(id);
    Insert(camera->GetTargetTexture() != nullptr ? m_OffScreen : m_OnScreen, *camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    const int32_t id = camera->GetInstanceID();
    Erase(m_PendingAdditions, id);
    Erase(m_PendingRemovals, id);
    if (m_Rendering)
        m_PendingRemovals.push_back(id);
    else
    {
        m_OnScreen.remove(id);
        m_OffScreen.remove(id);
    }
    // Falls back to the front on-screen camera, the first one rendered, or to none when that list
    // is empty.
    if (m_CurrentCamera.GetInstanceID() == id)
        m_CurrentCamera = PPtr<Camera>(m_OnScreen.empty() ? 0 : m_OnScreen.front());
}

void RenderManager::RenderOne(Camera& camera)
{
    CameraCullingOutput results;
    if (camera.GetEnabled())
    {
        camera.CullForRender(results);
        // Asked again because the camera may have been disabled during culling; the results are
        // destroyed on either path.
        if (camera.GetEnabled())
            camera.Render(results, kRenderSetTargetAndViewport);
    }
    results.Destroy();
}

void RenderManager::RenderOffscreenCameras()
{
    m_Rendering = true;
    // Cameras queued meanwhile change the lists only after the pass, so the walk is stable.
    for (int32_t id : m_OffScreen)
    {
        m_CurrentCamera = PPtr<Camera>(id);
        if (Camera* camera = Resolve(id))
            RenderOne(*camera);
    }
    // Real-time reflection probes take their step after the off-screen cameras.
    if (ReflectionProbes* probes = GetReflectionProbes())
        probes->UpdateReflectionProbes();
    // Cleared only after the probe step, so cameras added or removed by it are queued as well. It
    // must be false before the queues are applied, or AddCamera would just queue the same IDs
    // again.
    m_Rendering = false;
    ApplyPendingChanges();
}

void RenderManager::RenderCameras(int32_t display)
{
    m_Rendering = true;
    for (int32_t id : m_OnScreen)
    {
        Camera* camera = Resolve(id);
        if (camera == nullptr || camera->GetTargetDisplay() != display)
            continue;
        // The scene has no precomputed occlusion data to bring up to date.
        SetCurrentCamera(camera);
        RenderOne(*camera);
        GetRendererScene().ApplyPendingRemovals();
    }
    m_Rendering = false;
    ApplyPendingChanges();
}

void RenderManager::ApplyPendingChanges()
{
    // The queues are moved into locals because AddCamera erases from the member queues, which
    // would disturb a loop walking them.
    const std::vector<int32_t> removals = std::move(m_PendingRemovals);
    const std::vector<int32_t> additions = std::move(m_PendingAdditions);
    m_PendingRemovals.clear();
    m_PendingAdditions.clear();
    for (int32_t id : removals)
    {
        m_OnScreen.remove(id);
        m_OffScreen.remove(id);
        // Checked again here: during the pass the removed camera was still listed, so
        // RemoveCamera's fallback could have picked that very camera.
        if (m_CurrentCamera.GetInstanceID() == id)
            m_CurrentCamera = PPtr<Camera>(m_OnScreen.empty() ? 0 : m_OnScreen.front());
    }
    for (int32_t id : additions)
        if (Camera* camera = Resolve(id))
            AddCamera(camera);
}

void RenderManager::UpdatePendingRenderers()
{
    Renderer::FlushPendingRegistrations(true);
}

void RenderManager::UpdateWithoutRendering()
{
    GetRendererScene().UpdateDirtyBounds();
    // No camera renders this frame, so none would drop its one-frame renderers.
    for (Camera* camera : GetAllCameras())
        camera->GetIntermediateRenderers().Clear(0);
}

void RenderManager::InvokeOnRenderObject()
{
    BehaviourListNode& receivers = GetRenderObjectReceivers();
    // An empty ring must stop here, since its head points to itself and the splice below would
    // take the head for a receiver.
    if (receivers.next == &receivers)
        return;
    // Detached first: a receiver that leaves or joins during a call changes
    // only the live list; each is linked back before it is called.
    BehaviourListNode pending;
    pending.next = receivers.next;
    pending.previous = receivers.previous;
    pending.next->previous = &pending;
    pending.previous->next = &pending;
    receivers.next = receivers.previous = &receivers;
    while (pending.next != &pending)
    {
        BehaviourListNode* node = pending.next;
        node->Unlink();
        node->previous = receivers.previous;
        node->next = &receivers;
        receivers.previous->next = node;
        receivers.previous = node;
        // Called last, when the links are settled. The loop then reads pending.next afresh, so
        // with A and B waiting, B is skipped if A's call unlinks it.
        static_cast<MonoBehaviour*>(node->behaviour)->CallRenderObject();
    }
}

void RenderManager::OnScreenSizeChanged()
{
    for (int32_t id : m_OnScreen)
        if (Camera* camera = Resolve(id); camera != nullptr && camera->IsAspectAutomatic())
            camera->ResetAspect();
}

void RenderManager::OnRenderTextureReleased(RenderTexture* texture)
{
    // Walks a copy, so a camera that changes lists during the call cannot invalidate the
    // iteration.
    const CameraList cameras = m_OffScreen;
    for (int32_t id : cameras)
        if (Camera* camera = Resolve(id))
            camera->OnTargetReleased(nullptr, texture);
}

std::vector<Camera*> RenderManager::GetAllCameras() const
{
    std::vector<Camera*> cameras;
    for (const CameraList* list : {&m_OnScreen, &m_OffScreen})
        for (int32_t id : *list)
            if (Camera* camera = Resolve(id))
                cameras.push_back(camera);
    return cameras;
}

// Unlike GetAllCameras, keeps a null for an ID that doesn't resolve, so positions match the
// on-screen list followed by the off-screen one.
std::vector<Camera*> RenderManager::GetCameraSlots() const
{
    std::vector<Camera*> cameras;
    cameras.reserve(GetCameraCount());
    for (const CameraList* list : {&m_OnScreen, &m_OffScreen})
        for (int32_t id : *list)
            cameras.push_back(Resolve(id));
    return cameras;
}

void RenderManager::Clear()
{
    m_OnScreen.clear();
    m_OffScreen.clear();
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();
    m_CurrentCamera = PPtr<Camera>();
    m_Rendering = false;
}

void RenderManager::AddCustomRenderable(Renderable* renderable, int32_t queue)
{
    // A renderable is registered once and keeps its first queue: added with 2000 and then 3000, it
    // stays at 2000.
    for (const CustomRenderable& entry : m_CustomRenderables)
        if (entry.renderable == renderable)
            return;
    m_CustomRenderables.push_back({renderable, queue});
}

void RenderManager::RemoveCustomRenderable(Renderable* renderable)
{
    std::erase_if(m_CustomRenderables,
                  [renderable](const CustomRenderable& entry) { return entry.renderable == renderable; });
}

namespace
{
std::unique_ptr<RenderManager> s_RenderManager;
}

RenderManager* GetRenderManager()
{
    if (s_RenderManager == nullptr)
        CreateRenderManager();
    return s_RenderManager.get();
}

RenderManager* GetRenderManagerIfExists()
{
    return s_RenderManager.get();
}

// The halo manager lives exactly as long as the render manager it registers with.
void CreateRenderManager()
{
    DestroyRenderManager();
    s_RenderManager = std::make_unique<RenderManager>();
    HaloManager::Create();
}

void DestroyRenderManager()
{
    // Must precede the reset: with the pointer already null, a GetRenderManager call during the
    // halo teardown would create a new manager.
    if (s_RenderManager != nullptr)
        HaloManager::Destroy();
    s_RenderManager.reset();
}

namespace
{
// Textures and shader passes below the render loop reach its current camera here.
bool CurrentCameraViewOf(CurrentCameraView& view)
{
    // Without a current camera the answer is false and the view is left untouched.
    const Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (camera == nullptr)
        return false;
    view.rendering = camera->IsRendering();
    view.hdr = camera->GetHDR();
    view.viewport = camera->GetScreenViewportRect();
    return true;
}

void OnRenderTextureReleased(RenderTexture* texture)
{
    GetRenderManager()->OnRenderTextureReleased(texture);
}

constexpr CurrentCameraCalls kCurrentCameraCalls = {&CurrentCameraViewOf, &OnRenderTextureReleased};
// The comma expression makes the installation part of this variable's initialization. The table is
// constexpr, so it is ready before any dynamic initializer runs and its address stays valid for
// the whole program.
const bool s_CurrentCameraCallsInstalled = (SetCurrentCameraCalls(&kCurrentCameraCalls), true);
} // namespace
