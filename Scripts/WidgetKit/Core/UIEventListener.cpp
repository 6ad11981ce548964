/*
 * Forwards notifications that arrive by name to delegates that other code has stored on the
 * component. Reflect binds the message-name constants to the handlers, and each handler wraps its
 * field's list in a typed delegate and calls it at once. Nothing is kept between messages: the
 * fields are read anew for each one, so a callback set or removed counts from the next message on.
 */
#include "Scripts/WidgetKit/Core/UIEventListener.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace WidgetKit
{
// The constant and the handler on a line belong together: binding a constant to another handler
// would send that notification to the wrong field.
void UIEventListener::Reflect(calvex::ClassBuilder<UIEventListener>& r)
{
    using calvex::FA::Public;
    r.Field("parameter", &UIEventListener::parameter, Public);
    r.Field("onSubmit", &UIEventListener::onSubmit, Public);
    r.Field("onClick", &UIEventListener::onClick, Public);
    r.Field("onDoubleClick", &UIEventListener::onDoubleClick, Public);
    r.Field("onHover", &UIEventListener::onHover, Public);
    r.Field("onPress", &UIEventListener::onPress, Public);
    r.Field("onSelect", &UIEventListener::onSelect, Public);
    r.Field("onScroll", &UIEventListener::onScroll, Public);
    r.Field("onDragStart", &UIEventListener::onDragStart, Public);
    r.Field("onDrag", &UIEventListener::onDrag, Public);
    r.Field("onDragOver", &UIEventListener::onDragOver, Public);
    r.Field("onDragOut", &UIEventListener::onDragOut, Public);
    r.Field("onDragEnd", &UIEventListener::onDragEnd, Public);
    r.Field("onDrop", &UIEventListener::onDrop, Public);
    r.Field("onKey", &UIEventListener::onKey, Public);
    r.Field("onTooltip", &UIEventListener::onTooltip, Public);
    r.Method("Get", &UIEventListener::Get);
    // Named as the event camera sends them (the submit message is the controls').
    r.Method(kSubmitMessage, &UIEventListener::OnSubmit);
    r.Method(kClickMessage, &UIEventListener::OnClick);
    r.Method(kDoubleClickMessage, &UIEventListener::OnDoubleClick);
    r.Method(kHoverMessage, &UIEventListener::OnHover);
    r.Method(kPressMessage, &UIEventListener::OnPress);
    r.Method(kSelectMessage, &UIEventListener::OnSelect);
    r.Method(kScrollMessage, &UIEventListener::OnScroll);
    r.Method(kDragStartMessage, &UIEventListener::OnDragStart);
    r.Method(kDragMessage, &UIEventListener::OnDrag);
    r.Method(kDragOverMessage, &UIEventListener::OnDragOver);
    r.Method(kDragOutMessage, &UIEventListener::OnDragOut);
    r.Method(kDragEndMessage, &UIEventListener::OnDragEnd);
    r.Method(kDropMessage, &UIEventListener::OnDrop);
    r.Method(kKeyMessage, &UIEventListener::OnKey);
    r.Method(kTooltipMessage, &UIEventListener::OnTooltip);
}

Ref<UIEventListener> UIEventListener::Get(const GameObjectRef& object)
{
    return WidgetTools::GetOrAddComponent<UIEventListener>(object);
}

// The fields are plain delegate lists without a signature, so the event type named in a handler is
// what fixes the arguments. Code that fills the field has to combine delegates of that same type.
void UIEventListener::OnSubmit()
{
    ObjectEvent::FromList(onSubmit)(get_gameObject());
}
void UIEventListener::OnClick()
{
    ObjectEvent::FromList(onClick)(get_gameObject());
}
void UIEventListener::OnDoubleClick()
{
    ObjectEvent::FromList(onDoubleClick)(get_gameObject());
}
// One field serves both changes of state, so a callback has to read the flag: true when the hover
// begins, false when it ends.
void UIEventListener::OnHover(bool isOver)
{
    StateEvent::FromList(onHover)(get_gameObject(), isOver);
}
void UIEventListener::OnPress(bool isPressed)
{
    StateEvent::FromList(onPress)(get_gameObject(), isPressed);
}
void UIEventListener::OnSelect(bool selected)
{
    StateEvent::FromList(onSelect)(get_gameObject(), selected);
}
void UIEventListener::OnScroll(float delta)
{
    FloatEvent::FromList(onScroll)(get_gameObject(), delta);
}
void UIEventListener::OnDragStart()
{
    ObjectEvent::FromList(onDragStart)(get_gameObject());
}
void UIEventListener::OnDrag(OrvelEngine::Vector2 delta)
{
    VectorEvent::FromList(onDrag)(get_gameObject(), delta);
}
// The parameter stays in the signature although it is unused, because the message carries an
// argument. Callbacks that need the other object get it from onDrop.
void UIEventListener::OnDragOver(GameObjectRef)
{
    ObjectEvent::FromList(onDragOver)(get_gameObject());
}
void UIEventListener::OnDragOut(GameObjectRef)
{
    ObjectEvent::FromList(onDragOut)(get_gameObject());
}
void UIEventListener::OnDragEnd()
{
    ObjectEvent::FromList(onDragEnd)(get_gameObject());
}
void UIEventListener::OnDrop(GameObjectRef dropped)
{
    // The listener's own object comes first and the dropped one second. Both have the same type,
    // so swapping them would still compile.
    ObjectPairEvent::FromList(onDrop)(get_gameObject(), dropped);
}
void UIEventListener::OnKey(int32_t key)
{
    KeyEvent::FromList(onKey)(get_gameObject(), key);
}
void UIEventListener::OnTooltip(bool show)
{
    StateEvent::FromList(onTooltip)(get_gameObject(), show);
}
} // namespace WidgetKit
