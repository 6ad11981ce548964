#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The player quits after the current frame's loop.
void Quit()
{
    GetInputManager().SetShouldQuit(true);
}
} // namespace

void RegisterApplicationBindings()
{
    RegisterBinding("OrvelEngine.Application::Quit", &Quit);
}
