/*
 * Registers the per-model values of a drawable and prepares a new state for its owner.
 * Drawable::InterpolateOrderAndOpacity then writes the draw order, opacity and outside flag into
 * it.
 */
#include "Scripts/CharacterModel/Runtime/DrawableState.h"

#include "Scripts/CharacterModel/Runtime/Drawable.h"

namespace Puppet
{
void DrawableState::Reflect(calvex::ClassBuilder<DrawableState>& r)
{
    using calvex::FA::Public;
    r.Field("drawable", &DrawableState::drawable, Public);
    r.Field("partIndex", &DrawableState::partIndex, Public);
    r.Field("drawOrder", &DrawableState::drawOrder, Public);
    r.Field("opacity", &DrawableState::opacity, Public);
    r.Field("outside", &DrawableState::outside, Public);
    r.Field("partOpacity", &DrawableState::partOpacity, Public);
    r.Field("available", &DrawableState::available, Public);
    r.Field("deformerOpacity", &DrawableState::deformerOpacity, Public);
    r.Field("clipContext", &DrawableState::clipContext, Public);
    r.Method(".ctor", &DrawableState::Ctor);
    r.Method("IsOutside", &DrawableState::IsOutside);
    r.Method("IsAvailable", &DrawableState::IsAvailable);
}

void DrawableState::Ctor(const calvex::Ref<Drawable>& owner)
{
    drawable = owner;
    // Must exist before the first use of the state: IsOutside and IsAvailable read element 0
    // without a null test, and Drawable clears that element before handing the array to the key
    // grid.
    outside = calvex::Array<bool>::New(1);
    available = true;
    deformerOpacity = 1.0f;
}
} // namespace Puppet
