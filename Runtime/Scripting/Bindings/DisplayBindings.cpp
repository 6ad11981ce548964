#include "Runtime/Platform/iOS/DisplayList.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstdint>

namespace
{
// The system size is the rendering size: both are the display's surface.
void GetDisplayExtent(intptr_t handle, int32_t* width, int32_t* height)
{
    GetDisplaySurfaceSize(handle, width, height);
}
} // namespace

void RegisterDisplayBindings()
{
    RegisterBinding("OrvelEngine.Display::GetRenderingExtImpl", &GetDisplayExtent);
    RegisterBinding("OrvelEngine.Display::GetSystemExtImpl", &GetDisplayExtent);
}
