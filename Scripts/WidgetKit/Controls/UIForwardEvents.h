#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Re-sends the notifications its flags select, by name and with the
// argument received, to another object (which need not handle them); the
// forwarding object is not notified again. No target: nothing is sent.
class UIForwardEvents : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIForwardEvents, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    Ref<OrvelEngine::GameObject> target;
    bool onHover;
    bool onPress;
    bool onClick;
    bool onDoubleClick;
    bool onSelect;
    bool onDrag;
    bool onDrop;
    bool onExtra;
    bool onScroll;

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(OrvelEngine::Vector2 delta);
    void OnDrop(Ref<OrvelEngine::GameObject> dropped);
    void OnExtra();
    void OnScroll(float delta);

private:
    void Forward(bool enabled, const char* message, const Ref<calvex::MObject>& argument = {});
};
} // namespace WidgetKit
