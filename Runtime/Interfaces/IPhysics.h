#pragma once

// What the engine asks of the 3D physics module.
// Its operations are added by the module and its callers as they need them.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
};
