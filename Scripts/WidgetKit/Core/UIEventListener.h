#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// Turns the event camera's notifications to its object into callbacks, so
// code reacts to a touch without a component of its own: one message handler
// per notification, named like it, calls the matching field with the
// listener's object first and the notification's argument after it (none for
// drag over and drag out, which drop theirs). An empty field does nothing;
// callbacks combined on one field run in the order they were combined.
class UIEventListener : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIEventListener, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using GameObjectRef = Ref<OrvelEngine::GameObject>;
    using ObjectEvent = calvex::Delegate<void(GameObjectRef)>;
    using StateEvent = calvex::Delegate<void(GameObjectRef, bool)>;
    using FloatEvent = calvex::Delegate<void(GameObjectRef, float)>;
    using VectorEvent = calvex::Delegate<void(GameObjectRef, OrvelEngine::Vector2)>;
    using ObjectPairEvent = calvex::Delegate<void(GameObjectRef, GameObjectRef)>;
    // The key code is the engine's (an int).
    using KeyEvent = calvex::Delegate<void(GameObjectRef, int32_t)>;

    // Whatever the code that set the callbacks wants to find again in them (a popup item's text).
    Ref<calvex::MObject> parameter;
    // The callbacks, as delegate lists (null when empty).
    Ref<calvex::DelegateList> onSubmit;
    Ref<calvex::DelegateList> onClick;
    Ref<calvex::DelegateList> onDoubleClick;
    Ref<calvex::DelegateList> onHover;
    Ref<calvex::DelegateList> onPress;
    Ref<calvex::DelegateList> onSelect;
    Ref<calvex::DelegateList> onScroll;
    Ref<calvex::DelegateList> onDragStart;
    Ref<calvex::DelegateList> onDrag;
    Ref<calvex::DelegateList> onDragOver;
    Ref<calvex::DelegateList> onDragOut;
    Ref<calvex::DelegateList> onDragEnd;
    Ref<calvex::DelegateList> onDrop;
    Ref<calvex::DelegateList> onKey;
    Ref<calvex::DelegateList> onTooltip;

    // The object's listener, added when it has none.
    static Ref<UIEventListener> Get(const GameObjectRef& object);

    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(OrvelEngine::Vector2 delta);
    void OnDragOver(GameObjectRef dragged);
    void OnDragOut(GameObjectRef dragged);
    void OnDragEnd();
    void OnDrop(GameObjectRef dropped);
    void OnKey(int32_t key);
    void OnTooltip(bool show);
};
} // namespace WidgetKit
