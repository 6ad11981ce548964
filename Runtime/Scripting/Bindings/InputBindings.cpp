#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
float GetAxis(ScriptingStringPtr name)
{
    return GetInputManager().GetAxis(ScriptingStringArg(name).ToUtf8().c_str());
}

int32_t GetTouchCountForScript()
{
    return static_cast<int32_t>(GetTouchCount());
}

// The record comes back by value: the caller's result address is filled.
TouchRecord GetTouchForScript(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetTouchCount())
        RaiseArgumentException("Index out of bounds.");
    TouchRecord touch;
    if (!GetTouch(static_cast<uint32_t>(index), touch))
        RaiseOrvelException("Internal error.");
    return touch;
}
} // namespace

void RegisterInputBindings()
{
    RegisterBinding("OrvelEngine.Input::GetAxis", &GetAxis);
    RegisterBinding("OrvelEngine.Input::get_touchCount", &GetTouchCountForScript);
    RegisterBinding("OrvelEngine.Input::GetTouch", &GetTouchForScript);
}
