/*
 * Holds one pendulum output, filled once by its constructor and read when the hair writes its
 * results into the model.
 */
#include "Scripts/CharacterModel/Runtime/PhysicsTarget.h"

namespace Puppet
{
void PhysicsTarget::Reflect(calvex::ClassBuilder<PhysicsTarget>& r)
{
    using calvex::FA::Public;
    r.Field("id", &PhysicsTarget::id, Public);
    r.Field("scale", &PhysicsTarget::scale, Public);
    r.Field("weight", &PhysicsTarget::weight, Public);
    r.Field("kind", &PhysicsTarget::kind, Public);
    r.Field("paramIndex", &PhysicsTarget::paramIndex, Public);
    r.Method(".ctor", &PhysicsTarget::Ctor);
}

void PhysicsTarget::Ctor(int32_t newKind, const calvex::Ref<ParameterId>& newId, float newScale,
                         float newWeight)
{
    kind = newKind;
    id = newId;
    scale = newScale;
    weight = newWeight;
    // Fails the range test of the first use, which then looks the parameter up.
    paramIndex = -1;
}
} // namespace Puppet
