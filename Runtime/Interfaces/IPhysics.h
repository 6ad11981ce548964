#pragma once

#include <cstdint>

// What the engine asks of the 3D physics module.
// Its operations are added by the module and its callers as they need them.
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // A collision mesh made from cooked bytes (kind 1 convex, 0 triangles),
    // or null; the bytes are not kept. A module without cooking makes none.
    virtual void* CreateCollisionMeshFromData(int32_t /*kind*/, const uint8_t* /*bytes*/, uint32_t /*size*/)
    {
        return nullptr;
    }
};
