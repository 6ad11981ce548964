/*
 * Registers the relay with the runtime and passes incoming notifications on to the target. Each
 * handler hands Forward its own flag, the message name it is itself registered under and its
 * argument as an object; Forward alone decides whether anything is sent. Handlers keep no state,
 * so flags and target are read afresh at each notification.
 */
#include "Scripts/WidgetKit/Controls/UIForwardEvents.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

using calvex::Ref;

namespace WidgetKit
{
void UIForwardEvents::Reflect(calvex::ClassBuilder<UIForwardEvents>& r)
{
    using calvex::FA::Public;
    r.Field("target", &UIForwardEvents::target, Public);
    r.Field("onHover", &UIForwardEvents::onHover, Public);
    r.Field("onPress", &UIForwardEvents::onPress, Public);
    r.Field("onClick", &UIForwardEvents::onClick, Public);
    r.Field("onDoubleClick", &UIForwardEvents::onDoubleClick, Public);
    r.Field("onSelect", &UIForwardEvents::onSelect, Public);
    r.Field("onDrag", &UIForwardEvents::onDrag, Public);
    r.Field("onDrop", &UIForwardEvents::onDrop, Public);
    r.Field("onExtra", &UIForwardEvents::onExtra, Public);
    r.Field("onScroll", &UIForwardEvents::onScroll, Public);
    r.Method(kHoverMessage, &UIForwardEvents::OnHover);
    r.Method(kPressMessage, &UIForwardEvents::OnPress);
    r.Method(kClickMessage, &UIForwardEvents::OnClick);
    r.Method(kDoubleClickMessage, &UIForwardEvents::OnDoubleClick);
    r.Method(kSelectMessage, &UIForwardEvents::OnSelect);
    r.Method(kDragMessage, &UIForwardEvents::OnDrag);
    r.Method(kDropMessage, &UIForwardEvents::OnDrop);
    r.Method(kForwardedExtraMessage, &UIForwardEvents::OnExtra);
    r.Method(kScrollMessage, &UIForwardEvents::OnScroll);
}

// The flag is a parameter so that this one test covers all nine handlers.
void UIForwardEvents::Forward(bool enabled, const char* message, const Ref<calvex::MObject>& argument)
{
    if (!enabled || !target)
        return;
    target->SendMessage(calvex::String::FromUtf8(message), argument,
                        OrvelEngine::SendMessageOptions::DontRequireReceiver);
}

void UIForwardEvents::OnHover(bool isOver)
{
    // SendMessage takes an object, so the bool travels boxed. False is sent too, which is how the
    // target learns that the hover ended.
    Forward(onHover, kHoverMessage, Ref<calvex::MObject>(calvex::Boxed<bool>::New(isOver).Get()));
}
void UIForwardEvents::OnPress(bool pressed)
{
    Forward(onPress, kPressMessage, Ref<calvex::MObject>(calvex::Boxed<bool>::New(pressed).Get()));
}
void UIForwardEvents::OnClick()
{
    Forward(onClick, kClickMessage);
}
void UIForwardEvents::OnDoubleClick()
{
    Forward(onDoubleClick, kDoubleClickMessage);
}
void UIForwardEvents::OnSelect(bool selected)
{
    Forward(onSelect, kSelectMessage, Ref<calvex::MObject>(calvex::Boxed<bool>::New(selected).Get()));
}
void UIForwardEvents::OnDrag(OrvelEngine::Vector2 delta)
{
    // The vector is boxed whole, so both components arrive in the single argument SendMessage
    // allows.
    Forward(onDrag, kDragMessage,
            Ref<calvex::MObject>(calvex::Boxed<OrvelEngine::Vector2>::New(delta).Get()));
}
void UIForwardEvents::OnDrop(Ref<OrvelEngine::GameObject> dropped)
{
    // A GameObject is an object already and goes without a box; a null one is passed on as a null
    // argument.
    Forward(onDrop, kDropMessage, Ref<calvex::MObject>(dropped.Get()));
}
void UIForwardEvents::OnExtra()
{
    Forward(onExtra, kForwardedExtraMessage);
}
void UIForwardEvents::OnScroll(float delta)
{
    Forward(onScroll, kScrollMessage, Ref<calvex::MObject>(calvex::Boxed<float>::New(delta).Get()));
}
} // namespace WidgetKit
