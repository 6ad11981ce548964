#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"

#include <cstdint>

namespace WidgetKit
{
class UIWidget;

// The component that turns the widgets below it into draw calls. Widgets
// register with their nearest panel, which keeps them in drawing order,
// notices each frame which moved, faded or changed, and cuts the sorted list
// into batches of one material, texture and shader, each a draw call. All
// enabled panels update together once a frame in depth order (equal depths
// by instance ID), then take consecutive render queues. A panel may clip its
// widgets to a rectangle (its base clip region moved by the clip offset),
// nest inside other clipping panels, cull widgets outside, anchor its clip
// rectangle like a widget's edges, and push scrolled content back inside.
// Callers may rely on: widgets in drawing order; a changed widget costs a
// refill of its own draw call unless batching may have changed; clip
// changes of 0.001 or less are ignored. Main thread only.
class UIPanel : public UIRectBase
{
    CALVEX_CLASS(UIPanel, UIRectBase);

public:
    enum class Clipping : int32_t
    {
        None = 0,
        MaskTexture = 1,
        SoftEdge = 3,
        ConstrainOnly = 4,
    };
    enum class RenderQueueMode : int32_t
    {
        Auto = 0,
        FromStart = 1,
        Fixed = 2,
    };
    using GeometryUpdatedHandler = calvex::Delegate<void()>;
    using ClipMovedHandler = calvex::Delegate<void(calvex::Ref<UIPanel>)>;

    calvex::Ref<calvex::DelegateList> geometryUpdated; // GeometryUpdatedHandler entries
    bool writeNormals;
    bool staticWidgets;
    bool cullWhileMoving;
    bool keepOnScreen;
    bool anchorWithOffset;
    bool padSoftBorder;
    RenderQueueMode renderQueueMode;
    int32_t startRenderQueue;
    calvex::Ref<BufferList<calvex::Ref<UIWidget>>> widgets;
    calvex::Ref<BufferList<calvex::Ref<UIDrawCall>>> drawCalls;
    OrvelEngine::Matrix4x4 worldToLocal;
    OrvelEngine::Vector4 drawCallClipRange;
    calvex::Ref<calvex::DelegateList> clipMoved; // ClipMovedHandler entries
    calvex::Ref<OrvelEngine::Texture2D> clipTexture;
    float alpha;
    Clipping clipping;
    OrvelEngine::Vector4 baseClipRegion;
    OrvelEngine::Vector2 clipSoftness;
    int32_t depth;
    int32_t sortingOrder;
    bool rebuildPending;
    bool resized;
    OrvelEngine::Vector2 clipOffset;
    float cullTime;
    float updateTime;
    int32_t matrixFrame;
    int32_t alphaFrame;
    int32_t layer;
    OrvelEngine::Vector2 clipMin;
    OrvelEngine::Vector2 clipMax;
    bool halfPixelOffset;
    bool sortPending;
    bool scrollUpdatePending;
    calvex::Ref<UIPanel> parentPanel;
    calvex::Ref<calvex::DelegateList> pendingRender;
    bool forcedVisible;
    // The widgets' transforms and their answers for the one transform-change question a frame, in list
    // order; rebuilt when widgetEdits, the list or its size differs from what they were made for.
    calvex::Ref<OrvelEngine::Transform::TransformArray> askedTransforms;
    calvex::Ref<OrvelEngine::Transform::ChangeArray> takenChanges;
    calvex::Ref<calvex::Array<calvex::Ref<UIWidget>>> askedWidgets;
    calvex::Ref<BufferList<calvex::Ref<UIWidget>>> askedList;
    int32_t askedCount;
    int32_t askedListSize;
    uint32_t askedEdits;
    // Bumped by every edit of the widget list.
    uint32_t widgetEdits;

    void Ctor();
    void Awake();
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();

    // Rect base overrides.
    bool AcceptsAnchors() override;
    float GetAlpha() override;
    void SetAlpha(float value) override;
    float ComputeFinalAlpha(int32_t frame) override;
    void MarkAlphaDirty(bool includeChildren) override;
    void InitializeRect() override;
    void StartRect() override;
    void OnParentChanged() override;
    OrvelEngine::Vector3* GetLocalCorners() override;
    OrvelEngine::Vector3* GetWorldCorners() override;
    OrvelEngine::Vector3* GetEdgeMidpoints(const calvex::Ref<OrvelEngine::Transform>& relativeTo) override;
    void SetRectangle(float x, float y, float width, float height) override;
    void ResolveAnchors() override;

    int32_t GetDepth() { return depth; }
    void SetDepth(int32_t value);
    int32_t GetSortingOrder() { return sortingOrder; }
    void SetSortingOrder(int32_t value);
    float GetWidth();
    float GetHeight();

    // Order of two panels: depth, then instance ID; 0 for one panel or a null.
    static int32_t CompareDepth(const calvex::Ref<UIPanel>& a, const calvex::Ref<UIPanel>& b);
    static int32_t GetNextFreeDepth();
    static int32_t PanelCount();
    static calvex::Ref<UIPanel> PanelAt(int32_t index);

    void AddWidget(const calvex::Ref<UIWidget>& widget);
    void RemoveWidget(const calvex::Ref<UIWidget>& widget);
    void SortWidgets();
    void RequestRebuild() { rebuildPending = true; }
    void MarkDrawCallsDirty();
    // Rebuilds every panel now, whatever frame it is.
    void Refresh();

    // The panel on the transform or its nearest ancestor; with create, a new
    // UI hierarchy at the top for the layer (-1: the kit's UI layer) when none.
    static calvex::Ref<UIPanel> Find(const calvex::Ref<OrvelEngine::Transform>& transform,
                                     bool create = false, int32_t layer = -1);
    void FindParentPanel();
    calvex::Ref<UIPanel> GetParentPanel() { return parentPanel; }

    // Clipping.
    Clipping GetClipping() { return clipping; }
    // A mode no version defines acts as None.
    void SetClipping(Clipping mode);
    // Own clipping draws clipped (mask texture or soft edge).
    bool HasClipping();
    bool HasCumulativeClipping();
    // Clipping panels from this one up through its parents.
    int32_t GetClipCount();
    OrvelEngine::Vector2 GetClipOffset() { return clipOffset; }
    void SetClipOffset(OrvelEngine::Vector2 value);
    void InvalidateClipping();
    calvex::Ref<OrvelEngine::Texture2D> GetClipTexture() { return clipTexture; }
    void SetClipTexture(const calvex::Ref<OrvelEngine::Texture2D>& texture);
    OrvelEngine::Vector4 GetBaseClipRegion() { return baseClipRegion; }
    void SetBaseClipRegion(OrvelEngine::Vector4 value);
    OrvelEngine::Vector4 GetFinalClipRegion();
    OrvelEngine::Vector2 GetClipSoftness() { return clipSoftness; }
    void SetClipSoftness(OrvelEngine::Vector2 value);
    // The clip size when the panel has a clip rectangle, else the screen's.
    OrvelEngine::Vector2 GetViewSize();
    OrvelEngine::Vector2 GetWindowSize();
    bool UsesHalfPixelOffset() { return halfPixelOffset; }
    bool IsUiPanel();
    OrvelEngine::Vector3 GetDrawCallOffset();
    void UpdateClipMatrix();
    void UpdateClipMatrix(int32_t frame);

    // Visibility against the clip areas.
    bool IsVisible(const OrvelEngine::Vector3 (&worldCorners)[4]);
    bool IsVisible(OrvelEngine::Vector3 worldPoint);
    bool IsVisible(const calvex::Ref<UIWidget>& widget);
    // Whether this panel or one of its clipping parents is the widget's panel.
    bool AffectsWidget(const calvex::Ref<UIWidget>& widget);
    // (min x, min y, max x, max y) of four corners.
    static OrvelEngine::Vector4 CornerBounds(const OrvelEngine::Vector3* corners);

    // The move that brings content (min, max in panel space) inside the clip area.
    virtual OrvelEngine::Vector3 GetConstrainOffset(OrvelEngine::Vector2 contentMin,
                                                    OrvelEngine::Vector2 contentMax);
    // Moves the target so its bounds lie in the clip area, at once or by a
    // spring; whether it had to move.
    bool ConstrainTarget(const calvex::Ref<OrvelEngine::Transform>& target, OrvelEngine::Bounds& bounds,
                         bool immediate);
    bool ConstrainTarget(const calvex::Ref<OrvelEngine::Transform>& target, bool immediate);

    void UpdatePanel();
    // Takes every listed widget's transform change in one engine call and hands each widget its own, for
    // the move tests of the frame (UIWidget::RefreshPanelMatrix).
    void TakeTransformChanges();
    void PlaceDrawCalls();

private:
    using WidgetRef = calvex::Ref<UIWidget>;
    using DrawCallRef = calvex::Ref<UIDrawCall>;

    static void UpdateAll();
    static void AssignRenderQueues();
    static void SortAllPanels();
    void SyncLayer();
    void UpdateWidgets();
    void GatherTransforms();
    void RebuildDrawCalls();
    bool RefillDrawCall(const DrawCallRef& drawCall);
    DrawCallRef AssignDrawCall(const WidgetRef& widget);
    void WriteWidget(UIWidget& widget, UIDrawCall& drawCall);
    // Adds the widget's render callback to the one the next finished call takes.
    void QueueRenderCallback(const UIWidget& widget);
    void FinishDrawCall(const DrawCallRef& drawCall, int32_t count);
    void DelayCulling();
    // IsVisible for a widget of this panel whose move test ran this frame.
    bool IsVisibleAfterMoveTest(UIWidget& widget, int32_t frame);
    // Whether an extent in the panel's space (CornerBounds) overlaps the clip area (UpdateClipMatrix first).
    bool OverlapsClip(OrvelEngine::Vector4 localBounds) const;
    // The clip rectangle's sides in panel space: left, bottom, right, top.
    void GetClipSides(float (&sides)[4]);
    float AnchoredSide(RectAnchor& anchor, bool horizontal, const calvex::Ref<OrvelEngine::Transform>& parent,
                       const OrvelEngine::Vector3* midpoints);
};
} // namespace WidgetKit
