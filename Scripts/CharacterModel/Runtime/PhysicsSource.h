#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

#include <cstdint>

// An input of a pendulum: scale × the model's value of the parameter drives,
// by its weight, one quantity of the pendulum chosen by the kind: 1 the
// suspension point's y, 2 the angle offset, anything else (0) its x.
namespace Puppet
{
class PhysicsSource : public calvex::MObject
{
    CALVEX_CLASS(PhysicsSource, calvex::MObject);

public:
    static constexpr int32_t kX = 0;
    static constexpr int32_t kY = 1;
    static constexpr int32_t kAngle = 2;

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
