#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Controls/UIWidgetContainer.h"

#include <cstdint>

namespace WidgetKit
{
class UIWidget;

// Tints a target object (its widget, else its renderer's material, else its
// light; the own object when none is set) by interaction state: hovered,
// pressed, disabled or normal, each change a colour tween of `duration`
// seconds (an immediate change jumps to the end colour). The colours are
// found lazily on the first event or access, and looked for again while no
// colour source was found; a target without one is dropped and never tints.
// Usable here is the component's enabled flag; buttons tie it to a collider.
class UIButtonColor : public UIWidgetContainer
{
    CALVEX_CLASS(UIButtonColor, UIWidgetContainer);

    template <class T> using Ref = calvex::Ref<T>;
    using Color = OrvelEngine::Color;

    enum class ButtonState : int32_t
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    };

    Ref<OrvelEngine::GameObject> target;
    Color hoverColor;
    Color pressedColor;
    Color disabledColor;
    float duration;
    Color startColor;   // run-time: the target's colour at set-up
    Color defaultColor; // run-time: the normal state's colour
    bool initDone;
    Ref<UIWidget> widget;
    ButtonState state;

    void Ctor();

    ButtonState GetState() const { return state; }
    // Assigning the state property is a change that is not immediate.
    void set_state(ButtonState value) { SetState(value, false); }
    Color GetDefaultColor();
    // Re-applies the current state, so a hovered button keeps tweening to its
    // hover colour and shows the new default on leaving.
    void SetDefaultColor(Color color);
    void ResetDefaultColor();

    virtual bool GetUsable();
    virtual void SetUsable(bool usable);
    virtual void Init();
    virtual void OnEnable();
    virtual void OnDisable();
    virtual void OnHover(bool isOver);
    virtual void OnPress(bool isPressed);
    virtual void OnDragOver();
    virtual void OnDragOut();
    virtual void OnSelect(bool isSelected);
    virtual void SetState(ButtonState next, bool immediate);

    void Start();

protected:
    // Whether the target's colours are known, running set-up first when not.
    bool EnsureInit();
};
} // namespace WidgetKit
