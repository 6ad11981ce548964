#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// Ties a key, with an optional modifier, to its object: the key's press and
// release reach the object as a pointer's would (press, release, click)
// and/or its release selects the object. Nothing happens while a text input
// has focus. A release counts only after a press seen while listening, and
// on an object with a text input the key that submitted the input does not
// select it again.
class UIKeyBinding : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIKeyBinding, OrvelEngine::MonoBehaviour);

    enum class Modifier : int32_t
    {
        Any = 0,
        Shift = 1,
        Control = 2,
        Alt = 3,
        NoModifier = 4,
    };
    enum class Action : int32_t
    {
        PressAndClick = 0,
        Select = 1,
        All = 2,
    };

    int32_t keyCode;
    Modifier modifier;
    Action action;
    bool ignoreUp;   // run-time: the key just submitted the input
    bool isInput;    // run-time: the object has a text input
    bool keyPressed; // run-time: the key went down while listening

    virtual void Start();
    virtual void OnSubmit();
    virtual bool IsModifierActive();
    virtual void Update();
    virtual void OnBindingPress(bool pressed);
    virtual void OnBindingClick();

private:
    // Makes the key the event camera's current controller touch on this object.
    void PrepareEventCamera();
};
} // namespace WidgetKit
