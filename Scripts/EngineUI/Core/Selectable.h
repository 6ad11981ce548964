#pragma once

#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineUI/Core/AnimationTriggerNames.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Navigation.h"
#include "Scripts/EngineUI/Core/SpriteState.h"
#include "Scripts/EngineUI/Core/TransitionColors.h"
#include "Scripts/EngineUI/EventSystem/EventHandlers.h"

// The base of the interactive controls. It keeps three flags from the events it receives (pointer inside,
// pointer down, selected), derives from them one of four looks and shows the look on its transition
// graphic by a colour tint, a sprite swap or an animator trigger. It is interactable while its own switch
// is on and no canvas group above it (up to one that ignores its parents) forbids interaction; a
// non-interactable control shows the disabled look, which is never stored. Move keys hand the selection to
// an explicit link or, automatically, to the enabled selectable scoring best in the direction (cosine over
// distance; the earlier one in `enabledSelectables` wins a tie).
namespace OrvelEngine::UI
{
enum class SelectableTransition : int32_t
{
    None = 0,
    ColorTint = 1,
    SpriteSwap = 2,
    AnimationTrigger = 3,
};

enum class SelectionState : int32_t
{
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Disabled = 3,
};

class Selectable : public UIComponentBase,
                   public IMovedHandler,
                   public IPointerPressedHandler,
                   public IPointerReleasedHandler,
                   public IPointerEnteredHandler,
                   public IPointerExitedHandler,
                   public ISelectedHandler,
                   public IDeselectedHandler
{
    CALVEX_CLASS(Selectable, UIComponentBase);

public:
    using SelectableList = calvex::List<calvex::Ref<Selectable>>;

    void Ctor();

    // Every enabled selectable, in the order they were enabled.
    static const calvex::Ref<SelectableList>& get_enabledSelectables();

    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    SelectableTransition get_transition() { return m_Transition; }
    void set_transition(SelectableTransition value);
    TransitionColors get_colors() { return m_Colors; }
    void set_colors(TransitionColors value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    calvex::Ref<AnimationTriggerNames> get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(calvex::Ref<AnimationTriggerNames> value);
    calvex::Ref<Graphic> get_transitionGraphic() { return m_TransitionGraphic; }
    void set_transitionGraphic(calvex::Ref<Graphic> value);
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    // The transition graphic when it is an image; the setter stores the graphic without showing anything.
    calvex::Ref<Image> get_targetImage();
    void set_targetImage(calvex::Ref<Image> value);
    calvex::Ref<Animator> get_ownAnimator();
    SelectionState get_storedState() { return m_StoredState; }

    virtual bool CanInteract();
    virtual void ClearStateInstantly();
    virtual void ApplyTransition(SelectionState state, bool instant);
    virtual calvex::Ref<Selectable> FindNeighbourLeft();
    virtual calvex::Ref<Selectable> FindNeighbourRight();
    virtual calvex::Ref<Selectable> FindNeighbourUp();
    virtual calvex::Ref<Selectable> FindNeighbourDown();
    // The enabled, interactable, navigable selectable scoring best in the world direction, or none.
    calvex::Ref<Selectable> FindNeighbourInDirection(Vector3 direction);
    virtual void Select();

    bool IsPressed();
    [[deprecated("Is Pressed no longer requires eventData")]] bool IsPressed(calvex::Ref<SystemEventRecord>)
    {
        return IsPressed();
    }
    bool ShouldHighlight(const calvex::Ref<SystemEventRecord>& record);
    void RecomputeState(const calvex::Ref<SystemEventRecord>& record);
    void EvaluateAndApplyState(const calvex::Ref<SystemEventRecord>& record);
    void ApplySelectionState(bool instant);

    void OnMoved(calvex::Ref<AxisEventRecord> record) override;
    void OnPointerPressed(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerReleased(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerEntered(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerExited(calvex::Ref<PointerEventRecord> record) override;
    void OnSelected(calvex::Ref<SystemEventRecord> record) override;
    void OnDeselected(calvex::Ref<SystemEventRecord> record) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCanvasGroupChanged() override;
    void OnDidApplyAnimationProperties() override;

    Navigation m_Navigation;
    SelectableTransition m_Transition;
    TransitionColors m_Colors;
    SpriteState m_SpriteState;
    calvex::Ref<AnimationTriggerNames> m_AnimationTriggers;
    bool m_Interactable;
    calvex::Ref<Graphic> m_TransitionGraphic;
    bool m_CanvasGroupsAllowInteraction;
    SelectionState m_StoredState;
    calvex::Ref<calvex::List<calvex::Ref<CanvasGroup>>> m_CanvasGroupCache;
    bool pointerInside;
    bool pointerDown;
    bool selected;

protected:
    void OnPropertyChanged() { ApplySelectionState(false); }
    void NavigateTo(const calvex::Ref<AxisEventRecord>& record, const calvex::Ref<Selectable>& target);

private:
    void TintGraphic(Color color, bool instant);
    void SwapSprite(const calvex::Ref<Sprite>& sprite);
    void FireTrigger(const calvex::Ref<calvex::String>& trigger);
};

// The point on the rect's edge in the local direction (the larger component scaled to ±1); the origin for
// no rect.
Vector3 RectEdgePoint(const calvex::Ref<RectTransform>& rect, Vector2 direction);
// The object's transform as a rect transform, or none.
calvex::Ref<RectTransform> AsRectTransform(const calvex::Ref<Transform>& transform);
} // namespace OrvelEngine::UI
