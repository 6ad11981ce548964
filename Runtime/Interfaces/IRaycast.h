#pragma once

// The 3D physics module's ray casts, for cameras and events that pick objects.
// Its operations are added by the module and its callers as they need them.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
};
