#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace WidgetKit
{
// Runs a callback list for each notification the event camera sends its
// object, one list per notification and state. While a list runs, current
// names the trigger; a notification reaching any trigger meanwhile is
// dropped, so callbacks that cause further notifications never nest. current
// is null again once the list ran, also when one of its callbacks failed.
// The notifications' arguments other than the states are not passed on.
class UIEventTrigger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIEventTrigger, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using List = EventDelegate::List;

    static Ref<UIEventTrigger> current;

    Ref<List> onHoverOver;
    Ref<List> onHoverOut;
    Ref<List> onPress;
    Ref<List> onRelease;
    Ref<List> onSelect;
    Ref<List> onDeselect;
    Ref<List> onClick;
    Ref<List> onDoubleClick;
    Ref<List> onDragStart;
    Ref<List> onDragEnd;
    Ref<List> onDragOver;
    Ref<List> onDragOut;
    Ref<List> onDrag;

    void Ctor();

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver(Ref<OrvelEngine::GameObject> dragged);
    void OnDragOut(Ref<OrvelEngine::GameObject> dragged);
    void OnDrag(OrvelEngine::Vector2 delta);

private:
    void Run(const Ref<List>& list);
};
} // namespace WidgetKit
