/*
 * Answers the scripts' input queries from the input manager, the touch tracker and the device's
 * accelerometer. Key and mouse-button calls check their argument first and raise an argument
 * exception when it is out of range, so the input manager sees only valid key codes from them.
 * Mouse buttons have no state of their own here: they are mapped into the key-code range and read
 * as keys. Strings are converted to UTF-8 on the way in, and vectors are copied between native and
 * script types.
 */
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// Highest key code accepted; valid codes run from 1 to this one. The mouse buttons lie inside that
// range, from 323 for button 0 to 329 for button 6.
constexpr int32_t kLastKeyCode = 569;
constexpr int32_t kFirstMouseButtonKey = 323;
constexpr int32_t kLastMouseButton = 6;

// Key code 0 names no key and reads false; the rest of the check raises
// before any state is read.
bool IsKeyToRead(int32_t key)
{
    if (key == 0)
        return false;
    // One unsigned comparison covers both ends of the range. Key 569 gives 568, which passes; key
    // 570 gives 569, which raises; key -1 wraps to 4294967294, which raises too.
    if (static_cast<uint32_t>(key) - 1u > static_cast<uint32_t>(kLastKeyCode - 1))
        RaiseArgumentException("Invalid KeyCode enum.");
    return true;
}

int32_t MouseButtonKey(int32_t button)
{
    // The cast turns a negative button into a large number, so -1 becomes 4294967295 and fails the
    // same test as 7 does.
    if (static_cast<uint32_t>(button) > static_cast<uint32_t>(kLastMouseButton))
        RaiseArgumentException("Invalid mouse button index.");
    return kFirstMouseButtonKey + button;
}

bool GetKeyInt(int32_t key)
{
    // The && stops at key 0, so the input manager is not asked about it. The down and up variants
    // work the same way.
    return IsKeyToRead(key) && GetInputManager().GetKey(key);
}

bool GetKeyDownInt(int32_t key)
{
    return IsKeyToRead(key) && GetInputManager().GetKeyDown(key);
}

bool GetKeyUpInt(int32_t key)
{
    return IsKeyToRead(key) && GetInputManager().GetKeyUp(key);
}

float GetAxis(ScriptingStringPtr name)
{
    // The converted string is a temporary that lives until the end of this full expression, so the
    // pointer is good for the duration of the call and must not be kept beyond it. The other calls
    // that take a name rely on the same lifetime.
    return GetInputManager().GetAxis(ScriptingStringArg(name).ToUtf8().c_str());
}

float GetAxisRaw(ScriptingStringPtr name)
{
    return GetInputManager().GetAxisRaw(ScriptingStringArg(name).ToUtf8().c_str());
}

bool GetButtonDown(ScriptingStringPtr name)
{
    return GetInputManager().GetButtonDown(ScriptingStringArg(name).ToUtf8().c_str());
}

bool GetMouseButton(int32_t button)
{
    // MouseButtonKey yields a code between 323 and 329 or raises, so the key check is not needed
    // on this path.
    return GetInputManager().GetKey(MouseButtonKey(button));
}

bool GetMouseButtonDown(int32_t button)
{
    return GetInputManager().GetKeyDown(MouseButtonKey(button));
}

bool GetMouseButtonUp(int32_t button)
{
    return GetInputManager().GetKeyUp(MouseButtonKey(button));
}

void GetMousePosition(OrvelEngine::Vector3* out)
{
    // The native position has two components; the script's vector gets 0 for z.
    const Vector2f& position = GetInputManager().GetMousePosition();
    *out = OrvelEngine::Vector3{position.x, position.y, 0.0f};
}

void GetMouseScrollDelta(OrvelEngine::Vector2* out)
{
    const Vector2f& delta = GetInputManager().GetScrollDelta();
    *out = OrvelEngine::Vector2{delta.x, delta.y};
}

bool GetMousePresent()
{
    return IsMousePresent();
}

ScriptingStringPtr GetInputString()
{
    return NewScriptingString(GetInputManager().GetInputString().c_str());
}

void GetAccelerationForScript(OrvelEngine::Vector3* out)
{
    const Acceleration sample = GetAcceleration();
    *out = OrvelEngine::Vector3{sample.x, sample.y, sample.z};
}

int32_t GetTouchCountForScript()
{
    return static_cast<int32_t>(GetTouchCount());
}

// The record comes back by value: the caller's result address is filled.
TouchRecord GetTouchForScript(int32_t index)
{
    // With two touches, indexes 0 and 1 pass, while 2 and -1 raise.
    if (index < 0 || static_cast<uint32_t>(index) >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    TouchRecord touch;
    // The lookup can report failure even after the range test. Raising here keeps an unfilled
    // record from being returned to the script.
    if (!GetTouch(static_cast<uint32_t>(index), touch))
        RaiseOrvelException("Internal error.");
    return touch;
}

void SetIMECompositionMode(int32_t mode)
{
    GetInputManager().SetCompositionMode(mode);
}

ScriptingStringPtr GetCompositionString()
{
    return NewScriptingString(GetInputManager().GetCompositionString().c_str());
}

void SetCompositionCursorPos(OrvelEngine::Vector2* position)
{
    GetInputManager().SetCompositionCursorPosition(Vector2f(position->x, position->y));
}
} // namespace

void RegisterInputBindings()
{
    // Each name has to match a row of the internal-call table up to its parameter list, or an
    // addition; otherwise the start-up check reports it. The INTERNAL_ forms pass their vectors by
    // address.
    RegisterBinding("OrvelEngine.Input::GetKeyInt", &GetKeyInt);
    RegisterBinding("OrvelEngine.Input::GetKeyDownInt", &GetKeyDownInt);
    RegisterBinding("OrvelEngine.Input::GetKeyUpInt", &GetKeyUpInt);
    RegisterBinding("OrvelEngine.Input::GetAxis", &GetAxis);
    RegisterBinding("OrvelEngine.Input::GetAxisRaw", &GetAxisRaw);
    RegisterBinding("OrvelEngine.Input::GetButtonDown", &GetButtonDown);
    RegisterBinding("OrvelEngine.Input::GetMouseButton", &GetMouseButton);
    RegisterBinding("OrvelEngine.Input::GetMouseButtonDown", &GetMouseButtonDown);
    RegisterBinding("OrvelEngine.Input::GetMouseButtonUp", &GetMouseButtonUp);
    RegisterBinding("OrvelEngine.Input::INTERNAL_get_mousePosition", &GetMousePosition);
    RegisterBinding("OrvelEngine.Input::INTERNAL_get_mouseScrollDelta", &GetMouseScrollDelta);
    RegisterBinding("OrvelEngine.Input::get_mousePresent", &GetMousePresent);
    RegisterBinding("OrvelEngine.Input::get_inputString", &GetInputString);
    RegisterBinding("OrvelEngine.Input::INTERNAL_get_acceleration", &GetAccelerationForScript);
    RegisterBinding("OrvelEngine.Input::get_touchCount", &GetTouchCountForScript);
    RegisterBinding("OrvelEngine.Input::GetTouch", &GetTouchForScript);
    RegisterBinding("OrvelEngine.Input::set_imeCompositionMode", &SetIMECompositionMode);
    RegisterBinding("OrvelEngine.Input::get_compositionString", &GetCompositionString);
    RegisterBinding("OrvelEngine.Input::INTERNAL_set_compositionCursorPos", &SetCompositionCursorPos);
}
