#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

namespace WidgetKit
{
class UICenterOnChild;
class UIPanel;
class UIProgressBar;

// Makes the content of the clipping panel on its object scrollable: it moves
// its own transform and shifts the panel's clip offset the opposite way, so
// the window stays put while the content slides through it. Presses, drags and
// the wheel come from the content's drag-scroll-view components; the pointer
// ray is followed on a plane through the content; after release the content
// keeps its momentum (decaying in unscaled time) and is brought back inside
// the panel at once or by the panel's spring. Bars show and drive the position.
class UIScrollView : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIScrollView, OrvelEngine::MonoBehaviour);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    using Notification = calvex::Delegate<void()>;

    // Stored as int: the numbers must stay.
    enum class Movement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Unrestricted = 2,
        Custom = 3,
    };
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    enum class ShowCondition : int32_t
    {
        Always = 0,
        OnlyIfNeeded = 1,
        WhenDragging = 2,
    };

    static constexpr int32_t kNoTouch = -10;
    static inline Ref<BufferList<Ref<UIScrollView>>> activeScrollViews;

    Movement movement;
    DragEffect dragEffect;
    bool restrictWithinPanel;
    bool disableDragIfFits;
    bool smoothDragStart;
    bool rubberBandDrag;
    float scrollWheelFactor;
    float momentumAmount;
    float dampenStrength;
    Ref<UIProgressBar> horizontalScrollBar;
    Ref<UIProgressBar> verticalScrollBar;
    ShowCondition showScrollBars;
    Vector2 customMovement;
    int32_t contentPivot;
    Ref<calvex::DelegateList> onDragStarted;
    Ref<calvex::DelegateList> onDragFinished;
    Ref<calvex::DelegateList> onMomentumMove;
    Ref<calvex::DelegateList> onStoppedMoving;
    Vector3 legacyScale;
    Vector2 legacyResetOffset;
    Ref<OrvelEngine::Transform> cachedTransform;
    Ref<UIPanel> panel;
    OrvelEngine::Plane dragPlane;
    Vector3 lastPosition;
    bool pressed;
    Vector3 momentum;
    float scrollAmount;
    OrvelEngine::Bounds cachedBounds;
    bool boundsValid;
    bool shouldMoveNow;
    bool ignoreCallbacks;
    int32_t dragTouchId;
    Vector2 dragStartOffset;
    bool dragStarted;
    bool started;
    // Set and cleared by the centring component while it is attached: a
    // release and the end of momentum centre a child instead of restricting.
    Ref<UICenterOnChild> centerOnChild;

    void Ctor();

    Ref<UIPanel> GetPanel() const { return panel; }
    bool IsDragging() const { return pressed && dragStarted; }
    bool CanMoveHorizontally() const;
    bool CanMoveVertically() const;
    Vector3 GetCurrentMomentum() const { return momentum; }
    void SetCurrentMomentum(Vector3 value);

    virtual OrvelEngine::Bounds GetBounds();
    virtual bool ShouldMoveHorizontally();
    virtual bool ShouldMoveVertically();
    virtual bool ShouldMove();
    virtual void UpdateScrollbars(bool recalculateBounds);
    virtual void SetDragAmount(float x, float y, bool updateScrollbars);
    virtual void MoveRelative(Vector3 relative);

    bool RestrictWithinBounds(bool instant);
    bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
    void DisableSpring();
    void UpdateScrollbars() { UpdateScrollbars(true); }
    void InvalidateBounds() { boundsValid = false; }
    void ResetPosition();
    void UpdatePosition();
    void MoveAbsolute(Vector3 absolute);
    void OnScrollBar();

    void Press(bool isPressed);
    void Drag();
    void Scroll(float delta);

    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();
    void LateUpdate();

private:
    void CheckScrollbars();
    void CheckScrollbar(const Ref<UIProgressBar>& bar, bool needed);
    bool TakesInput();
    // The end of a momentum step: an active centring component centres (or,
    // paging, stops the momentum); without one the content is restricted.
    void RestrictOrCentre();
    void FadeScrollbars(float dt);
    // Whether the size along one axis, with twice the soft border, exceeds the view's after rounding.
    bool Exceeds(float size, float softness, float view) const;
    // The bar rule with the bar's change ignored while it is applied.
    void ApplyBarRuleGuarded(const Ref<UIProgressBar>& bar, float contentMin, float contentMax,
                             float contentSize, float viewSize, bool inverted);
    static void Notify(const Ref<calvex::DelegateList>& notification);
};
} // namespace WidgetKit
