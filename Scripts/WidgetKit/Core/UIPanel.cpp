/*
 * Keeps the enabled panels in one depth-ordered list and, once per frame, turns their widgets into
 * draw calls, merging neighbours that share a batch key. The first LateUpdate of a frame updates
 * all panels: clip matrix, layer, widget visibility and geometry, draw calls, and finally the
 * render queues across panels. Many setters only leave marks (resized, rebuildPending, isDirty, a
 * frame number of -1) for this pass to pick up. The rest works on the clip region: visibility
 * tests, corners and anchors, and pulling content back inside.
 */
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Platform/SystemInfo.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace WidgetKit
{
using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::Matrix4x4;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
using PanelList = BufferList<Ref<UIPanel>>;

// Holds the panels between InitializeRect and OnDisable. Its order decides the update order and
// the render queues, so a change of depth must sort it again.
Ref<PanelList> s_AllPanels;
// The frame of the last full update; -1 lets the next call run even within the same frame.
int32_t s_LastUpdateFrame = -1;
// One result buffer for the corner and midpoint methods of all panels. A returned pointer is valid
// only until the next such call, so callers that need the values longer copy them.
Vector3 s_Corners[4];

// Devices whose version names this need the half-pixel offset below shader level 4.0.
constexpr const char* kHalfPixelDeviceMarker = "Direct3D";
// Changes of the clip region or offset up to this size count as no change.
constexpr float kClipEpsilon = 0.001f;
// Widgets whose inherited alpha is not above this are hidden rather than drawn nearly transparent.
constexpr float kMinimumAlpha = 0.001f;

PanelList& AllPanels()
{
    if (s_AllPanels.IsNull())
        s_AllPanels = calvex::New<PanelList>();
    return *s_AllPanels;
}

bool IsKnownClipping(UIPanel::Clipping mode)
{
    return mode == UIPanel::Clipping::None || mode == UIPanel::Clipping::MaskTexture ||
           mode == UIPanel::Clipping::SoftEdge || mode == UIPanel::Clipping::ConstrainOnly;
}

// ConstrainOnly has a region, used for anchors and for constraining content, but cuts nothing off
// the drawing. Tests for a region therefore compare with None, while tests for drawing use this.
bool ClipsDrawing(UIPanel::Clipping mode)
{
    return mode == UIPanel::Clipping::MaskTexture || mode == UIPanel::Clipping::SoftEdge;
}

float Lerp(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The event type of the enabled event camera on the camera's object, or -1.
int32_t EventTypeOf(const Ref<Camera>& camera)
{
    if (camera.IsNull() || UICamera::eventCameras.IsNull())
        return -1;
    // The camera is matched by identity, so two event cameras never answer for each other's
    // panels.
    for (int32_t i = 0; i < UICamera::eventCameras->Size(); ++i)
        if (UICamera::eventCameras->Get(i)->GetCachedCamera().Get() == camera.Get())
            return static_cast<int32_t>(UICamera::eventCameras->Get(i)->eventType);
    return -1;
}

// Order: bottom left, top left, top right, bottom right. The edge midpoints use the same buffer in
// another order: left, top, right, bottom.
void SetCorners(float left, float bottom, float right, float top)
{
    s_Corners[0] = Vector3{left, bottom, 0.0f};
    s_Corners[1] = Vector3{left, top, 0.0f};
    s_Corners[2] = Vector3{right, top, 0.0f};
    s_Corners[3] = Vector3{right, bottom, 0.0f};
}
} // namespace

void UIPanel::Ctor()
{
    UIRectBase::Ctor();
    cullWhileMoving = true;
    padSoftBorder = true;
    renderQueueMode = RenderQueueMode::Auto;
    // Equal to the queue at which AssignRenderQueues starts counting.
    startRenderQueue = 3000;
    widgets = calvex::New<BufferList<WidgetRef>>();
    drawCalls = calvex::New<BufferList<DrawCallRef>>();
    worldToLocal = Matrix4x4::Identity();
    drawCallClipRange = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    alpha = 1.0f;
    clipping = Clipping::None;
    baseClipRegion = Vector4{0.0f, 0.0f, 300.0f, 200.0f};
    clipSoftness = Vector2{4.0f, 4.0f};
    // A frame number of -1 matches no real frame, so the first request computes the matrix and the
    // alpha.
    matrixFrame = -1;
    alphaFrame = -1;
    layer = -1;
}

void UIPanel::Awake()
{
    cachedGameObject = get_gameObject();
    cachedTransform = get_transform();
    // Stored scenes may hold a mode no version defines; such a panel neither
    // clips nor keeps a clip rectangle, rather than half of each.
    if (!IsKnownClipping(clipping))
    {
        OrvelEngine::Debug::LogWarning(
            calvex::String::FromUtf8("Unknown clipping mode; the panel does not clip"),
            Ref<OrvelEngine::Object>(this));
        clipping = Clipping::None;
    }
    const int32_t platform = OrvelEngine::Application::get_platform();
    // Only these platforms can need the offset. There, a device version with the marker keeps it
    // only below shader level 40; a null version or one without the marker leaves the platform's
    // answer standing.
    halfPixelOffset = platform == 2 || platform == 5 || platform == 7 || platform == 10;
    if (halfPixelOffset)
    {
        const Ref<calvex::String> version = OrvelEngine::SystemInfo::get_graphicsDeviceVersion();
        if (!version.IsNull() && version->ToUtf8().find(kHalfPixelDeviceMarker) != std::string::npos)
            halfPixelOffset = OrvelEngine::SystemInfo::get_graphicsShaderLevel() < 40;
    }
}

// The layer is read before the base class runs. The matrix mark is reset once more at the end, so
// that a matrix cached while the base was enabling is not reused.
void UIPanel::OnEnable()
{
    rebuildPending = true;
    alphaFrame = -1;
    matrixFrame = -1;
    StartRect();
    UIRectBase::OnEnable();
    matrixFrame = -1;
}

void UIPanel::InitializeRect()
{
    // Being in the list means being initialised: a second call does nothing until OnDisable has
    // taken the panel out.
    if (AllPanels().Contains(Ref<UIPanel>(this)))
        return;
    UIRectBase::InitializeRect();
    // Must come before the test below, which gives a body only to panels without a parent panel.
    FindParentPanel();
    if (GetComponent<OrvelEngine::Rigidbody>().IsNull() && parentPanel.IsNull())
    {
        // A 3D event camera finds panels through physics: each top panel is a
        // kinematic body so its colliders move with it.
        const Ref<Camera> camera = GetAnchorCamera();
        const int32_t eventType = EventTypeOf(camera);
        if (eventType == 0 || eventType == 1)
        {
            Ref<OrvelEngine::Rigidbody> body = GetCachedGameObject()->AddComponent<OrvelEngine::Rigidbody>();
            // Kinematic and without gravity, so that physics never moves the panel by itself.
            body->set_isKinematic(true);
            body->set_useGravity(false);
        }
    }
    rebuildPending = true;
    alphaFrame = -1;
    matrixFrame = -1;
    // Added and sorted at once, because the queues are handed out in list order.
    AllPanels().Add(Ref<UIPanel>(this));
    SortAllPanels();
}

void UIPanel::OnDisable()
{
    // The draw calls are released before the list is cleared; clearing first would lose the
    // references needed for that.
    for (Ref<UIDrawCall>& drawCall : *drawCalls)
        UIDrawCall::Release(drawCall);
    drawCalls->Clear();
    AllPanels().Remove(Ref<UIPanel>(this));
    alphaFrame = -1;
    matrixFrame = -1;
    // The last panel to leave shuts the draw call system down and resets the frame, so a panel
    // enabled later in the same frame is still updated.
    if (AllPanels().Size() == 0)
    {
        UIDrawCall::Shutdown();
        s_LastUpdateFrame = -1;
    }
    UIRectBase::OnDisable();
}

void UIPanel::StartRect()
{
    layer = GetCachedGameObject()->get_layer();
}

void UIPanel::OnParentChanged()
{
    UIRectBase::OnParentChanged();
    // The parent panel is cached, and clip counts, visibility tests and invalidation all follow
    // it, so a move in the hierarchy must look it up again.
    FindParentPanel();
}

// Without a clip region there is nothing that anchors could size; ResolveAnchors returns at once
// in the same case.
bool UIPanel::AcceptsAnchors()
{
    return clipping != Clipping::None;
}

float UIPanel::GetAlpha()
{
    return alpha;
}

void UIPanel::SetAlpha(float value)
{
    // NaN becomes 0. Clamping would let it through, and since NaN equals nothing each later call
    // would count as a change.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (clamped == alpha)
        return;
    alphaFrame = -1;
    // Makes the next update recompute visibility for widgets that have not moved, since their
    // inherited alpha changes with the panel's.
    resized = true;
    alpha = clamped;
    MarkDrawCallsDirty();
}

float UIPanel::ComputeFinalAlpha(int32_t frame)
{
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        const Ref<UIRectBase> parent = GetParentRect();
        finalAlpha = parent.IsNull() ? alpha : alpha * parent->ComputeFinalAlpha(frame);
    }
    return finalAlpha;
}

void UIPanel::MarkAlphaDirty(bool includeChildren)
{
    alphaFrame = -1;
    UIRectBase::MarkAlphaDirty(includeChildren);
}

void UIPanel::SetDepth(int32_t value)
{
    if (value == depth)
        return;
    depth = value;
    // Sorted at once rather than at the next update, so PanelAt and the queues see the new order.
    SortAllPanels();
}

void UIPanel::SetSortingOrder(int32_t value)
{
    if (value == sortingOrder)
        return;
    sortingOrder = value;
    // The sorting order is part of the placement alone, so no geometry has to be rebuilt.
    PlaceDrawCalls();
}

float UIPanel::GetWidth()
{
    return GetViewSize().x;
}

float UIPanel::GetHeight()
{
    return GetViewSize().y;
}

// Lower depths come first, and equal depths are ordered by instance ID, so the sort gives one
// fixed order for them. Null or identical entries compare equal.
int32_t UIPanel::CompareDepth(const Ref<UIPanel>& a, const Ref<UIPanel>& b)
{
    if (a.IsNull() || b.IsNull() || a.Get() == b.Get())
        return 0;
    if (a->depth != b->depth)
        return a->depth < b->depth ? -1 : 1;
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

// One above the highest depth in use, or 0 without panels: depths -5, 0 and 3 give 4. Gaps below
// the highest are not filled.
int32_t UIPanel::GetNextFreeDepth()
{
    PanelList& panels = AllPanels();
    if (panels.Size() == 0)
        return 0;
    int32_t highest = std::numeric_limits<int32_t>::min();
    for (const Ref<UIPanel>& panel : panels)
        highest = std::max(highest, panel->depth);
    // The highest possible depth has no free depth above it; it stays the last.
    return highest == std::numeric_limits<int32_t>::max() ? highest : highest + 1;
}

int32_t UIPanel::PanelCount()
{
    return AllPanels().Size();
}

Ref<UIPanel> UIPanel::PanelAt(int32_t index)
{
    return AllPanels().Get(index);
}

void UIPanel::SortAllPanels()
{
    AllPanels().Sort(&UIPanel::CompareDepth);
}

// Each enabled panel gets this call, but the frame check in UpdateAll lets only the first one of a
// frame do the work, for all panels.
void UIPanel::LateUpdate()
{
    UpdateAll();
}

void UIPanel::UpdateAll()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    if (s_LastUpdateFrame == frame)
        return;
    // Set before the work, so that a nested call during the updates returns at once.
    s_LastUpdateFrame = frame;
    PanelList& panels = AllPanels();
    // Goes by index and reads the size each time, because callbacks during an update may add or
    // remove panels.
    for (int32_t i = 0; i < panels.Size(); ++i)
        panels.Get(i)->UpdatePanel();
    // Runs after all updates, since each panel's share of the queues depends on its final number
    // of draw calls.
    AssignRenderQueues();
}

void UIPanel::AssignRenderQueues()
{
    // Panels take consecutive queues in depth order; one with its own start
    // pushes the ones after it beyond its last queue.
    int64_t queue = 3000;
    PanelList& panels = AllPanels();
    for (int32_t i = 0; i < panels.Size(); ++i)
    {
        UIPanel& panel = *panels.Get(i);
        // Counted in 64 bits, so that adding to a start near the top of the int range cannot
        // overflow; the results are limited when stored.
        const int64_t count = panel.drawCalls->Size();
        if (panel.renderQueueMode == RenderQueueMode::Auto)
        {
            // An automatic panel has its start overwritten here on each update, so a value set by
            // hand holds only in the other modes.
            panel.startRenderQueue = static_cast<int32_t>(std::min<int64_t>(queue, INT32_MAX));
            panel.PlaceDrawCalls();
            queue += count;
            continue;
        }
        panel.PlaceDrawCalls();
        if (count == 0)
            continue;
        // A fixed panel puts all its draw calls in one queue. Example: an automatic panel with 3
        // calls uses 3000 to 3002; a following panel with its own start of 3100 and 2 calls raises
        // the next free queue to 3102, or to 3101 when it is fixed.
        const int64_t used = panel.renderQueueMode == RenderQueueMode::Fixed ? 1 : count;
        queue = std::max(queue, int64_t{panel.startRenderQueue} + used);
    }
}

// Forces an update now, even if this frame already had one. It goes through the first panel and so
// updates all of them, but only this one is marked for a full rebuild.
void UIPanel::Refresh()
{
    rebuildPending = true;
    s_LastUpdateFrame = -1;
    if (AllPanels().Size() > 0)
        AllPanels().Get(0)->LateUpdate();
}

Ref<UIPanel> UIPanel::Find(const Ref<Transform>& transform, bool create, int32_t layer)
{
    if (!Exists(transform))
        return Ref<UIPanel>();
    Ref<UIPanel> panel = WidgetTools::FindUpward<UIPanel>(transform);
    if (!panel.IsNull() || !create)
        return panel;
    // No panel above: the new one is made at the topmost transform, so that it covers the whole
    // hierarchy.
    Ref<Transform> top = transform;
    while (!top->get_parent().IsNull())
        top = top->get_parent();
    return WidgetTools::CreateUI(top, false, layer);
}

// The search starts at the parent, because starting here would find this panel itself.
void UIPanel::FindParentPanel()
{
    const Ref<Transform> parent = GetCachedTransform()->get_parent();
    parentPanel = parent.IsNull() ? Ref<UIPanel>() : WidgetTools::FindUpward<UIPanel>(parent);
}

// The order matters: widgets are tested against the clip limits, so the matrix comes first, and
// draw calls are filled from geometry that the widgets have just rebuilt. Either all draw calls
// are rebuilt or only the dirty ones are refilled.
void UIPanel::UpdatePanel()
{
    updateTime = UnscaledClock::GetTime();
    UpdateClipMatrix();
    SyncLayer();
    UpdateWidgets();
    if (rebuildPending)
    {
        // Cleared before the rebuild, so that a request raised while it runs is kept for the next
        // update.
        rebuildPending = false;
        RebuildDrawCalls();
    }
    else
    {
        for (int32_t i = 0; i < drawCalls->Size();)
        {
            const DrawCallRef drawCall = drawCalls->Get(i);
            // A draw call left without vertices is released and removed. The index then stays
            // where it is, because the next entry has moved into its place.
            if (drawCall->isDirty && !RefillDrawCall(drawCall))
            {
                UIDrawCall::Release(drawCall);
                drawCalls->RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
    // Done last, when the widgets that were added have their geometry.
    if (scrollUpdatePending)
    {
        scrollUpdatePending = false;
        const ControlHooks& hooks = GetControlHooks();
        const Ref<OrvelEngine::Component> scrollView = FindScrollView(GetCachedGameObject());
        if (!scrollView.IsNull() && hooks.updateScrollBars != nullptr)
            hooks.updateScrollBars(scrollView, true);
    }
}

void UIPanel::SyncLayer()
{
    const int32_t objectLayer = GetCachedGameObject()->get_layer();
    if (objectLayer == layer)
        return;
    layer = objectLayer;
    // Only widgets whose parent rect is this panel are set directly; dead references are passed
    // over.
    for (const WidgetRef& widget : *widgets)
        if (Exists(widget) && widget->GetParentRect().Get() == this)
            widget->get_gameObject()->set_layer(layer);
    // Called on a layer change because the anchor camera may depend on the object's layer.
    CacheAnchorTargets();
    for (const DrawCallRef& drawCall : *drawCalls)
        drawCall->SetLayer(layer);
}

void UIPanel::UpdateWidgets()
{
    // While a move is under way and culling is paused, all widgets count as visible, so content
    // scrolls without being hidden and shown again. A switch in either direction sets resized, so
    // each widget is judged anew once.
    const bool forced = !cullWhileMoving && cullTime > updateTime;
    if (forced != forcedVisible)
    {
        forcedVisible = forced;
        resized = true;
    }
    const bool clipped = GetClipCount() != 0;
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    if (!staticWidgets)
        TakeTransformChanges();
    bool changed = false;
    for (int32_t i = 0; i < widgets->Size(); ++i)
    {
        // The reference's own existence test: Exists would take a reference of the base class, a copy
        // counted each way for every widget.
        const WidgetRef& widget = widgets->Get(i);
        if (!widget || widget->panel.Get() != this || !widget->IsActiveAndEnabled())
            continue;
        // The matrix refresh stands first in the condition so that it runs in any case; after
        // resized it would be skipped. A widget that did not move keeps its visibility.
        if (widget->RefreshPanelMatrix(frame) || resized)
        {
            const float inherited = forced ? 0.0f : widget->ComputeInheritedAlpha(frame);
            // Alpha and position are judged separately. The position test, the costlier one, is
            // left out when no panel in the chain clips and the widget does not ask to be hidden
            // off screen.
            const bool byAlpha = forced || inherited > kMinimumAlpha;
            const bool byPanel =
                forced || !(clipped || widget->hideWhenOffScreen) || IsVisibleAfterMoveTest(*widget, frame);
            widget->SetVisibility(byAlpha, byPanel);
            // The geometry rebuild below asks for the final alpha: it is the one just worked out.
            if (!forced)
                widget->KeepFinalAlpha(frame, inherited);
        }
        if (widget->RebuildGeometry(frame))
        {
            changed = true;
            // A full rebuild writes each shown widget again, so there is no need to mark single
            // draw calls. AssignDrawCall may itself ask for that rebuild, and then the remaining
            // widgets take this way out.
            if (rebuildPending)
                continue;
            if (!widget->drawCall.IsNull())
                widget->drawCall->isDirty = true;
            else
                AssignDrawCall(widget);
        }
    }
    // The handlers are called at most once per update, however many widgets changed.
    if (changed)
        GeometryUpdatedHandler::CallList(geometryUpdated.Get());
    resized = false;
}

// Asks the engine in one call which widget transforms changed, instead of once per widget. The
// gathered arrays are reused while the edit counter, the list object and its size all match.
void UIPanel::TakeTransformChanges()
{
    if (askedEdits != widgetEdits || askedList.Get() != widgets.Get() || askedListSize != widgets->Size())
        GatherTransforms();
    if (askedCount == 0 || Transform::Internal_TakeChanges(askedTransforms, askedCount, takenChanges) == 0)
        return;
    // The answers go to the widgets they were gathered for, whatever the list holds by the time the
    // move test reaches them.
    const uint8_t* answers = takenChanges->Data();
    for (int32_t i = 0; i < askedCount; ++i)
        if (answers[i] != 0)
            (*askedWidgets)[static_cast<uint32_t>(i)]->KeepTransformChange(
                static_cast<Transform::Change>(answers[i]));
}

// Fills two parallel arrays, so that answer i belongs to widget i. Dead entries are left out: five
// slots with one dead give a count of 4. The arrays only grow, so they are often longer than the
// count.
void UIPanel::GatherTransforms()
{
    const int32_t size = widgets->Size();
    if (askedTransforms.IsNull() || askedTransforms->GetLength() < size)
    {
        askedTransforms = Transform::TransformArray::New(size);
        takenChanges = Transform::ChangeArray::New(size);
        askedWidgets = calvex::Array<WidgetRef>::New(size);
    }
    askedCount = 0;
    for (int32_t i = 0; i < size; ++i)
    {
        const WidgetRef& widget = widgets->Get(i);
        if (!widget)
            continue;
        (*askedTransforms)[static_cast<uint32_t>(askedCount)] = widget->GetCachedTransform();
        (*askedWidgets)[static_cast<uint32_t>(askedCount)] = widget;
        ++askedCount;
    }
    // Slots past the count would keep widgets alive that left the list.
    for (int32_t i = askedCount; i < askedTransforms->GetLength(); ++i)
    {
        (*askedTransforms)[static_cast<uint32_t>(i)] = nullptr;
        (*askedWidgets)[static_cast<uint32_t>(i)] = nullptr;
    }
    // Recorded together as the state that these arrays reflect; TakeTransformChanges compares all
    // three.
    askedList = widgets;
    askedListSize = size;
    askedEdits = widgetEdits;
}

// Normals and tangents are written only on request; null lists tell the widget to leave them out.
void UIPanel::WriteWidget(UIWidget& widget, UIDrawCall& drawCall)
{
    widget.WriteGeometry(*drawCall.verts, *drawCall.uvs, *drawCall.cols,
                         writeNormals ? drawCall.norms.Get() : nullptr,
                         writeNormals ? drawCall.tans.Get() : nullptr);
    if (!widget.onRender.IsNull())
        QueueRenderCallback(widget);
}

// Callbacks of the widgets written so far collect here until their draw call is finished and takes
// them over.
void UIPanel::QueueRenderCallback(const UIWidget& widget)
{
    pendingRender = UIDrawCall::RenderCallback::Combine(UIDrawCall::RenderCallback::FromList(pendingRender),
                                                        UIDrawCall::RenderCallback::FromList(widget.onRender))
                        .List();
}

// The pending callbacks go to this draw call and are then reset, or the next one would run them as
// well.
void UIPanel::FinishDrawCall(const DrawCallRef& drawCall, int32_t count)
{
    drawCalls->Add(drawCall);
    drawCall->UpdateGeometry(count);
    drawCall->onRender = pendingRender;
    pendingRender = nullptr;
}

// Walks the widgets in sorted order and starts a new draw call whenever the batch key changes.
// Keys A, A, B, A give three draw calls: the last A cannot join the first two, because it has to
// be drawn after B.
void UIPanel::RebuildDrawCalls()
{
    // The rebuilt calls take the last cut's objects in the same order, as releasing them last first
    // into the pool and creating again would, so a mesh whose batch did not change keeps its geometry
    // (and its bounds need not be worked out again). During play they are renewed in place: no
    // deactivation and reactivation of each object.
    std::vector<DrawCallRef> previous;
    previous.reserve(static_cast<size_t>(drawCalls->Size()));
    for (int32_t i = 0; i < drawCalls->Size(); ++i)
        previous.push_back(drawCalls->Get(i));
    drawCalls->Clear();
    size_t next = 0;
    const auto take = [&](const UIWidget::BatchKey& key)
    {
        // Takes the old draw calls in order. One that cannot be renewed for the key is released
        // and the next is tried; a new one is created when none is left.
        while (next < previous.size())
        {
            const DrawCallRef& drawCall = previous[next++];
            if (UIDrawCall::Renew(drawCall, Ref<UIPanel>(this), key.material, key.texture, key.shader))
                return drawCall;
            UIDrawCall::Release(drawCall);
        }
        return UIDrawCall::Create(Ref<UIPanel>(this), key.material, key.texture, key.shader);
    };
    // Both the batches and their depth ranges follow the list order, so a pending sort must happen
    // first.
    if (sortPending)
        SortWidgets();

    UIWidget::BatchKey key;
    DrawCallRef current;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->Size(); ++i)
    {
        // Read through the list's own reference: a counted copy for each widget costs more than the
        // rest of its pass.
        const WidgetRef& slot = widgets->Get(i);
        if (!slot)
            continue;
        UIWidget& widget = *slot.Get();
        // A hidden or empty widget gives up its draw call, so that AssignDrawCall can place it
        // when it appears later.
        if (!widget.IsShown() || !widget.HasGeometry())
        {
            widget.drawCall = nullptr;
            continue;
        }
        if (!widget.HasBatchKey(key))
        {
            // The batch ends at the key change, but only once it holds vertices; an empty one is
            // not added.
            if (!current.IsNull() && current->verts->Size() != 0)
            {
                FinishDrawCall(current, count);
                count = 0;
                current = nullptr;
            }
            widget.ReadBatchKey(key);
        }
        // Without material, texture and shader there is nothing to draw the widget with.
        if (key.material.IsNull() && key.texture.IsNull() && key.shader.IsNull())
            continue;
        const int32_t widgetDepth = widget.GetDepth();
        if (current.IsNull())
        {
            current = take(key);
            // The depth range starts as this one widget's depth and widens below. AssignDrawCall
            // and RemoveWidget rely on it.
            current->depthStart = widgetDepth;
            current->depthEnd = widgetDepth;
            current->panel = Ref<UIPanel>(this);
        }
        else
        {
            current->depthStart = std::min(current->depthStart, widgetDepth);
            current->depthEnd = std::max(current->depthEnd, widgetDepth);
        }
        if (widget.drawCall.Get() != current.Get())
            widget.drawCall = current;
        ++count;
        WriteWidget(widget, *current);
    }
    // The last batch has no key change after it to finish it, so it is finished here, or released
    // when nothing was written to it.
    if (!current.IsNull() && current->verts->Size() != 0)
        FinishDrawCall(current, count);
    else if (!current.IsNull())
        UIDrawCall::Release(current);
    // The ones left over go back into the pool last first, where a release of all would have left them.
    for (size_t i = previous.size(); i > next; --i)
        UIDrawCall::Release(previous[i - 1]);
}

// Writes a dirty draw call again from the widgets that point to it, leaving the other calls alone.
// False means that it ended without vertices, and the caller then releases it.
bool UIPanel::RefillDrawCall(const DrawCallRef& drawCall)
{
    drawCall->isDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < widgets->Size();)
    {
        const WidgetRef& slot = widgets->Get(i);
        if (!slot)
        {
            // Dead entries are dropped on the way. The edit counter must go up with each, or the
            // gathered transforms would be taken as current.
            widgets->RemoveAt(i);
            ++widgetEdits;
            continue;
        }
        ++i;
        UIWidget& widget = *slot.Get();
        if (widget.drawCall.Get() != drawCall.Get())
            continue;
        // Only shown widgets are written. The others let go of the draw call and are not counted.
        if (widget.IsShown() && widget.HasGeometry())
        {
            ++count;
            WriteWidget(widget, *drawCall);
        }
        else
            widget.drawCall = nullptr;
    }
    if (drawCall->verts->Size() == 0)
        return false;
    drawCall->UpdateGeometry(count);
    drawCall->onRender = pendingRender;
    pendingRender = nullptr;
    return true;
}

// Tries to put a widget into an existing draw call instead of rebuilding them all. A call accepts
// depths from just past the end of the one before to just short of the start of the one after.
UIPanel::DrawCallRef UIPanel::AssignDrawCall(const WidgetRef& widget)
{
    const Ref<OrvelEngine::Material> material = widget->GetMaterial();
    const Ref<OrvelEngine::Texture> texture = widget->GetMainTexture();
    const int32_t widgetDepth = widget->GetDepth();
    const int32_t count = drawCalls->Size();
    for (int32_t i = 0; i < count; ++i)
    {
        const DrawCallRef drawCall = drawCalls->Get(i);
        // With ranges 0 to 4 and 10 to 12, the first call takes depths up to 9, so a widget at 7
        // joins it, and one at 10 joins the second. Adding 1.0 works in double, so a depth at the
        // end of the int range does not overflow.
        const int32_t low = i == 0 ? std::numeric_limits<int32_t>::min()
                                   : WidgetMath::SaturateToInt(drawCalls->Get(i - 1)->depthEnd + 1.0);
        const int32_t high = i + 1 == count
                                 ? std::numeric_limits<int32_t>::max()
                                 : WidgetMath::SaturateToInt(drawCalls->Get(i + 1)->depthStart - 1.0);
        if (widgetDepth < low || widgetDepth > high)
            continue;
        if (drawCall->baseMaterial.Get() != material.Get() || drawCall->mainTexture.Get() != texture.Get())
        {
            // The right place has another material or texture, so the call would have to be split;
            // a full rebuild does that.
            rebuildPending = true;
            return DrawCallRef();
        }
        if (!widget->IsShown())
            return DrawCallRef();
        widget->drawCall = drawCall;
        if (widget->HasGeometry())
            drawCall->isDirty = true;
        return drawCall;
    }
    // No call fits. That happens without draw calls, or when two neighbours share a depth: ranges
    // 0 to 5 and 5 to 9 leave 5 to neither.
    rebuildPending = true;
    return DrawCallRef();
}

void UIPanel::AddWidget(const WidgetRef& widget)
{
    scrollUpdatePending = true;
    ++widgetEdits;
    if (widgets->Size() == 0)
        widgets->Add(widget);
    else if (sortPending)
    {
        // An unsorted list has no right position to look for, so the widget is appended and the
        // whole list sorted.
        widgets->Add(widget);
        SortWidgets();
    }
    else if (UIWidget::CompareWithinPanel(widget, widgets->Get(0)) == -1)
        widgets->Insert(0, widget);
    else
    {
        // After the last entry the widget does not sort before, so equal
        // widgets keep the order they were added in.
        int32_t i = widgets->Size() - 1;
        // Searches from the back. The front was tested above, so the loop may stop at index 0 and
        // insert after it.
        while (i > 0 && UIWidget::CompareWithinPanel(widget, widgets->Get(i)) == -1)
            --i;
        widgets->Insert(i + 1, widget);
    }
    AssignDrawCall(widget);
}

void UIPanel::RemoveWidget(const WidgetRef& widget)
{
    if (!widgets->Remove(widget))
        return;
    // Raised only after a real removal; an unknown widget leaves everything as it was.
    ++widgetEdits;
    if (!Exists(widget))
        return;
    const DrawCallRef drawCall = widget->drawCall;
    if (drawCall.IsNull())
        return;
    const int32_t widgetDepth = widget->GetDepth();
    // A widget at either end of the depth range may have been the one that set it, so the range
    // may shrink and a rebuild works it out again. One from the middle needs only a refill.
    if (widgetDepth == drawCall->depthStart || widgetDepth == drawCall->depthEnd)
        rebuildPending = true;
    drawCall->isDirty = true;
    widget->drawCall = nullptr;
}

void UIPanel::SortWidgets()
{
    sortPending = false;
    widgets->Sort(&UIWidget::CompareWithinPanel);
    // The order is part of the list's content, so a sort counts as an edit as well.
    ++widgetEdits;
}

void UIPanel::MarkDrawCallsDirty()
{
    for (const DrawCallRef& drawCall : *drawCalls)
        drawCall->isDirty = true;
    // The final alpha of everything below depends on this panel, so the children are marked too.
    MarkAlphaDirty(true);
}

void UIPanel::PlaceDrawCalls()
{
    if (clipping != Clipping::None)
    {
        const Vector4 region = GetFinalClipRegion();
        // Centre and half size: a region of 300 by 200 gives 150 and 100.
        drawCallClipRange = Vector4{region.x, region.y, region.z * 0.5f, region.w * 0.5f};
    }
    else
        drawCallClipRange = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    // A zero size, as without clipping, is replaced by half the screen.
    if (drawCallClipRange.z == 0.0f)
        drawCallClipRange.z = OrvelEngine::Screen::get_width() * 0.5f;
    if (drawCallClipRange.w == 0.0f)
        drawCallClipRange.w = OrvelEngine::Screen::get_height() * 0.5f;
    if (halfPixelOffset)
    {
        drawCallClipRange.x -= 0.5f;
        drawCallClipRange.y += 0.5f;
    }

    const Ref<Transform> transform = GetCachedTransform();
    Vector3 position;
    if (IsUiPanel())
    {
        position = transform->get_localPosition();
        if (clipping != Clipping::None)
        {
            position.x = WidgetMath::Round(position.x);
            position.y = WidgetMath::Round(position.y);
        }
        const Ref<Transform> parent = transform->get_parent();
        if (!parent.IsNull())
            position = parent->TransformPoint(position);
        const Vector3 offset = GetDrawCallOffset();
        position = Vector3{position.x + offset.x, position.y + offset.y, position.z + offset.z};
    }
    else
        position = transform->get_position();

    DrawCallPlacement placement{position, transform->get_rotation(), transform->get_lossyScale(),
                                sortingOrder};
    // A panel that clips drawing is left out, since its content can lie outside the visible part.
    const bool onScreen = keepOnScreen && (clipping == Clipping::None || clipping == Clipping::ConstrainOnly);
    for (int32_t i = 0; i < drawCalls->Size(); ++i)
    {
        UIDrawCall& drawCall = *drawCalls->Get(i);
        drawCall.alwaysOnScreen = onScreen;
        drawCall.clipTexture = clipTexture;
        drawCall.Place(placement);
        // Fixed mode gives one queue to all calls; otherwise each call gets the next one, so they
        // are drawn in list order. The sum is taken in 64 bits and limited afterwards.
        const int64_t queue =
            renderQueueMode == RenderQueueMode::Fixed ? startRenderQueue : int64_t{startRenderQueue} + i;
        drawCall.SetRenderQueue(static_cast<int32_t>(std::min<int64_t>(queue, INT32_MAX)));
    }
}

// Clipping -----------------------------------------------------------------

void UIPanel::SetClipping(Clipping mode)
{
    // An unknown mode becomes None here just as in Awake, so the rest of the code meets only known
    // modes.
    const Clipping known = IsKnownClipping(mode) ? mode : Clipping::None;
    if (known == clipping)
        return;
    resized = true;
    clipping = known;
    matrixFrame = -1;
}

bool UIPanel::HasClipping()
{
    return ClipsDrawing(clipping);
}

bool UIPanel::HasCumulativeClipping()
{
    return GetClipCount() != 0;
}

// Counts this panel and those above it that cut drawing; ConstrainOnly panels are passed over, not
// counted.
int32_t UIPanel::GetClipCount()
{
    int32_t count = 0;
    for (UIPanel* panel = this; panel != nullptr; panel = panel->parentPanel.Get())
        if (ClipsDrawing(panel->clipping))
            ++count;
    return count;
}

void UIPanel::SetClipOffset(Vector2 value)
{
    // Ignored only if neither axis moved by more than the tolerance. The test is written as not
    // greater, so a NaN on its own counts as no change.
    if (!(std::fabs(clipOffset.x - value.x) > kClipEpsilon) &&
        !(std::fabs(clipOffset.y - value.y) > kClipEpsilon))
        return;
    clipOffset = value;
    // The marks are set before the handlers run, so a handler that asks for the clip limits gets
    // the new ones.
    InvalidateClipping();
    ClipMovedHandler::CallList(clipMoved.Get(), Ref<UIPanel>(this));
}

// Each further move pushes the end of the pause to 0.15 past the current time. UpdateWidgets
// compares it with the update time, and only when cullWhileMoving is off.
void UIPanel::DelayCulling()
{
    // The first move only arms the delay, so culling pauses from the second.
    cullTime = cullTime == 0.0f ? 0.001f : UnscaledClock::GetTime() + 0.15f;
}

void UIPanel::InvalidateClipping()
{
    resized = true;
    matrixFrame = -1;
    DelayCulling();
    PanelList& panels = AllPanels();
    // Goes down to the direct children, which do the same, and so reaches all panels below. Their
    // widgets are tested against this panel's region too and must be judged again.
    for (int32_t i = 0; i < panels.Size(); ++i)
    {
        const Ref<UIPanel> panel = panels.Get(i);
        if (panel.Get() != this && panel->parentPanel.Get() == this)
            panel->InvalidateClipping();
    }
}

void UIPanel::SetClipTexture(const Ref<OrvelEngine::Texture2D>& texture)
{
    if (texture.Get() != clipTexture.Get())
        clipTexture = texture;
}

void UIPanel::SetBaseClipRegion(Vector4 value)
{
    const bool same = !(std::fabs(baseClipRegion.x - value.x) > kClipEpsilon) &&
                      !(std::fabs(baseClipRegion.y - value.y) > kClipEpsilon) &&
                      !(std::fabs(baseClipRegion.z - value.z) > kClipEpsilon) &&
                      !(std::fabs(baseClipRegion.w - value.w) > kClipEpsilon);
    if (same)
        return;
    resized = true;
    DelayCulling();
    // Stored before the scroll view and the handlers are told, so that they read the new region.
    baseClipRegion = value;
    matrixFrame = -1;
    const ControlHooks& hooks = GetControlHooks();
    const Ref<OrvelEngine::Component> scrollView = FindScrollView(GetCachedGameObject());
    if (!scrollView.IsNull() && hooks.updateScrollViewPosition != nullptr)
        hooks.updateScrollViewPosition(scrollView);
    ClipMovedHandler::CallList(clipMoved.Get(), Ref<UIPanel>(this));
}

Vector4 UIPanel::GetFinalClipRegion()
{
    const Vector2 size = GetViewSize();
    if (clipping == Clipping::None)
        return Vector4{0.0f, 0.0f, size.x, size.y};
    // Centre and full size. The offset moves the centre only, so scrolling never changes the size.
    return Vector4{baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, size.x, size.y};
}

void UIPanel::SetClipSoftness(Vector2 value)
{
    const float dx = clipSoftness.x - value.x;
    const float dy = clipSoftness.y - value.y;
    // A squared distance, so changes shorter than about 0.00001 are ignored.
    if (dx * dx + dy * dy >= 1e-10f)
        clipSoftness = value;
}

// With any clipping mode the region's size counts, otherwise the screen's.
Vector2 UIPanel::GetViewSize()
{
    if (clipping != Clipping::None)
        return Vector2{baseClipRegion.z, baseClipRegion.w};
    return WidgetTools::GetScreenSize();
}

Vector2 UIPanel::GetWindowSize()
{
    Vector2 size = WidgetTools::GetScreenSize();
    const Ref<UIRoot> root = GetRootComponent();
    if (!root.IsNull())
    {
        // The root's factor turns screen pixels into the units that the widgets are laid out in.
        const float adjustment = root->GetPixelSizeAdjustment(WidgetMath::RoundToInt(size.y));
        size = Vector2{size.x * adjustment, size.y * adjustment};
    }
    return size;
}

bool UIPanel::IsUiPanel()
{
    const Ref<Camera> camera = GetAnchorCamera();
    return Exists(camera) && camera->get_orthographic();
}

// Shifts the drawing by a fraction of a pixel so that texels meet pixels. An axis moves when
// exactly one of these holds: its size is odd, or the device needs the half-pixel offset. For a
// 1281 by 720 window with adjustment and camera size 1, x moves by -1/720 without the device
// offset; with it, only y moves, by 1/720.
Vector3 UIPanel::GetDrawCallOffset()
{
    const Ref<Camera> camera = GetAnchorCamera();
    if (!Exists(camera) || !camera->get_orthographic())
        return Vector3{0.0f, 0.0f, 0.0f};
    const Vector2 window = GetWindowSize();
    const Ref<UIRoot> root = GetRootComponent();
    const float adjustment = root.IsNull() ? 1.0f : root->GetScreenPixelAdjustment();
    const float f = adjustment / window.y / camera->get_orthographicSize();
    const bool oddWidth = (WidgetMath::RoundToInt(window.x) & 1) != 0;
    const bool oddHeight = (WidgetMath::RoundToInt(window.y) & 1) != 0;
    return Vector3{oddWidth != halfPixelOffset ? -f : 0.0f, oddHeight != halfPixelOffset ? f : 0.0f, 0.0f};
}

void UIPanel::UpdateClipMatrix()
{
    UpdateClipMatrix(OrvelEngine::Time::get_frameCount());
}

// Works out the matrix and limits once per frame; whatever changes the region must reset
// matrixFrame. A 300 by 200 region centred on 0 with an offset of 50 to the right gives limits of
// -100 to 200 across and -100 to 100 up.
void UIPanel::UpdateClipMatrix(int32_t frame)
{
    if (matrixFrame == frame)
        return;
    matrixFrame = frame;
    worldToLocal = GetCachedTransform()->get_worldToLocalMatrix();
    const Vector2 half{GetViewSize().x * 0.5f, GetViewSize().y * 0.5f};
    const Vector2 centre{baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y};
    clipMin = Vector2{centre.x - half.x, centre.y - half.y};
    clipMax = Vector2{centre.x + half.x, centre.y + half.y};
}

// Compares the box around the four corners with the region, in the panel's space. A rotated widget
// can thus count as visible when only its box overlaps.
bool UIPanel::IsVisible(const Vector3 (&worldCorners)[4])
{
    UpdateClipMatrix();
    Vector3 local[4];
    for (int i = 0; i < 4; ++i)
        local[i] = worldToLocal.MultiplyPointAffine(worldCorners[i]);
    return OverlapsClip(CornerBounds(local));
}

// Packed as lowest x, lowest y, highest x, highest y. OverlapsClip expects this order, not a
// centre and a size.
Vector4 UIPanel::CornerBounds(const Vector3* corners)
{
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -minX, maxY = -minX;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3& corner = corners[i];
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Vector4{minX, minY, maxX, maxY};
}

bool UIPanel::OverlapsClip(Vector4 localBounds) const
{
    // Only a box wholly beyond one side is rejected; one that just touches an edge still overlaps.
    return !(localBounds.z < clipMin.x || localBounds.w < clipMin.y || localBounds.x > clipMax.x ||
             localBounds.y > clipMax.y);
}

bool UIPanel::IsVisible(Vector3 worldPoint)
{
    // A point on a nearly transparent panel counts as hidden whatever its place. This looks at the
    // panel's own alpha, not the one inherited from its parents.
    if (alpha < kMinimumAlpha)
        return false;
    if (clipping == Clipping::None || clipping == Clipping::ConstrainOnly)
        return true;
    UpdateClipMatrix();
    const Vector3 local = worldToLocal.MultiplyPointAffine(worldPoint);
    return !(local.x < clipMin.x || local.y < clipMin.y || local.x > clipMax.x || local.y > clipMax.y);
}

bool UIPanel::IsVisible(const WidgetRef& widget)
{
    Vector3 corners[4];
    bool haveCorners = false;
    for (UIPanel* panel = this; panel != nullptr; panel = panel->parentPanel.Get())
    {
        // A panel that does not cut drawing can hide a widget only if the widget asks to be hidden
        // off screen.
        if ((panel->clipping == Clipping::None || panel->clipping == Clipping::ConstrainOnly) &&
            !widget->hideWhenOffScreen)
            continue;
        if (!haveCorners)
        {
            // Read only when a panel needs them, and then once for the whole chain. They are
            // copied because the returned pointer belongs to the widget's code and may be reused.
            const Vector3* world = widget->GetWorldCorners();
            std::copy(world, world + 4, corners);
            haveCorners = true;
        }
        if (!panel->IsVisible(corners))
            return false;
    }
    return true;
}

// The same answer as the widget test above, but quicker for the widget's own panel. The widget's
// panel matrix must have been refreshed first, as UpdateWidgets does.
bool UIPanel::IsVisibleAfterMoveTest(UIWidget& widget, int32_t frame)
{
    Vector3 corners[4];
    bool haveCorners = false;
    for (UIPanel* panel = this; panel != nullptr; panel = panel->parentPanel.Get())
    {
        if ((panel->clipping == Clipping::None || panel->clipping == Clipping::ConstrainOnly) &&
            !widget.hideWhenOffScreen)
            continue;
        if (panel == this)
        {
            // The widget's place in this panel rarely changes when the panel's content moves: its
            // extent in this panel's space is kept from the move test.
            UpdateClipMatrix(frame);
            if (!OverlapsClip(widget.GetPanelBounds()))
                return false;
            continue;
        }
        if (!haveCorners)
        {
            const Vector3* world = widget.GetWorldCorners();
            std::copy(world, world + 4, corners);
            haveCorners = true;
        }
        if (!panel->IsVisible(corners))
            return false;
    }
    return true;
}

// Climbs from this panel to the widget's. It gives up once neither the current panel nor any above
// it cuts drawing, so the widget's panel is found only through a chain that still clips.
bool UIPanel::AffectsWidget(const WidgetRef& widget)
{
    if (widget.IsNull() || widget->panel.IsNull())
        return false;
    for (UIPanel* panel = this; panel != nullptr; panel = panel->parentPanel.Get())
    {
        if (panel == widget->panel.Get())
            return true;
        if (!panel->HasCumulativeClipping())
            return false;
    }
    return false;
}

// Corners, sides and anchoring ------------------------------------------------

void UIPanel::GetClipSides(float (&sides)[4])
{
    const float w = baseClipRegion.z;
    const float h = baseClipRegion.w;
    // Left, bottom, right, top in the panel's space: a centre at 10 with width 300 and no offset
    // gives -140 and 160.
    sides[0] = clipOffset.x + baseClipRegion.x - 0.5f * w;
    sides[1] = clipOffset.y + baseClipRegion.y - 0.5f * h;
    sides[2] = sides[0] + w;
    sides[3] = sides[1] + h;
}

Vector3* UIPanel::GetWorldCorners()
{
    const Ref<Transform> transform = GetCachedTransform();
    // There are three sources: the clip region if there is one, else the camera's view, and
    // without a camera the screen size around the origin.
    if (clipping != Clipping::None)
    {
        float sides[4];
        GetClipSides(sides);
        SetCorners(sides[0], sides[1], sides[2], sides[3]);
        for (Vector3& corner : s_Corners)
            corner = transform->TransformPoint(corner);
        return s_Corners;
    }
    const Ref<Camera> camera = GetAnchorCamera();
    if (!camera.IsNull())
        return WidgetTools::CameraWorldCorners(camera, GetRayDistance(), Ref<Transform>());
    const Vector2 view = GetViewSize();
    const float left = -0.5f * view.x;
    const float bottom = -0.5f * view.y;
    SetCorners(left, bottom, left + view.x, bottom + view.y);
    // The plain screen rectangle lies around the world origin; this setting moves it to the panel.
    if (anchorWithOffset)
    {
        const Vector3 p = transform->get_position();
        for (Vector3& corner : s_Corners)
            corner = Vector3{corner.x + p.x, corner.y + p.y, corner.z + p.z};
    }
    return s_Corners;
}

Vector3* UIPanel::GetLocalCorners()
{
    if (clipping != Clipping::None)
    {
        float sides[4];
        GetClipSides(sides);
        SetCorners(sides[0], sides[1], sides[2], sides[3]);
        return s_Corners;
    }
    // Converted in place in the buffer that GetWorldCorners returned, so world corners fetched
    // earlier may no longer hold.
    Vector3* corners = GetWorldCorners();
    const Ref<Transform> transform = GetCachedTransform();
    for (int i = 0; i < 4; ++i)
        corners[i] = transform->InverseTransformPoint(corners[i]);
    return corners;
}

// Order: left, top, right, bottom. AnchoredSide reads them by these positions. Points are in world
// space, or in the space of the given transform.
Vector3* UIPanel::GetEdgeMidpoints(const Ref<Transform>& relativeTo)
{
    const Ref<Transform> transform = GetCachedTransform();
    if (clipping != Clipping::None)
    {
        float sides[4];
        GetClipSides(sides);
        const float mx = (sides[0] + sides[2]) * 0.5f;
        const float my = (sides[1] + sides[3]) * 0.5f;
        Vector3* points = s_Corners;
        points[0] = Vector3{sides[0], my, 0.0f};
        points[1] = Vector3{mx, sides[3], 0.0f};
        points[2] = Vector3{sides[2], my, 0.0f};
        points[3] = Vector3{mx, sides[1], 0.0f};
        for (int i = 0; i < 4; ++i)
        {
            points[i] = transform->TransformPoint(points[i]);
            if (!relativeTo.IsNull())
                points[i] = relativeTo->InverseTransformPoint(points[i]);
        }
        return points;
    }
    const Ref<Camera> camera = GetAnchorCamera();
    if (!camera.IsNull() && anchorWithOffset)
    {
        Vector3* points = WidgetTools::CameraEdgeMidpoints(camera, GetRayDistance(), Ref<Transform>());
        const Vector3 p = transform->get_position();
        for (int i = 0; i < 4; ++i)
        {
            points[i] = Vector3{points[i].x + p.x, points[i].y + p.y, points[i].z + p.z};
            if (!relativeTo.IsNull())
                points[i] = relativeTo->InverseTransformPoint(points[i]);
        }
        return points;
    }
    return UIRectBase::GetEdgeMidpoints(relativeTo);
}

void UIPanel::SetRectangle(float x, float y, float width, float height)
{
    const auto evenSize = [](float size)
    {
        const int32_t whole = WidgetMath::FloorHalfUp(size);
        // Clears the lowest bit to make the size even, so that half of it is whole: 101 becomes
        // 100. A size of 1 or less becomes 2.
        return std::max(2, whole - (whole & 1));
    };
    const int32_t w = evenSize(width);
    const int32_t h = evenSize(height);
    SetBaseClipRegion(Vector4{static_cast<float>(WidgetMath::FloorHalfUp(x)),
                              static_cast<float>(WidgetMath::FloorHalfUp(y)), static_cast<float>(w),
                              static_cast<float>(h)});
    // With anchors in use the new region alone would be overwritten at the next resolve, so the
    // anchors that have a target are set to match.
    if (!HasAnyAnchor())
        return;
    const Ref<Transform> parent = GetCachedTransform()->get_parent();
    if (Exists(anchorLeft->target))
        anchorLeft->SetHorizontal(parent, x);
    if (Exists(anchorRight->target))
        anchorRight->SetHorizontal(parent, x + width);
    if (Exists(anchorBottom->target))
        anchorBottom->SetVertical(parent, y);
    if (Exists(anchorTop->target))
        anchorTop->SetVertical(parent, y + height);
}

float UIPanel::AnchoredSide(RectAnchor& anchor, bool horizontal, const Ref<Transform>& parent,
                            const Vector3* midpoints)
{
    if (midpoints != nullptr)
    {
        // The relative offset runs from left to right or from bottom to top, and the absolute one
        // is added after it. Sides at 100 and 300 with 0.5 and 10 give 210.
        const float side = horizontal ? Lerp(midpoints[0].x, midpoints[2].x, anchor.relativeOffset)
                                      : Lerp(midpoints[3].y, midpoints[1].y, anchor.relativeOffset);
        return side + static_cast<float>(anchor.absoluteOffset);
    }
    // A target without sides is treated as a point, and only the absolute offset applies.
    const Vector3 local = GetAnchorLocalPosition(Ref<RectAnchor>(&anchor), parent);
    return (horizontal ? local.x : local.y) + static_cast<float>(anchor.absoluteOffset);
}

void UIPanel::ResolveAnchors()
{
    if (clipping == Clipping::None)
        return;
    const Ref<Transform> parent = GetCachedTransform()->get_parent();
    const Vector2 view = GetViewSize();
    const Vector3 p = GetCachedTransform()->get_localPosition();
    float left = baseClipRegion.x - 0.5f * view.x;
    float right = baseClipRegion.x + 0.5f * view.x;
    float bottom = baseClipRegion.y - 0.5f * view.y;
    float top = baseClipRegion.y + 0.5f * view.y;

    // The left target must exist and the other three be the same object; otherwise each edge is
    // looked up by itself.
    const bool sameTarget = Exists(anchorLeft->target) &&
                            anchorLeft->target.Get() == anchorRight->target.Get() &&
                            anchorLeft->target.Get() == anchorBottom->target.Get() &&
                            anchorLeft->target.Get() == anchorTop->target.Get();
    if (sameTarget)
    {
        // One target: its sides are read once for all four edges.
        Vector3 sides[4];
        const Vector3* midpoints = anchorLeft->GetSides(parent);
        if (midpoints != nullptr)
        {
            // Copied because GetSides may return a shared buffer, which later lookups could
            // overwrite.
            std::copy(midpoints, midpoints + 4, sides);
            midpoints = sides;
        }
        left = AnchoredSide(*anchorLeft, true, parent, midpoints);
        right = AnchoredSide(*anchorRight, true, parent, midpoints);
        bottom = AnchoredSide(*anchorBottom, false, parent, midpoints);
        top = AnchoredSide(*anchorTop, false, parent, midpoints);
    }
    else
    {
        if (Exists(anchorLeft->target))
            left = AnchoredSide(*anchorLeft, true, parent, anchorLeft->GetSides(parent));
        if (Exists(anchorRight->target))
            right = AnchoredSide(*anchorRight, true, parent, anchorRight->GetSides(parent));
        if (Exists(anchorBottom->target))
            bottom = AnchoredSide(*anchorBottom, false, parent, anchorBottom->GetSides(parent));
        if (Exists(anchorTop->target))
            top = AnchoredSide(*anchorTop, false, parent, anchorTop->GetSides(parent));
    }
    // Anchored edges come in the parent's space, while the base region is relative to the panel
    // and excludes the clip offset, so both are taken off.
    left -= p.x + clipOffset.x;
    right -= p.x + clipOffset.x;
    bottom -= p.y + clipOffset.y;
    top -= p.y + clipOffset.y;
    // The size never falls below 2 or the softness, even when the anchors cross and the difference
    // is negative.
    const float width = std::max(right - left, std::max(2.0f, clipSoftness.x));
    const float height = std::max(top - bottom, std::max(2.0f, clipSoftness.y));
    SetBaseClipRegion(Vector4{(left + right) * 0.5f, (bottom + top) * 0.5f, width, height});
}

// Constraining ---------------------------------------------------------------

Vector3 UIPanel::GetConstrainOffset(Vector2 contentMin, Vector2 contentMax)
{
    const Vector4 region = GetFinalClipRegion();
    Vector2 areaMin{region.x - region.z * 0.5f, region.y - region.w * 0.5f};
    Vector2 areaMax{region.x + region.z * 0.5f, region.y + region.w * 0.5f};
    if (padSoftBorder && clipping == Clipping::SoftEdge)
    {
        // Content stays clear of the soft border, where it would be faded: with a region 300 wide
        // around 0 and a softness of 4 the area runs from -146 to 146.
        areaMin = Vector2{areaMin.x + clipSoftness.x, areaMin.y + clipSoftness.y};
        areaMax = Vector2{areaMax.x - clipSoftness.x, areaMax.y - clipSoftness.y};
    }
    const Vector2 offset = WidgetMath::ConstrainRect(contentMin, contentMax, areaMin, areaMax);
    return Vector3{offset.x, offset.y, 0.0f};
}

bool UIPanel::ConstrainTarget(const Ref<Transform>& target, OrvelEngine::Bounds& bounds, bool immediate)
{
    float scale = 1.0f;
    // Without clipping the region is the screen's size, so the bounds are divided by the root's
    // scale and the offset is multiplied back. At scale 2 a width of 400 is tested as 200, and an
    // offset of 10 moves the target by 20.
    if (clipping == Clipping::None)
    {
        const Ref<UIRoot> root = GetRootComponent();
        if (!root.IsNull())
            scale = root->GetScreenPixelAdjustment();
    }
    Vector3 min = bounds.get_min();
    Vector3 max = bounds.get_max();
    if (scale != 1.0f)
    {
        min = Vector3{min.x / scale, min.y / scale, min.z / scale};
        max = Vector3{max.x / scale, max.y / scale, max.z / scale};
    }
    Vector3 offset = GetConstrainOffset(Vector2{min.x, min.y}, Vector2{max.x, max.y});
    offset = Vector3{offset.x * scale, offset.y * scale, offset.z * scale};
    // No offset means that the content already fits; false tells the caller that nothing was
    // moved.
    if (!(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z > 0.0f))
        return false;
    const Vector3 position = target->get_localPosition();
    const Vector3 moved{position.x + offset.x, position.y + offset.y, position.z + offset.z};
    // An immediate move shifts the caller's bounds too, so they still match the target. A running
    // spring is disabled, or it would pull the target away again.
    if (immediate)
    {
        target->set_localPosition(moved);
        const Vector3 centre = bounds.get_center();
        bounds.set_center(Vector3{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z});
        const Ref<OrvelEngine::Component> spring =
            target->GetComponent(calvex::String::FromUtf8("SpringPosition"));
        if (!spring.IsNull())
            static_cast<OrvelEngine::Behaviour*>(spring.Get())->set_enabled(false);
        return true;
    }
    // The spring moves the target over time, so the bounds stay as they were. True is returned
    // even when there is no hook to start it.
    const ControlHooks& hooks = GetControlHooks();
    if (hooks.beginSpringPosition != nullptr)
        hooks.beginSpringPosition(target->get_gameObject(), moved, 13.0f);
    return true;
}

bool UIPanel::ConstrainTarget(const Ref<Transform>& target, bool immediate)
{
    // The bounds are a local copy, so the shift made by an immediate move is not passed on to the
    // caller.
    OrvelEngine::Bounds bounds = WidgetMath::CalculateRelativeWidgetBounds(GetCachedTransform(), target);
    return ConstrainTarget(target, bounds, immediate);
}

void UIPanel::Reflect(calvex::ClassBuilder<UIPanel>& r)
{
    // Scenes store the settings; the rest is state the panel rebuilds.
    constexpr uint16_t kStored = calvex::FA::Public;
    // Registered but not stored, such as the widget and draw call lists, which fill again as
    // widgets are added and panels update.
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Field("geometryUpdated", &UIPanel::geometryUpdated, kState);
    r.Field("writeNormals", &UIPanel::writeNormals, kStored);
    r.Field("staticWidgets", &UIPanel::staticWidgets, kStored);
    r.Field("cullWhileMoving", &UIPanel::cullWhileMoving, kStored);
    r.Field("keepOnScreen", &UIPanel::keepOnScreen, kStored);
    r.Field("anchorWithOffset", &UIPanel::anchorWithOffset, kStored);
    r.Field("padSoftBorder", &UIPanel::padSoftBorder, kStored);
    r.Field("renderQueueMode", &UIPanel::renderQueueMode, kStored);
    r.Field("startRenderQueue", &UIPanel::startRenderQueue, kStored);
    r.Field("widgets", &UIPanel::widgets, kState);
    r.Field("drawCalls", &UIPanel::drawCalls, kState);
    r.Native(&UIPanel::worldToLocal);
    r.Native(&UIPanel::drawCallClipRange);
    r.Field("clipMoved", &UIPanel::clipMoved, kState);
    r.Field("clipTexture", &UIPanel::clipTexture, kStored);
    r.Field("alpha", &UIPanel::alpha, kStored);
    r.Field("clipping", &UIPanel::clipping, kStored);
    r.Field("baseClipRegion", &UIPanel::baseClipRegion, kStored);
    r.Field("clipSoftness", &UIPanel::clipSoftness, kStored);
    r.Field("depth", &UIPanel::depth, kStored);
    r.Field("sortingOrder", &UIPanel::sortingOrder, kStored);
    r.Native(&UIPanel::rebuildPending);
    r.Native(&UIPanel::resized);
    r.Field("clipOffset", &UIPanel::clipOffset, kStored);
    r.Native(&UIPanel::cullTime);
    r.Native(&UIPanel::updateTime);
    r.Native(&UIPanel::matrixFrame);
    r.Native(&UIPanel::alphaFrame);
    r.Native(&UIPanel::layer);
    r.Native(&UIPanel::clipMin);
    r.Native(&UIPanel::clipMax);
    r.Native(&UIPanel::halfPixelOffset);
    r.Native(&UIPanel::sortPending);
    r.Native(&UIPanel::scrollUpdatePending);
    r.Field("parentPanel", &UIPanel::parentPanel, kState);
    r.Field("pendingRender", &UIPanel::pendingRender, kState);
    r.Field("askedTransforms", &UIPanel::askedTransforms, kState);
    r.Field("takenChanges", &UIPanel::takenChanges, kState);
    r.Field("askedWidgets", &UIPanel::askedWidgets, kState);
    r.Field("askedList", &UIPanel::askedList, kState);
    r.Native(&UIPanel::askedCount);
    r.Native(&UIPanel::askedListSize);
    r.Native(&UIPanel::askedEdits);
    r.Native(&UIPanel::widgetEdits);
    r.Native(&UIPanel::forcedVisible);
    r.Method(".ctor", &UIPanel::Ctor);
    r.Method<&UIPanel::Awake>("Awake");
    r.Method<&UIPanel::LateUpdate>("LateUpdate");
    r.Method("get_depth", &UIPanel::GetDepth);
    r.Method("set_depth", &UIPanel::SetDepth);
    r.Method("get_clipping", &UIPanel::GetClipping);
    r.Method("set_clipping", &UIPanel::SetClipping);
    r.Method("RequestRebuild", &UIPanel::RequestRebuild);
    r.Method("Refresh", &UIPanel::Refresh);
    r.Method("SortWidgets", &UIPanel::SortWidgets);
}
} // namespace WidgetKit
