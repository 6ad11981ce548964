#pragma once

#include "Scripts/EngineAPI/Physics/Collider2D.h"

// A 2D box collider as scripts see it: its size in its transform's space.
namespace OrvelEngine
{
class BoxCollider2D : public Collider2D
{
    CALVEX_CLASS(BoxCollider2D, Collider2D);

public:
    void set_size(Vector2 size);
};
} // namespace OrvelEngine
