#include "Scripts/WidgetKit/Core/UIEventListener.h"

#include "Scripts/WidgetKit/Core/WidgetTools.h"

using calvex::Ref;

namespace WidgetKit
{
void UIEventListener::Reflect(calvex::ClassBuilder<UIEventListener>& r)
{
    using calvex::FA::Public;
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
    r.Method("OnSubmit", &UIEventListener::OnSubmit);
    r.Method("OnClick", &UIEventListener::OnClick);
    r.Method("OnDoubleClick", &UIEventListener::OnDoubleClick);
    r.Method("OnHover", &UIEventListener::OnHover);
    r.Method("OnPress", &UIEventListener::OnPress);
    r.Method("OnSelect", &UIEventListener::OnSelect);
    r.Method("OnScroll", &UIEventListener::OnScroll);
    r.Method("OnDragStart", &UIEventListener::OnDragStart);
    r.Method("OnDrag", &UIEventListener::OnDrag);
    r.Method("OnDragOver", &UIEventListener::OnDragOver);
    r.Method("OnDragOut", &UIEventListener::OnDragOut);
    r.Method("OnDragEnd", &UIEventListener::OnDragEnd);
    r.Method("OnDrop", &UIEventListener::OnDrop);
    r.Method("OnKey", &UIEventListener::OnKey);
    r.Method("OnTooltip", &UIEventListener::OnTooltip);
}

Ref<UIEventListener> UIEventListener::Get(const GameObjectRef& object)
{
    return WidgetTools::GetOrAddComponent<UIEventListener>(object);
}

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
