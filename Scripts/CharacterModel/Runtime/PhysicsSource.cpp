/*
 * Holds one pendulum input, filled once by its constructor and read by the hair's update, which
 * also maintains the cached index.
 */
#include "Scripts/CharacterModel/Runtime/PhysicsSource.h"

namespace Puppet
{
void PhysicsSource::Reflect(calvex::ClassBuilder<PhysicsSource>& r)
{
    using calvex::FA::Public;
    r.Field("id", &PhysicsSource::id, Public);
    r.Field("scale", &PhysicsSource::scale, Public);
    r.Field("weight", &PhysicsSource::weight, Public);
    r.Field("kind", &PhysicsSource::kind, Public);
    r.Field("paramIndex", &PhysicsSource::paramIndex, Public);
    r.Method(".ctor", &PhysicsSource::Ctor);
}

void PhysicsSource::Ctor(int32_t newKind, const calvex::Ref<ParameterId>& newId, float newScale,
                         float newWeight)
{
    kind = newKind;
    id = newId;
    scale = newScale;
    weight = newWeight;
    // An invalid index makes the first use search the model's table for the parameter.
    paramIndex = -1;
}
} // namespace Puppet
