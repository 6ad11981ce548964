/*
 * Keeps the list of canvases and the renderers waiting to be synced, and runs the canvas steps of
 * a frame. InstallCanvasFrameSteps hooks these steps into the player loop: rectangles are updated,
 * camera canvases placed, batches built, and the canvases then either drawn directly as overlays
 * or emitted as intermediate renderers. The steps work on a copy of the manager's list, and
 * without a manager they find no canvases. A camera rendered from a script takes its own path,
 * which skips canvases already listed for it.
 */
#include "Runtime/GUI/CanvasManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/GUI/CanvasScriptCalls.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace UI
{
namespace
{
CanvasManager* s_Manager = nullptr;

void MarkRestructureRecursively(Canvas& canvas)
{
    canvas.MarkRenderData(CanvasRenderData::kCanvasRestructure);
    for (Canvas* nested : canvas.GetNestedCanvases())
        MarkRestructureRecursively(*nested);
}

// Strict within one render mode: camera-mode canvases farther from their
// camera first, overlay canvases by sorting order, world-space ones as listed.
bool DrawsBefore(const Canvas* a, const Canvas* b)
{
    switch (a->GetRenderMode())
    {
    // A plane distance of 100 goes before one of 10. Equal distances or orders compare as neither
    // before the other, and the stable sort then keeps them as listed.
    case kScreenSpaceCamera:
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    case kScreenSpaceOverlay:
        return a->GetSortingOrder() < b->GetSortingOrder();
    default:
        return false;
    }
}
} // namespace

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas->GetRenderMode() != kScreenSpaceOverlay)
    {
        m_Canvases.push_back(canvas);
        return;
    }
    const int32_t order = canvas->GetSortingOrder();
    // An overlay canvas goes in front of the first one with a higher order, thus after those equal
    // to it: adding order 5 to 0, 5, 9 gives 0, 5, 5, 9 with the new one third.
    auto place = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                              [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_Canvases.insert(place, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    // The waiting set goes with the canvas, so no entry stays behind under a pointer that may soon
    // be invalid.
    m_DirtyRenderers.erase(canvas);
}

void CanvasManager::SortOverlayCanvases()
{
    // A test that only orders canvases of one mode is no strict weak order
    // over the mixed list, so each mode is sorted on its own and written back
    // into the positions its canvases held.
    for (CanvasRenderMode mode : {kScreenSpaceOverlay, kScreenSpaceCamera, kWorldSpace})
    {
        std::vector<size_t> places;
        std::vector<Canvas*> canvases;
        for (size_t i = 0; i < m_Canvases.size(); ++i)
            if (m_Canvases[i]->GetRenderMode() == mode)
            {
                places.push_back(i);
                canvases.push_back(m_Canvases[i]);
            }
        std::stable_sort(canvases.begin(), canvases.end(), &DrawsBefore);
        // An overlay of order 2, a camera canvas and an overlay of order 1 become order 1, the
        // same camera canvas, order 2: the overlays trade places 0 and 2, and place 1 isn't
        // touched.
        for (size_t i = 0; i < places.size(); ++i)
            m_Canvases[places[i]] = canvases[i];
    }
}

void CanvasManager::MarkAllForRestructure()
{
    for (Canvas* canvas : m_Canvases)
        MarkRestructureRecursively(*canvas);
}

int32_t CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    // A canvas that isn't listed gets the list's length, one past the last valid position, and not
    // a negative value.
    return static_cast<int32_t>(found - m_Canvases.begin());
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    // The set holds a renderer once however often it is reported. It stores bare pointers, so a
    // renderer has to be taken out with RemoveDirtyRenderer before it is destroyed.
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // A sync never queues again, but take the set first so that it could.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(found->second);
    // The loop runs over the local set, which RemoveDirtyRenderer doesn't reach, so a sync must
    // not destroy a renderer that is still to come.
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyState();
}

size_t CanvasManager::GetDirtyRendererCount(Canvas* canvas) const
{
    auto found = m_DirtyRenderers.find(canvas);
    return found != m_DirtyRenderers.end() ? found->second.size() : 0;
}

namespace
{
// Copied: a step may change the list (a script enabling a canvas).
std::vector<Canvas*> ListedCanvases()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvases() : std::vector<Canvas*>();
}

FastPropertyName ZTestModeName()
{
    static FastPropertyName name;
    // The name is made on first use and kept, so later calls only test that it is valid.
    if (!name.IsValid())
        name.Init("orvel_GUIZTestMode");
    return name;
}
} // namespace

void UpdateCanvasRects()
{
    for (Canvas* canvas : ListedCanvases())
        canvas->UpdateCanvasRectTransform(false);
}

void PlaceCameraCanvases()
{
    for (Canvas* canvas : ListedCanvases())
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            if (const int32_t mask = canvas->PlaceInFrontOfCamera())
                canvas->GetGameObject()->GetTransform()->SendTransformChanged(mask);
}

void UpdateCanvasBatches()
{
    // Scripts lay out this frame's elements first; what they change is batched below.
    CallSendWillRenderCanvases();
    for (Canvas* canvas : ListedCanvases())
        canvas->UpdateBatches(false);
}

void DrawOverlayCanvases(int32_t display)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || !HasGfxDevice())
        return;
    std::vector<Canvas*> overlays;
    for (Canvas* canvas : ListedCanvases())
        if (canvas->GetTargetDisplay() == display && canvas->GetRenderMode() == kScreenSpaceOverlay)
            overlays.push_back(canvas);
    // A frame without overlay canvases leaves the device as the cameras left it.
    if (overlays.empty())
        return;
    const auto width = static_cast<float>(screen->GetWidth());
    const auto height = static_cast<float>(screen->GetHeight());
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(FlipRectForDevice(RoundRectToPixels(Rectf{0.0f, 0.0f, width, height})));
    // The last two components are one plus the size of a pixel: for 1920 by 1080 they are about
    // 1.00052 and 1.00093.
    device.GetBuiltinParamValues().SetVector(
        kShaderVecScreenParams, Vector4f{width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height});
    GetGlobalPassContext().properties.SetFloat(ZTestModeName(), 8.0f, false);
    for (Canvas* canvas : overlays)
        canvas->DrawOverlay(width, height);
    // Cameras drawn after this compare depth as the scene does.
    GetGlobalPassContext().properties.SetFloat(ZTestModeName(), 4.0f, false);
}

void EmitWorldSpaceCanvases()
{
    GetGlobalPassContext().properties.SetFloat(ZTestModeName(), 4.0f, false);
    int16_t counter = 0;
    for (Canvas* canvas : ListedCanvases())
        if (canvas->GetRenderMode() == kWorldSpace)
            canvas->EmitIntermediateRenderers(nullptr, counter, false);
}

void EmitCameraSpaceCanvases()
{
    GetGlobalPassContext().properties.SetFloat(ZTestModeName(), 4.0f, false);
    int16_t counter = 0;
    for (Canvas* canvas : ListedCanvases())
        if (canvas->GetRenderMode() == kScreenSpaceCamera)
            canvas->EmitIntermediateRenderers(canvas->GetWorldCamera(), counter, false);
}

void EmitCanvasesForCamera(Camera& camera)
{
    GetGlobalPassContext().properties.SetFloat(ZTestModeName(), 4.0f, false);
    int16_t counter = 0;
    const IntermediateRenderers& scene = GetRendererScene().GetIntermediateRenderers();
    const IntermediateRenderers& own = camera.GetIntermediateRenderers();
    for (Canvas* canvas : ListedCanvases())
    {
        // What the frame's steps already listed (world space in the scene, this camera's canvases in
        // its own list) is drawn by this render as it is: listing it again would draw it twice.
        const CanvasRenderMode mode = canvas->GetRenderMode();
        // Overlay canvases match neither branch and so aren't emitted for a camera. A camera-mode
        // canvas is taken only by the camera it is assigned to, while a world-space one can be
        // taken by whichever camera is rendering. Both lists are checked for world-space canvases
        // because either may already hold them.
        if (mode == kWorldSpace && !scene.HoldsCanvasBatchOf(canvas) && !own.HoldsCanvasBatchOf(canvas))
            canvas->EmitIntermediateRenderers(&camera, counter, true);
        else if (mode == kScreenSpaceCamera && canvas->GetWorldCamera() == &camera &&
                 !own.HoldsCanvasBatchOf(canvas))
            canvas->EmitIntermediateRenderers(&camera, counter, true);
    }
}

namespace
{
void EmitCanvasesForScriptRender(Camera& camera)
{
    // Without a manager this returns before EmitCanvasesForCamera would change the depth-test
    // property in the global pass context.
    if (s_Manager != nullptr)
        EmitCanvasesForCamera(camera);
}
} // namespace

void ReleaseAllCanvasBatchResources()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    // Searches the objects by class and not the manager's list, so canvases that aren't on that
    // list release their buffers too.
    Object::FindObjectsOfType(Canvas::kClassID, canvases, false);
    for (Object* object : canvases)
        static_cast<Canvas*>(object)->ReleaseBatchResources();
}

void InstallCanvasFrameSteps()
{
    // Each hook and callback set here needs its counterpart in RemoveCanvasFrameSteps, or the loop
    // would go on calling into the canvas code after removal. The property names are initialised
    // here because applying the first batch results uses them.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.hooks[kHookCanvasUpdate] = &UpdateCanvasRects;
    loop.hooks[kHookCanvasCameraSpaceLate] = &PlaceCameraCanvases;
    loop.hooks[kHookCanvasWillRender] = &UpdateCanvasBatches;
    loop.canvasOverlay = &DrawOverlayCanvases;
    loop.hooks[kHookCanvasWorldSpace] = &EmitWorldSpaceCanvases;
    loop.hooks[kHookCanvasCameraSpace] = &EmitCameraSpaceCanvases;
    GetGfxDeviceCallbacks().lists[3].Register(&ReleaseAllCanvasBatchResources);
    GetCallbackRegistry().cameraRendering.Register(&EmitCanvasesForScriptRender);
    InitializeCanvasPropertyNames();
}

void RemoveCanvasFrameSteps()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.hooks[kHookCanvasUpdate] = nullptr;
    loop.hooks[kHookCanvasCameraSpaceLate] = nullptr;
    loop.hooks[kHookCanvasWillRender] = nullptr;
    loop.canvasOverlay = nullptr;
    loop.hooks[kHookCanvasWorldSpace] = nullptr;
    loop.hooks[kHookCanvasCameraSpace] = nullptr;
    GetGfxDeviceCallbacks().lists[3].Unregister(&ReleaseAllCanvasBatchResources);
    GetCallbackRegistry().cameraRendering.Unregister(&EmitCanvasesForScriptRender);
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_Manager;
}

void CreateCanvasManager()
{
    // A second call keeps the existing manager along with its canvas list and waiting renderers.
    if (s_Manager == nullptr)
        s_Manager = new CanvasManager();
}

void DestroyCanvasManager()
{
    // Only the manager is deleted; the canvases and renderers it points to aren't its own.
    // Clearing the pointer makes the frame steps see an empty list and allows a new manager to be
    // created later.
    delete s_Manager;
    s_Manager = nullptr;
}
} // namespace UI
