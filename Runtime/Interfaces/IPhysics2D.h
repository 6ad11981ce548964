#pragma once

// What the engine asks of the 2D physics module.
// Its operations are added by the module and its callers as they need them.
class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
};
