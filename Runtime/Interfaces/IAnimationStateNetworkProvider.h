#pragma once

#include <cstdint>

class Animation;

// One legacy animation state as networking exchanges it, 12 bytes in state-list order: the enabled flag
// (only its lowest bit is read), the weight and the time in seconds narrowed to a float.
struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    uint8_t unused[3];
    float weight;
    float time;
};
static_assert(sizeof(AnimationStateNetworkRecord) == 12, "records are exchanged as 12 bytes");

// What networking asks of the animation module: the animation states it replicates. Every call builds
// the component's states first; writes and reads stop at the state count, whatever count is passed.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int32_t GetStateCount(Animation& /*animation*/) { return 0; }
    virtual void WriteStates(Animation& /*animation*/, AnimationStateNetworkRecord* /*records*/,
                             int32_t /*count*/)
    {
    }
    virtual void ReadStates(Animation& /*animation*/, const AnimationStateNetworkRecord* /*records*/,
                            int32_t /*count*/)
    {
    }
};
