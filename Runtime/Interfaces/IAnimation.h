#pragma once

#include <cstdint>

class IAnimationBinding;

// What the engine asks of the animation module (see ModuleInterfaces.h).
// Its operations are added by the module and its callers as they need them.
class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // Registers the curve binding of a class's attributes under a binding
    // type; null empties the slot. A module without curve bindings ignores it.
    virtual void RegisterBinding(int32_t /*classID*/, int32_t /*bindingType*/, IAnimationBinding* /*binding*/)
    {
    }
};
