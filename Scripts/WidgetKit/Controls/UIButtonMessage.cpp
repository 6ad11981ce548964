/*
 * Turns the interaction chosen by `trigger` into engine messages. The handlers compare the event
 * with `trigger` and call Send when they match; OnEnable and OnSelect go through OnHover, so they
 * can fire only the two hover triggers. The `started` flag keeps OnEnable quiet until Start has
 * run.
 */
#include "Scripts/WidgetKit/Controls/UIButtonMessage.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"

using calvex::Ref;

namespace WidgetKit
{
void UIButtonMessage::Reflect(calvex::ClassBuilder<UIButtonMessage>& r)
{
    using calvex::FA::Public;
    r.Field("target", &UIButtonMessage::target, Public);
    r.Field("messageName", &UIButtonMessage::messageName, Public);
    r.Field("trigger", &UIButtonMessage::trigger, Public);
    r.Field("includeChildren", &UIButtonMessage::includeChildren, Public);
    r.Field("started", &UIButtonMessage::started, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&UIButtonMessage::Start>("Start");
    r.Method<&UIButtonMessage::OnEnable>("OnEnable");
    r.Method<&UIButtonMessage::OnHover>(kHoverMessage);
    r.Method<&UIButtonMessage::OnPress>(kPressMessage);
    r.Method<&UIButtonMessage::OnSelect>(kSelectMessage);
    r.Method<&UIButtonMessage::OnClick>(kClickMessage);
    r.Method<&UIButtonMessage::OnDoubleClick>(kDoubleClickMessage);
}

void UIButtonMessage::Start()
{
    started = true;
}

void UIButtonMessage::OnEnable()
{
    // Re-enabling replays the highlight as a hover event: with HoverExit chosen, an object that is
    // not highlighted sends its message here.
    if (started)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonMessage::OnHover(bool isOver)
{
    if (get_enabled() && ((isOver && trigger == MessageTrigger::HoverEnter) ||
                          (!isOver && trigger == MessageTrigger::HoverExit)))
        Send();
}

void UIButtonMessage::OnPress(bool isPressed)
{
    if (get_enabled() && ((isPressed && trigger == MessageTrigger::Press) ||
                          (!isPressed && trigger == MessageTrigger::Release)))
        Send();
}

void UIButtonMessage::OnSelect(bool isSelected)
{
    // Losing selection counts as hover leaving under every scheme; gaining it counts as hover
    // entering only with a controller.
    if (get_enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIButtonMessage::OnClick()
{
    if (get_enabled() && trigger == MessageTrigger::Click)
        Send();
}

void UIButtonMessage::OnDoubleClick()
{
    if (get_enabled() && trigger == MessageTrigger::DoubleClick)
        Send();
}

void UIButtonMessage::Send()
{
    // A missing or empty name sends nothing and leaves the target field untouched.
    if (messageName.IsNull() || messageName->Length() == 0)
        return;
    // The fallback is stored, so later sends and the reflected field see the own object as target.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        target = get_gameObject();
    const Ref<calvex::MObject> sender(get_gameObject().Get());
    const auto options = OrvelEngine::SendMessageOptions::DontRequireReceiver;
    if (!includeChildren)
    {
        target->SendMessage(messageName, sender, options);
        return;
    }
    // The list is collected before the first send, so a receiver that changes the hierarchy does
    // not alter which objects are visited.
    OrvelEngine::ArrayOf<OrvelEngine::Transform> all =
        target->GetComponentsInChildren<OrvelEngine::Transform>();
    for (uint32_t i = 0; i < all->Length(); ++i)
        (*all)[i]->get_gameObject()->SendMessage(messageName, sender, options);
}
} // namespace WidgetKit
