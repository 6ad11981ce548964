/*
 * Gives a control its look for each state and its place in directional navigation. Pointer and
 * selection events set the flags pointerInside, pointerDown and selected, and
 * EvaluateAndApplyState turns them into m_StoredState. ApplySelectionState puts Disabled in its
 * place when interaction is off, and ApplyTransition then tints, swaps a sprite or fires an
 * animator trigger. Objects join one shared list in OnEnable and leave it in OnDisable;
 * FindNeighbourInDirection scores that list to find where a move goes. OnCanvasGroupChanged caches
 * whether the canvas groups on the object and above it permit interaction.
 */
#include "Scripts/EngineUI/Core/Selectable.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include <cmath>
#include <limits>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Alpha is scaled along with the colour and nothing is clamped here: factor 2 turns 0.6 into 1.2.
Color Scaled(Color c, float k)
{
    return Color{c.r * k, c.g * k, c.b * k, c.a * k};
}
} // namespace

void Selectable::Reflect(calvex::ClassBuilder<Selectable>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Implements<IMovedHandler>();
    r.Implements<IPointerPressedHandler>();
    r.Implements<IPointerReleasedHandler>();
    r.Implements<IPointerEnteredHandler>();
    r.Implements<IPointerExitedHandler>();
    r.Implements<ISelectedHandler>();
    r.Implements<IDeselectedHandler>();
    r.Field("m_Navigation", &Selectable::m_Navigation, Private).Attr<SerializeField>();
    // Applies to the field registered just before it, so the two calls must stay together.
    calvex::FormerName(r, "navigation");
    r.Field("m_Transition", &Selectable::m_Transition, Private).Attr<SerializeField>();
    calvex::FormerName(r, "transition");
    r.Field("m_Colors", &Selectable::m_Colors, Private).Attr<SerializeField>();
    calvex::FormerName(r, "colors");
    r.Field("m_SpriteState", &Selectable::m_SpriteState, Private).Attr<SerializeField>();
    calvex::FormerName(r, "spriteState");
    r.Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers, Private).Attr<SerializeField>();
    calvex::FormerName(r, "animationTriggers");
    r.Field("m_Interactable", &Selectable::m_Interactable, Private).Attr<SerializeField>();
    r.Field("m_TransitionGraphic", &Selectable::m_TransitionGraphic, Private).Attr<SerializeField>();
    calvex::FormerName(r, "m_HighlightGraphic");
    calvex::FormerName(r, "highlightGraphic");
    r.Field("m_CanvasGroupsAllowInteraction", &Selectable::m_CanvasGroupsAllowInteraction, kRuntime);
    r.Field("m_StoredState", &Selectable::m_StoredState, kRuntime);
    r.Field("m_CanvasGroupCache", &Selectable::m_CanvasGroupCache, kRuntime);
    r.Field("pointerInside", &Selectable::pointerInside, kRuntime);
    r.Field("pointerDown", &Selectable::pointerDown, kRuntime);
    r.Field("selected", &Selectable::selected, kRuntime);
    r.Method(".ctor", &Selectable::Ctor);
    r.Property("navigation", &Selectable::get_navigation, &Selectable::set_navigation);
    r.Property("transition", &Selectable::get_transition, &Selectable::set_transition);
    r.Property("colors", &Selectable::get_colors, &Selectable::set_colors);
    r.Property("spriteState", &Selectable::get_spriteState, &Selectable::set_spriteState);
    r.Property("animationTriggers", &Selectable::get_animationTriggers, &Selectable::set_animationTriggers);
    r.Property("transitionGraphic", &Selectable::get_transitionGraphic, &Selectable::set_transitionGraphic);
    r.Property("interactable", &Selectable::get_interactable, &Selectable::set_interactable);
    r.Property("targetImage", &Selectable::get_targetImage, &Selectable::set_targetImage);
    r.Property("ownAnimator", &Selectable::get_ownAnimator);
    r.Property("storedState", &Selectable::get_storedState);
    r.Method("CanInteract", &Selectable::CanInteract, kVirtual);
    r.Method("ClearStateInstantly", &Selectable::ClearStateInstantly, kVirtual);
    r.Method("ApplyTransition", &Selectable::ApplyTransition, kVirtual);
    r.Method("FindNeighbourLeft", &Selectable::FindNeighbourLeft, kVirtual);
    r.Method("FindNeighbourRight", &Selectable::FindNeighbourRight, kVirtual);
    r.Method("FindNeighbourUp", &Selectable::FindNeighbourUp, kVirtual);
    r.Method("FindNeighbourDown", &Selectable::FindNeighbourDown, kVirtual);
    r.Method("FindNeighbourInDirection", &Selectable::FindNeighbourInDirection);
    r.Method("Select", &Selectable::Select, kVirtual);
    r.Method("OnMoved", &Selectable::OnMoved, kVirtual);
    r.Method("OnPointerPressed", &Selectable::OnPointerPressed, kVirtual);
    r.Method("OnPointerReleased", &Selectable::OnPointerReleased, kVirtual);
    r.Method("OnPointerEntered", &Selectable::OnPointerEntered, kVirtual);
    r.Method("OnPointerExited", &Selectable::OnPointerExited, kVirtual);
    r.Method("OnSelected", &Selectable::OnSelected, kVirtual);
    r.Method("OnDeselected", &Selectable::OnDeselected, kVirtual);
}

const Ref<Selectable::SelectableList>& Selectable::get_enabledSelectables()
{
    // Created on the first call, so it does not depend on the order in which static objects are
    // initialised. Callers get the shared list itself, and adding or removing there changes it for
    // everyone.
    static const Ref<SelectableList> list = SelectableList::New();
    return list;
}

void Selectable::Ctor()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = SelectableTransition::ColorTint;
    m_Colors = TransitionColors::get_defaultColors();
    m_SpriteState = SpriteState{};
    m_AnimationTriggers = calvex::New<AnimationTriggerNames>();
    m_Interactable = true;
    // Interaction counts as permitted until OnCanvasGroupChanged finds a group that forbids it.
    m_CanvasGroupsAllowInteraction = true;
    m_StoredState = SelectionState::Normal;
    // Kept for the object's lifetime so that the walk in OnCanvasGroupChanged needs no new list
    // each time.
    m_CanvasGroupCache = calvex::List<Ref<CanvasGroup>>::New();
    pointerInside = pointerDown = selected = false;
    UIComponentBase::Ctor();
}

void Selectable::set_navigation(Navigation value)
{
    if (PropertySetter::SetValue(m_Navigation, value))
        OnPropertyChanged();
}

void Selectable::set_transition(SelectableTransition value)
{
    if (PropertySetter::SetValue(m_Transition, value))
        OnPropertyChanged();
}

void Selectable::set_colors(TransitionColors value)
{
    if (PropertySetter::SetValue(m_Colors, value))
        OnPropertyChanged();
}

void Selectable::set_spriteState(SpriteState value)
{
    if (PropertySetter::SetValue(m_SpriteState, value))
        OnPropertyChanged();
}

void Selectable::set_animationTriggers(Ref<AnimationTriggerNames> value)
{
    // Compared by identity: editing the names inside the same object is not noticed here, only
    // assigning another object.
    if (m_AnimationTriggers.Get() != value.Get())
    {
        m_AnimationTriggers = std::move(value);
        OnPropertyChanged();
    }
}

void Selectable::set_transitionGraphic(Ref<Graphic> value)
{
    if (m_TransitionGraphic.Get() != value.Get())
    {
        m_TransitionGraphic = std::move(value);
        OnPropertyChanged();
    }
}

void Selectable::set_interactable(bool value)
{
    if (PropertySetter::SetValue(m_Interactable, value))
        OnPropertyChanged();
}

Ref<Animator> Selectable::get_ownAnimator()
{
    return GetComponent<Animator>();
}

bool Selectable::CanInteract()
{
    return m_CanvasGroupsAllowInteraction && m_Interactable;
}

bool Selectable::IsPressed()
{
    // Dragging off the object while the button is held ends the pressed state, and coming back
    // restores it, because pointerDown stays set until the release.
    return IsActive() && pointerInside && pointerDown;
}

bool Selectable::ShouldHighlight(const Ref<SystemEventRecord>& record)
{
    if (!IsActive() || IsPressed())
        return false;
    // A selected object is highlighted wherever the pointer is, unless it is pressed.
    bool highlight = selected;
    // A pointer record also tells where the current press began. The object lights up if it was
    // pressed and the pointer has left it, or if the pointer is inside and the press began here or
    // there is none. A pointer that enters while another object is being pressed therefore adds no
    // highlight. Without such a record, pointerInside alone decides.
    if (!record.IsNull() && calvex::IsInstanceOf(record.Get(), calvex::ClassOf<PointerEventRecord>()))
    {
        const Ref<GameObject> pressed = static_cast<PointerEventRecord*>(record.Get())->get_pressTarget();
        const Ref<GameObject> own = get_gameObject();
        const bool pressedHere = pressed != nullptr && pressed == own;
        highlight |= pointerDown && !pointerInside && pressedHere;
        highlight |= !pointerDown && pointerInside && pressedHere;
        highlight |= !pointerDown && pointerInside && pressed == nullptr;
    }
    else
        highlight |= pointerInside;
    return highlight;
}

void Selectable::RecomputeState(const Ref<SystemEventRecord>& record)
{
    // Pressed wins over Highlighted. Disabled is not stored here; ApplySelectionState lays it over
    // the result.
    if (IsPressed())
        m_StoredState = SelectionState::Pressed;
    else if (ShouldHighlight(record))
        m_StoredState = SelectionState::Highlighted;
    else
        m_StoredState = SelectionState::Normal;
}

void Selectable::EvaluateAndApplyState(const Ref<SystemEventRecord>& record)
{
    // The event methods have already updated their flags by now; while inactive only the state and
    // the look are left alone.
    if (!IsActive())
        return;
    RecomputeState(record);
    ApplySelectionState(false);
}

void Selectable::ApplySelectionState(bool instant)
{
    // Works on a copy, so m_StoredState survives a disabled spell and shows again once interaction
    // is back.
    SelectionState state = m_StoredState;
    if (IsActive() && !CanInteract())
        state = SelectionState::Disabled;
    ApplyTransition(state, instant);
}

void Selectable::ApplyTransition(SelectionState state, bool instant)
{
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    // Stays null for Normal, so a sprite swap then takes the substitute away.
    Ref<Sprite> sprite;
    Ref<calvex::String> trigger = calvex::NewString("");
    const Ref<AnimationTriggerNames>& names = m_AnimationTriggers;
    switch (state)
    {
    case SelectionState::Normal:
        color = m_Colors.m_NormalColor;
        trigger = names.IsNull() ? nullptr : names->m_NormalTrigger;
        break;
    case SelectionState::Highlighted:
        color = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = names.IsNull() ? nullptr : names->m_HighlightedTrigger;
        break;
    case SelectionState::Pressed:
        color = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = names.IsNull() ? nullptr : names->m_PressedTrigger;
        break;
    case SelectionState::Disabled:
        color = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = names.IsNull() ? nullptr : names->m_DisabledTrigger;
        break;
    }
    // An object inactive in the hierarchy gets no new look. ClearStateInstantly does not pass
    // through here, so the reset in OnDisable is not held back by this test.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        TintGraphic(Scaled(color, m_Colors.m_ColorMultiplier), instant);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(sprite);
        break;
    case SelectableTransition::AnimationTrigger:
        FireTrigger(trigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::TintGraphic(Color color, bool instant)
{
    if (m_TransitionGraphic == nullptr)
        return;
    // Events fade over m_FadeDuration; OnEnable and ClearStateInstantly ask for an instant change,
    // which passes zero.
    m_TransitionGraphic->CrossFadeColor(color, instant ? 0.0f : m_Colors.m_FadeDuration, true, true, true);
}

void Selectable::FireTrigger(const Ref<calvex::String>& trigger)
{
    const Ref<Animator> animator = get_ownAnimator();
    // A null names object arrives here as a null trigger, so it ends here as well.
    if (animator == nullptr || !animator->get_isActiveAndEnabled() ||
        animator->get_runtimeAnimatorController() == nullptr || IsEmpty(trigger))
        return;
    const Ref<AnimationTriggerNames>& names = m_AnimationTriggers;
    if (!names.IsNull())
    {
        // Clears whatever an earlier state change left pending, so that it does not compete with
        // the new trigger. This has to come before SetTrigger, because the new trigger is itself
        // normally one of these four.
        animator->ResetTrigger(names->m_NormalTrigger);
        animator->ResetTrigger(names->m_PressedTrigger);
        animator->ResetTrigger(names->m_HighlightedTrigger);
        animator->ResetTrigger(names->m_DisabledTrigger);
    }
    animator->SetTrigger(trigger);
}

void Selectable::ClearStateInstantly()
{
    // A disabled object may miss the matching release, exit or deselect event, so the flags are
    // dropped here and a later OnEnable does not start from stale ones.
    pointerInside = pointerDown = selected = false;
    switch (m_Transition)
    {
    case SelectableTransition::ColorTint:
        // White, not m_NormalColor: the tint is taken off rather than set to a state's colour.
        TintGraphic(Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
        break;
    case SelectableTransition::SpriteSwap:
        SwapSprite(nullptr);
        break;
    case SelectableTransition::AnimationTrigger:
        FireTrigger(m_AnimationTriggers.IsNull() ? nullptr : m_AnimationTriggers->m_NormalTrigger);
        break;
    case SelectableTransition::None:
        break;
    }
}

void Selectable::OnCanvasGroupChanged()
{
    bool allow = true;
    // Walks from this object up to the root. One group that is not interactable settles the answer
    // and ends the walk; a group that ignores its parents ends it too, after all groups on the
    // same object have been looked at. If this object has an interactable group that ignores
    // parents, a forbidding group on the parent has no effect.
    for (Ref<Transform> t = get_transform(); t != nullptr; t = t->get_parent())
    {
        t->GetComponents<CanvasGroup>(m_CanvasGroupCache);
        bool stop = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->Count(); ++i)
        {
            const Ref<CanvasGroup>& group = m_CanvasGroupCache->At(i);
            if (!group->get_interactable())
            {
                allow = false;
                stop = true;
            }
            if (group->get_ignoreParentGroups())
                stop = true;
        }
        if (stop)
            break;
    }
    // Hierarchy changes that leave the answer the same cause no update.
    if (allow != m_CanvasGroupsAllowInteraction)
    {
        m_CanvasGroupsAllowInteraction = allow;
        OnPropertyChanged();
    }
}

// Gives null both for a null transform and for one of another kind, so callers need a single
// check.
Ref<RectTransform> AsRectTransform(const Ref<Transform>& transform)
{
    if (transform == nullptr || !calvex::IsInstanceOf(transform.Get(), calvex::ClassOf<RectTransform>()))
        return nullptr;
    return Ref<RectTransform>(static_cast<RectTransform*>(transform.Get()));
}

Vector3 RectEdgePoint(const Ref<RectTransform>& rect, Vector2 direction)
{
    if (rect == nullptr)
        return Vector3{0.0f, 0.0f, 0.0f};
    // A direction of almost no length is left as it is, which avoids dividing by zero and yields a
    // point at about the centre.
    if (Vector2::SqrLengthOf(direction) > std::numeric_limits<float>::epsilon())
    {
        // Scales the larger component to 1 or -1 so that the point lands on the rect's edge. For a
        // rect 100 by 40, direction (2, 1) becomes (1, 0.5) and the point lies 50 across and 10 up
        // from the centre.
        const float larger = std::max(std::fabs(direction.x), std::fabs(direction.y));
        direction = Vector2{direction.x / larger, direction.y / larger};
    }
    const Rect r = rect->get_rect();
    const Vector2 centre = r.get_center();
    return Vector3{centre.x + r.width * direction.x * 0.5f, centre.y + r.height * direction.y * 0.5f, 0.0f};
}

Ref<Selectable> Selectable::FindNeighbourInDirection(Vector3 direction)
{
    // A direction of almost no length becomes zero; then each dot product below is 0 and the
    // result is null.
    direction = Vector3::LengthOf(direction) > 1e-5f ? Vector3::NormalizedOf(direction) : Vector3::Zero();
    const Ref<Transform> own = get_transform();
    // The direction comes in world space. It is turned into this object's space to pick the edge
    // point, which TransformPoint then takes back to world space, so distances run from the edge
    // facing the move, not from the centre.
    const Vector3 local = Quaternion::RotateVector(Quaternion::Inverse(own->get_rotation()), direction);
    const Vector3 pos = own->TransformPoint(RectEdgePoint(AsRectTransform(own), Vector2{local.x, local.y}));
    Ref<Selectable> best;
    float maxScore = -std::numeric_limits<float>::infinity();
    const Ref<SelectableList>& all = get_enabledSelectables();
    for (int32_t i = 0; i < all->Count(); ++i)
    {
        const Ref<Selectable>& candidate = all->At(i);
        // Objects that cannot interact or take no part in navigation are passed over, as is this
        // one.
        if (candidate.Get() == this || candidate == nullptr || !candidate->CanInteract() ||
            candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        const Ref<Transform> t = candidate->get_transform();
        const Ref<RectTransform> rect = AsRectTransform(t);
        // A candidate without a RectTransform is measured at its origin.
        const Vector2 c = rect == nullptr ? Vector2{0.0f, 0.0f} : rect->get_rect().get_center();
        const Vector3 v = Vector3::Subtract(t->TransformPoint(Vector3{c.x, c.y, 0.0f}), pos);
        const float dot = Vector3::Dot(direction, v);
        // Drops candidates behind or exactly beside the start. It also drops one at the very same
        // point, whose length of zero would otherwise be the divisor below.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance, so near and straight ahead wins.
        // Moving along x, an offset of (2, 0) scores 2 / 4 = 0.5 and (2, 2) scores 2 / 8 = 0.25,
        // while (1, 1) also reaches 0.5.
        const float score = dot / Vector3::SqrLengthOf(v);
        // Strictly greater, so on a tie the candidate earlier in the list is kept.
        if (score > maxScore)
        {
            maxScore = score;
            best = candidate;
        }
    }
    return best;
}

Ref<Selectable> Selectable::FindNeighbourLeft()
{
    // An explicit choice is returned as it is, even when null; there is no fallback to the search.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    if (!m_Navigation.AllowsHorizontal())
        return nullptr;
    // Left is the object's own left, turned into world space. For an object rotated 90 degrees
    // about z, it points along world (0, -1).
    return FindNeighbourInDirection(
        Quaternion::RotateVector(get_transform()->get_rotation(), Vector3::NegAxisX()));
}

Ref<Selectable> Selectable::FindNeighbourRight()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if (!m_Navigation.AllowsHorizontal())
        return nullptr;
    return FindNeighbourInDirection(
        Quaternion::RotateVector(get_transform()->get_rotation(), Vector3::AxisX()));
}

Ref<Selectable> Selectable::FindNeighbourUp()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnUp;
    if (!m_Navigation.AllowsVertical())
        return nullptr;
    return FindNeighbourInDirection(
        Quaternion::RotateVector(get_transform()->get_rotation(), Vector3::AxisY()));
}

Ref<Selectable> Selectable::FindNeighbourDown()
{
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if (!m_Navigation.AllowsVertical())
        return nullptr;
    return FindNeighbourInDirection(
        Quaternion::RotateVector(get_transform()->get_rotation(), Vector3::NegAxisY()));
}

void Selectable::NavigateTo(const Ref<AxisEventRecord>& record, const Ref<Selectable>& target)
{
    // The search reads only the list of enabled objects, but an explicit neighbour may be
    // inactive. A null or inactive target leaves the selection where it is.
    if (target != nullptr && target->IsActive())
        record->set_selection(target->get_gameObject());
}

void Selectable::OnMoved(Ref<AxisEventRecord> record)
{
    switch (record->moveDirection)
    {
    case NavigationDirection::Left:
        // The neighbour methods are virtual, so a subclass can withhold one, as Scrollbar does,
        // and the move then changes nothing.
        NavigateTo(record, FindNeighbourLeft());
        break;
    case NavigationDirection::Up:
        NavigateTo(record, FindNeighbourUp());
        break;
    case NavigationDirection::Right:
        NavigateTo(record, FindNeighbourRight());
        break;
    case NavigationDirection::Down:
        NavigateTo(record, FindNeighbourDown());
        break;
    case NavigationDirection::None:
        break;
    }
}

void Selectable::OnPointerPressed(Ref<PointerEventRecord> record)
{
    if (record->pressedButton != PointerButton::Left)
        return;
    if (CanInteract() && m_Navigation.m_Mode != NavigationMode::None)
    {
        // Without an event system there is no selection to take; the pressed look still shows.
        const Ref<EventSystem> system = EventSystem::get_primary();
        if (system != nullptr)
            system->SetSelection(get_gameObject(), record);
    }
    // Set even when the object cannot interact; ApplySelectionState shows Disabled over the
    // pressed state in that case.
    pointerDown = true;
    EvaluateAndApplyState(record);
}

void Selectable::OnPointerReleased(Ref<PointerEventRecord> record)
{
    if (record->pressedButton != PointerButton::Left)
        return;
    // If OnSelected has run in the meantime, the state falls back to Highlighted, not Normal,
    // until OnDeselected.
    pointerDown = false;
    EvaluateAndApplyState(record);
}

void Selectable::OnPointerEntered(Ref<PointerEventRecord> record)
{
    pointerInside = true;
    EvaluateAndApplyState(record);
}

void Selectable::OnPointerExited(Ref<PointerEventRecord> record)
{
    pointerInside = false;
    EvaluateAndApplyState(record);
}

void Selectable::OnSelected(Ref<SystemEventRecord> record)
{
    selected = true;
    EvaluateAndApplyState(record);
}

void Selectable::OnDeselected(Ref<SystemEventRecord> record)
{
    selected = false;
    EvaluateAndApplyState(record);
}

void Selectable::Select()
{
    const Ref<EventSystem> system = EventSystem::get_primary();
    // A call made while the event system is in the middle of changing the selection is dropped, so
    // selections do not nest.
    if (system == nullptr || system->get_isSelecting())
        return;
    system->SetSelection(get_gameObject());
}

void Selectable::Awake()
{
    // An assigned graphic takes precedence. If none is found either, the field stays null and
    // tinting and sprite swaps do nothing.
    if (m_TransitionGraphic == nullptr)
        m_TransitionGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIComponentBase::OnEnable();
    get_enabledSelectables()->Add(Ref<Selectable>(this));
    // OnSelected records the flag even on an inactive object, so a selection made before enabling
    // shows from the start. The pointer is not considered until its next event.
    m_StoredState = selected ? SelectionState::Highlighted : SelectionState::Normal;
    ApplySelectionState(true);
}

void Selectable::OnDisable()
{
    const Ref<SelectableList>& all = get_enabledSelectables();
    // OnEnable adds one entry, so the first match is removed and the loop stops; going on would
    // skip the element that moves into the freed place.
    for (int32_t i = 0; i < all->Count(); ++i)
        if (all->At(i).Get() == this)
        {
            all->RemoveAt(i);
            break;
        }
    ClearStateInstantly();
    UIComponentBase::OnDisable();
}

Ref<Image> Selectable::get_targetImage()
{
    // A graphic that is not an Image gives null, and SwapSprite then leaves it alone.
    if (m_TransitionGraphic == nullptr ||
        !calvex::IsInstanceOf(m_TransitionGraphic.Get(), calvex::ClassOf<Image>()))
        return nullptr;
    return Ref<Image>(static_cast<Image*>(m_TransitionGraphic.Get()));
}

void Selectable::set_targetImage(Ref<Image> value)
{
    m_TransitionGraphic = Ref<Graphic>(value.Get());
}

void Selectable::SwapSprite(const Ref<Sprite>& sprite)
{
    const Ref<Image> image = get_targetImage();
    // A null sprite is passed on deliberately: it removes the substitute for Normal and when the
    // state is cleared.
    if (image != nullptr)
        image->set_substituteSprite(sprite);
}

void Selectable::OnDidApplyAnimationProperties()
{
    // An animation writes the fields directly, past the setters and their comparisons, so the
    // change is reported here without checking what differs.
    OnPropertyChanged();
}
} // namespace OrvelEngine::UI
