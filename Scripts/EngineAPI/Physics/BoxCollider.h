#pragma once

#include "Scripts/EngineAPI/Physics/Collider.h"

// A box collider as scripts see it: its centre and size in its transform's
// space.
namespace OrvelEngine
{
class BoxCollider : public Collider
{
    CALVEX_CLASS(BoxCollider, Collider);

public:
    Vector3 get_center();
    void set_center(Vector3 center);
    Vector3 get_size();
    void set_size(Vector3 size);
};
} // namespace OrvelEngine
