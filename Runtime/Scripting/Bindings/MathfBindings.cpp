/*
 * Exposes the engine's GammaToLinearSpace to scripts directly, with no wrapper or argument check
 * between them.
 */
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

void RegisterMathfBindings()
{
    RegisterBinding("OrvelEngine.Mathf::GammaToLinearSpace", &GammaToLinearSpace);
}
