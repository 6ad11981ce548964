/*
 * Lets scripts read and write a light's colour. Both calls resolve the managed object to its
 * native Light through GetNativeObjectOrThrow, then copy the four channels one by one between the
 * native and script colour types, which are passed by address.
 */
#include "Runtime/Lighting/Light.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
void GetColor(ScriptingObjectPtr self, OrvelEngine::Color* out)
{
    const ColorRGBAf color = GetNativeObjectOrThrow<Light>(self)->GetColor();
    *out = OrvelEngine::Color{color.r, color.g, color.b, color.a};
}

void SetColor(ScriptingObjectPtr self, OrvelEngine::Color* value)
{
    GetNativeObjectOrThrow<Light>(self)->SetColor(ColorRGBAf(value->r, value->g, value->b, value->a));
}
} // namespace

void RegisterLightBindings()
{
    RegisterBinding("OrvelEngine.Light::INTERNAL_get_color", &GetColor);
    RegisterBinding("OrvelEngine.Light::INTERNAL_set_color", &SetColor);
}
