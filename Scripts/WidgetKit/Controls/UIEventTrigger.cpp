/*
 * Maps interface notifications to lists of callbacks that can be set per object. Each handler
 * picks a list, by its flag where it has one, and passes it to Run, which publishes this trigger
 * in the static current while the callbacks execute. Because current is shared by all triggers, it
 * also acts as a lock: one list runs at a time across the whole program.
 */
#include "Scripts/WidgetKit/Controls/UIEventTrigger.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"

using calvex::Ref;

namespace WidgetKit
{
// Null except while a list runs; callbacks can read it to learn which trigger called them.
Ref<UIEventTrigger> UIEventTrigger::current;

void UIEventTrigger::Reflect(calvex::ClassBuilder<UIEventTrigger>& r)
{
    using calvex::FA::Public;
    r.StaticField("current", &UIEventTrigger::current, Public);
    r.Field("onHoverOver", &UIEventTrigger::onHoverOver, Public);
    r.Field("onHoverOut", &UIEventTrigger::onHoverOut, Public);
    r.Field("onPress", &UIEventTrigger::onPress, Public);
    r.Field("onRelease", &UIEventTrigger::onRelease, Public);
    r.Field("onSelect", &UIEventTrigger::onSelect, Public);
    r.Field("onDeselect", &UIEventTrigger::onDeselect, Public);
    r.Field("onClick", &UIEventTrigger::onClick, Public);
    r.Field("onDoubleClick", &UIEventTrigger::onDoubleClick, Public);
    r.Field("onDragStart", &UIEventTrigger::onDragStart, Public);
    r.Field("onDragEnd", &UIEventTrigger::onDragEnd, Public);
    r.Field("onDragOver", &UIEventTrigger::onDragOver, Public);
    r.Field("onDragOut", &UIEventTrigger::onDragOut, Public);
    r.Field("onDrag", &UIEventTrigger::onDrag, Public);
    r.Method(".ctor", &UIEventTrigger::Ctor);
    r.Method(kHoverMessage, &UIEventTrigger::OnHover);
    r.Method(kPressMessage, &UIEventTrigger::OnPress);
    r.Method(kSelectMessage, &UIEventTrigger::OnSelect);
    r.Method(kClickMessage, &UIEventTrigger::OnClick);
    r.Method(kDoubleClickMessage, &UIEventTrigger::OnDoubleClick);
    r.Method(kDragStartMessage, &UIEventTrigger::OnDragStart);
    r.Method(kDragEndMessage, &UIEventTrigger::OnDragEnd);
    r.Method(kDragOverMessage, &UIEventTrigger::OnDragOver);
    r.Method(kDragOutMessage, &UIEventTrigger::OnDragOut);
    r.Method(kDragMessage, &UIEventTrigger::OnDrag);
}

void UIEventTrigger::Ctor()
{
    // Gives every event its own empty list, so callbacks can be added without creating a list
    // first. A new event needs an entry here as well as in Reflect.
    for (Ref<List>* list : {&onHoverOver, &onHoverOut, &onPress, &onRelease, &onSelect, &onDeselect, &onClick,
                            &onDoubleClick, &onDragStart, &onDragEnd, &onDragOver, &onDragOut, &onDrag})
        *list = List::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

// Events raised by a callback while a list is running are dropped, not queued, even if they belong
// to another trigger. If an onClick callback causes a deselect elsewhere, that trigger's
// onDeselect callbacks do not run. This also stops callbacks from re-entering themselves
// endlessly.
void UIEventTrigger::Run(const Ref<List>& list)
{
    if (!current.IsNull())
        return;
    current = Ref<UIEventTrigger>(this);
    // Execute logs a failing callback and runs the rest, so current is always reset here.
    EventDelegate::Execute(list);
    current = Ref<UIEventTrigger>();
}

void UIEventTrigger::OnHover(bool isOver)
{
    // One notification serves both directions, so exactly one of the two lists is chosen per call;
    // press and select work the same way.
    Run(isOver ? onHoverOver : onHoverOut);
}
void UIEventTrigger::OnPress(bool pressed)
{
    Run(pressed ? onPress : onRelease);
}
void UIEventTrigger::OnSelect(bool selected)
{
    Run(selected ? onSelect : onDeselect);
}
void UIEventTrigger::OnClick()
{
    Run(onClick);
}
void UIEventTrigger::OnDoubleClick()
{
    Run(onDoubleClick);
}
void UIEventTrigger::OnDragStart()
{
    Run(onDragStart);
}
void UIEventTrigger::OnDragEnd()
{
    Run(onDragEnd);
}
// The other object is not passed on, and neither are the drag's movement values in OnDrag;
// callbacks get only current from this class.
void UIEventTrigger::OnDragOver(Ref<OrvelEngine::GameObject>)
{
    Run(onDragOver);
}
void UIEventTrigger::OnDragOut(Ref<OrvelEngine::GameObject>)
{
    Run(onDragOut);
}
void UIEventTrigger::OnDrag(OrvelEngine::Vector2)
{
    Run(onDrag);
}
} // namespace WidgetKit
