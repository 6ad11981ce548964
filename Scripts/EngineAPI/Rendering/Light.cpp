/*
 * Exposes a light's colour as a reflected property whose getter and setter each make one engine
 * call.
 */
#include "Scripts/EngineAPI/Rendering/Light.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

namespace OrvelEngine
{
namespace
{
InternalCall<void(calvex::MObject*, Color*)> s_GetColor{
    "OrvelEngine.Light::INTERNAL_get_color(OrvelEngine.Color&)"};
InternalCall<void(calvex::MObject*, Color*)> s_SetColor{
    "OrvelEngine.Light::INTERNAL_set_color(OrvelEngine.Color&)"};
} // namespace

void Light::Reflect(calvex::ClassBuilder<Light>& r)
{
    r.Property("color", &Light::get_color, &Light::set_color);
}

Color Light::get_color()
{
    Color color{};
    // The engine returns the colour by writing through this pointer, so the local must exist
    // before the call.
    s_GetColor(this, &color);
    return color;
}

void Light::set_color(Color color)
{
    s_SetColor(this, &color);
}
} // namespace OrvelEngine
