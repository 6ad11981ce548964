#pragma once

// What networking asks of the animation module: the animation states it replicates.
// Its operations are added by the module and its callers as they need them.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
};
