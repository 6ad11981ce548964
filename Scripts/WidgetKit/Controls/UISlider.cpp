/*
 * Turns presses, drags and arrow keys into values of the progress bar it derives from. OnStart
 * attaches the handlers to the background, or to the slider's own object, and to a separate thumb
 * if there is one. Pointer events go through TakesPointer and PointerValue before they reach
 * SetValue; the background jumps to the pointer, while the thumb keeps the distance at which it
 * was grabbed. A release on either ends in FinishDrag. Upgrade carries values stored in the legacy
 * fields over to the base's fields.
 */
#include "Scripts/WidgetKit/Controls/UISlider.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIEventListener.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

namespace WidgetKit
{
namespace
{
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
constexpr int32_t kRightArrow = 275;
constexpr int32_t kLeftArrow = 276;
// Marks legacyDirection as already converted. Of the other values, 0 means horizontal and the rest
// are treated as vertical.
constexpr int32_t kUpgraded = 2;

bool HasCollider(const calvex::Ref<OrvelEngine::GameObject>& object)
{
    return object->GetComponent<OrvelEngine::Collider>() || object->GetComponent<OrvelEngine::Collider2D>();
}

template <auto Press, auto Drag>
void Listen(UISlider* slider, const calvex::Ref<OrvelEngine::GameObject>& object)
{
    calvex::Ref<UIEventListener> listener = UIEventListener::Get(object);
    using State = UIEventListener::StateEvent;
    using Vector = UIEventListener::VectorEvent;
    // Combining with the present list keeps handlers that others have added to the same object; a
    // plain assignment would drop them.
    listener->onPress = State::Combine(State::FromList(listener->onPress), State::Bind<Press>(slider)).List();
    listener->onDrag = Vector::Combine(Vector::FromList(listener->onDrag), Vector::Bind<Drag>(slider)).List();
}
} // namespace

void UISlider::Reflect(calvex::ClassBuilder<UISlider>& r)
{
    // Private, but kept in scenes: the attribute has them stored.
    const uint16_t stored = calvex::FA::Private;
    // The strings are the stored names and differ from the member names, so a member can be
    // renamed but its string must stay.
    r.Field("foreground", &UISlider::legacyForeground, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("rawValue", &UISlider::legacyRawValue, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("direction", &UISlider::legacyDirection, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mInverted", &UISlider::legacyInverted, stored).Attr<OrvelEngine::SerializeField>();
    r.Method(".ctor", &UISlider::Ctor);
    r.Method("OnBackgroundPress", &UISlider::OnBackgroundPress);
    r.Method("OnBackgroundDrag", &UISlider::OnBackgroundDrag);
    r.Method("OnThumbPress", &UISlider::OnThumbPress);
    r.Method("OnThumbDrag", &UISlider::OnThumbDrag);
    r.Method<&UISlider::OnKey>("OnKey");
}

void UISlider::Ctor()
{
    UIProgressBar::Ctor();
    legacyRawValue = 1.0f;
    // A new slider starts as converted, so Upgrade acts only when stored data has put another
    // direction here.
    legacyDirection = kUpgraded;
    legacyInverted = false;
}

void UISlider::Upgrade()
{
    if (legacyDirection == kUpgraded)
        return;
    rawValue = legacyRawValue;
    if (legacyForeground)
        foregroundWidget = legacyForeground->GetComponent<UIWidget>();
    if (legacyDirection == 0)
        fillDirection = legacyInverted ? FillDirection::RightToLeft : FillDirection::LeftToRight;
    else
        fillDirection = legacyInverted ? FillDirection::TopToBottom : FillDirection::BottomToTop;
    // Set last, so that a second call returns early and does not overwrite newer values with the
    // legacy ones.
    legacyDirection = kUpgraded;
}

void UISlider::OnStart()
{
    // A background without a collider cannot be hit by the pointer, so the slider's own object is
    // used instead.
    GameObjectRef track = backgroundWidget && HasCollider(backgroundWidget->get_gameObject())
                              ? backgroundWidget->get_gameObject()
                              : get_gameObject();
    Listen<&UISlider::OnBackgroundPress, &UISlider::OnBackgroundDrag>(this, track);
    // A thumb that is the foreground's own transform gets no thumb handlers.
    if (thumb && HasCollider(thumb->get_gameObject()) &&
        (!foregroundWidget || thumb.Get() != foregroundWidget->get_transform().Get()))
        ListenToThumb(thumb->get_gameObject());
}

void UISlider::ListenToThumb(const GameObjectRef& object)
{
    Listen<&UISlider::OnThumbPress, &UISlider::OnThumbDrag>(this, object);
}

// Each pointer handler calls this before PointerValue, as it also records the camera of the
// current event.
bool UISlider::TakesPointer()
{
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        return false;
    cachedCamera = UICamera::currentCamera;
    return true;
}

float UISlider::PointerValue()
{
    return ScreenToValue(UICamera::lastEventPosition);
}

void UISlider::FinishDrag()
{
    DragFinished::FromList(onDragFinished)();
}

void UISlider::OnBackgroundPress(GameObjectRef, bool pressed)
{
    if (!TakesPointer())
        return;
    // Runs on release as well, so the final pointer position is applied before the drag is
    // reported as finished.
    SetValue(PointerValue());
    if (!pressed)
        FinishDrag();
}

void UISlider::OnBackgroundDrag(GameObjectRef, Vector2)
{
    if (TakesPointer())
        SetValue(PointerValue());
}

void UISlider::OnThumbPress(GameObjectRef, bool pressed)
{
    if (!TakesPointer())
        return;
    // Pressing the thumb does not change the value. At value 0.5 with the pointer at 0.47 the
    // offset is 0.03, so dragging to 0.60 gives 0.63 and the thumb does not jump under the
    // pointer.
    if (pressed)
        dragOffset = foregroundWidget ? GetValue() - PointerValue() : 0.0f;
    else
        FinishDrag();
}

void UISlider::OnThumbDrag(GameObjectRef, Vector2)
{
    if (TakesPointer())
        SetValue(dragOffset + PointerValue());
}

void UISlider::OnKey(int32_t key)
{
    if (!get_enabled())
        return;
    // Five steps have four gaps, so a key press moves by 0.25. With one step or none the division
    // is avoided and a press moves by an eighth.
    const float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.125f;
    // Here up means the key that raises the value, which depends on the fill direction: for
    // TopToBottom it is the down arrow.
    int32_t up = kRightArrow, down = kLeftArrow;
    switch (fillDirection)
    {
    case FillDirection::LeftToRight:
        break;
    case FillDirection::RightToLeft:
        up = kLeftArrow, down = kRightArrow;
        break;
    case FillDirection::BottomToTop:
        up = kUpArrow, down = kDownArrow;
        break;
    case FillDirection::TopToBottom:
        up = kDownArrow, down = kUpArrow;
        break;
    }
    if (key == up)
        SetValue(rawValue + step);
    else if (key == down)
        SetValue(rawValue - step);
}
} // namespace WidgetKit
