#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include <cstdint>

// An output of a pendulum: the model's parameter is set, blended by the
// weight, to scale × the quantity the kind chooses: 1 the angular velocity
// (degrees per second), anything else (0) the angle (degrees).
namespace Puppet
{
class PhysicsTarget : public calvex::MObject
{
    CALVEX_CLASS(PhysicsTarget, calvex::MObject);

public:
    static constexpr int32_t kAngle = 0;
    static constexpr int32_t kAngularVelocity = 1;

    calvex::Ref<ParameterId> id;
    float scale;
    float weight;
    int32_t kind;
    // Where the parameter last was in the model's table (−1 before the first look-up), checked
    // before use: a table may be cleared and filled again.
    int32_t paramIndex;

    void Ctor(int32_t newKind, const calvex::Ref<ParameterId>& newId, float newScale, float newWeight);
};
} // namespace Puppet
