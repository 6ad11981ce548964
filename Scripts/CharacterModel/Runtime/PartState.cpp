/*
 * Registers the opacity record of a model part and sets up its starting state.
 */
#include "Scripts/CharacterModel/Runtime/PartState.h"

#include "Scripts/CharacterModel/Runtime/PuppetPart.h"

namespace Puppet
{
void PartState::Reflect(calvex::ClassBuilder<PartState>& r)
{
    using calvex::FA::Public;
    r.Field("opacity", &PartState::opacity, Public);
    r.Field("part", &PartState::part, Public);
    r.Method(".ctor", &PartState::Ctor);
    r.Method("get_Opacity", &PartState::get_Opacity);
    r.Method("set_Opacity", &PartState::set_Opacity);
}

void PartState::Ctor(const calvex::Ref<PuppetPart>& owner)
{
    // A new state starts fully transparent; the opacity has to be set before the part can show
    // through it.
    opacity = 0.0f;
    part = owner;
}
} // namespace Puppet
