#pragma once

// What the engine asks of the animation module (see ModuleInterfaces.h).
// Its operations are added by the module and its callers as they need them.
class IAnimation
{
public:
    virtual ~IAnimation() = default;
};
