#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineUI/Core/Scrollbar.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

// Moves a content rect inside a view rect (the viewport, or this object's rect) by drags, the scroll wheel
// and two optional scrollbars, and keeps it in view: not at all, elastically (over-stretch shrinks, and it
// springs back with a critically damped spring), or clamped. After a drag the content keeps moving with
// inertia, losing velocity at the deceleration rate; speeds below 1 unit a second stop. The scroll
// position (0 to 1 per axis) is announced when the bounds or the content move. Scrollbars hide when the
// content fits, if asked, and can shrink the view to make room, while they are children of this object.
// It takes part in layout as a driver of its viewport and scrollbars that asks no size. It moves the
// content once a frame, in LateUpdate. A frame of no time keeps the velocity it had, and an empty view
// over-stretches by nothing.
namespace OrvelEngine::UI
{
enum class ScrollMovement : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

enum class ScrollbarVisibility : int32_t
{
    AlwaysShown = 0,
    HideWhenFits = 1,
    HideWhenFitsAndResizeView = 2,
};

class ScrollPositionEvent : public ScriptEventOf<Vector2>
{
    CALVEX_CLASS(ScrollPositionEvent, ScriptEventOf<Vector2>);

public:
    void Ctor() { ScriptEventOf<Vector2>::Ctor(); }
};

// An axis-aligned box in the view rect's space.
struct ScrollBox
{
    Vector2 min;
    Vector2 max;

    Vector2 Size() const { return Vector2{max.x - min.x, max.y - min.y}; }
    bool operator==(const ScrollBox& o) const
    {
        return min.x == o.min.x && min.y == o.min.y && max.x == o.max.x && max.y == o.max.y;
    }
};

class ScrollRect : public UIComponentBase,
                   public IDragPreparedHandler,
                   public IDragStartedHandler,
                   public IDraggedHandler,
                   public IDragEndedHandler,
                   public IScrolledHandler,
                   public ICanvasElement,
                   public ILayoutSizeSource,
                   public ILayoutDriver,
                   public ILayoutGroupDriver
{
    CALVEX_CLASS(ScrollRect, UIComponentBase);

public:
    void Ctor();

    calvex::Ref<RectTransform> get_content() { return m_Content; }
    void set_content(calvex::Ref<RectTransform> value) { m_Content = std::move(value); }
    bool get_horizontal() { return m_ScrollHorizontally; }
    void set_horizontal(bool value) { m_ScrollHorizontally = value; }
    bool get_vertical() { return m_ScrollVertically; }
    void set_vertical(bool value) { m_ScrollVertically = value; }
    ScrollMovement get_movementType() { return m_Movement; }
    void set_movementType(ScrollMovement value) { m_Movement = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    calvex::Ref<RectTransform> get_viewport() { return m_Viewport; }
    void set_viewport(calvex::Ref<RectTransform> value);
    calvex::Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(calvex::Ref<Scrollbar> value);
    calvex::Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(calvex::Ref<Scrollbar> value);
    ScrollbarVisibility get_horizontalBarMode() { return m_HorizontalBarMode; }
    void set_horizontalBarMode(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalBarMode() { return m_VerticalBarMode; }
    void set_verticalBarMode(ScrollbarVisibility value);
    float get_horizontalBarGap() { return m_HorizontalBarGap; }
    void set_horizontalBarGap(float value);
    float get_verticalBarGap() { return m_VerticalBarGap; }
    void set_verticalBarGap(float value);
    calvex::Ref<ScrollPositionEvent> get_onValueChanged() { return m_OnValueChanged; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Vector2 get_scrollPosition()
    {
        return Vector2{get_horizontalScrollPosition(), get_verticalScrollPosition()};
    }
    void set_scrollPosition(Vector2 value);
    float get_horizontalScrollPosition() { return ScrollPosition(0); }
    void set_horizontalScrollPosition(float value) { ScrollTo(value, 0); }
    float get_verticalScrollPosition() { return ScrollPosition(1); }
    void set_verticalScrollPosition(float value) { ScrollTo(value, 1); }
    calvex::Ref<RectTransform> get_viewArea();
    void StopScrolling() { m_Velocity = Vector2{0.0f, 0.0f}; }
    virtual void MoveContent(Vector2 position);

    void Rebuild(CanvasUpdateStage stage) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void ComputeHorizontalSizes() override {}
    void ComputeVerticalSizes() override {}
    float get_minWidth() override { return -1.0f; }
    float get_preferredWidth() override { return -1.0f; }
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return -1.0f; }
    float get_preferredHeight() override { return -1.0f; }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return -1; }
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override;

    void OnDragPrepared(calvex::Ref<PointerEventRecord> record) override;
    void OnDragStarted(calvex::Ref<PointerEventRecord> record) override;
    void OnDragged(calvex::Ref<PointerEventRecord> record) override;
    void OnDragEnded(calvex::Ref<PointerEventRecord> record) override;
    void OnScrolled(calvex::Ref<PointerEventRecord> record) override;

    bool IsActive() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void LateUpdate();

    // (1 - 1 / (|s| * 0.55 / view + 1)) * view with the sign of s (0 counted positive); 0 for an empty view.
    static float ElasticOverstretch(float overStretching, float viewSize);

    calvex::Ref<RectTransform> m_Content;
    bool m_ScrollHorizontally;
    bool m_ScrollVertically;
    ScrollMovement m_Movement;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    calvex::Ref<RectTransform> m_Viewport;
    calvex::Ref<Scrollbar> m_HorizontalScrollbar;
    calvex::Ref<Scrollbar> m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalBarMode;
    ScrollbarVisibility m_VerticalBarMode;
    float m_HorizontalBarGap;
    float m_VerticalBarGap;
    calvex::Ref<ScrollPositionEvent> m_OnValueChanged;

    Vector2 m_PointerStart;
    Vector2 m_ContentStart;
    calvex::Ref<RectTransform> m_ViewArea;
    ScrollBox m_ContentBounds;
    ScrollBox m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_PreviousPosition;
    ScrollBox m_PreviousContentBounds;
    ScrollBox m_PreviousViewBounds;
    bool m_HasRebuiltLayout;
    bool m_ShrinkForHorizontalBar;
    bool m_ShrinkForVerticalBar;
    float m_HorizontalBarHeight;
    float m_VerticalBarWidth;
    calvex::Ref<RectTransform> m_HorizontalBarRect;
    calvex::Ref<RectTransform> m_VerticalBarRect;
    calvex::Ref<RectTransform> m_OwnRect;
    calvex::Ref<calvex::Array<Vector3>> m_Corners;

private:
    void OnHorizontalBarMoved(float value) { ScrollTo(value, 0); }
    void OnVerticalBarMoved(float value) { ScrollTo(value, 1); }
    void Listen(const calvex::Ref<Scrollbar>& bar, bool horizontal, bool add);
    calvex::Ref<RectTransform> OwnRect();
    void EnsureLayout();
    void RefreshBounds();
    ScrollBox MeasureContent();
    Vector2 OffsetIntoView(Vector2 delta);
    float ScrollPosition(int32_t axis);
    void ScrollTo(float value, int32_t axis);
    void SyncScrollbars(Vector2 offset);
    void RememberState();
    void ShowOrHideBars();
    void CheckBarLayout();
    void FitBarsToView();
    bool ContentWiderThanView();
    bool ContentTallerThanView();
    void RequestRelayout();
    void RequestRecheckAndRelayout();
    calvex::Ref<ICanvasElement> AsElement() { return calvex::Ref<ICanvasElement>::FromObject(this); }
};
} // namespace OrvelEngine::UI
