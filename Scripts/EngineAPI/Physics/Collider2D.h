#pragma once

#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Physics/Rigidbody2D.h"

// A 2D collider as scripts see it: the trigger switch, its offset in its
// transform's space, and the 2D rigid body it is attached to (on its own
// game object or an ancestor; null for a collider without one). Calls on a
// destroyed collider raise a null-reference exception.
namespace OrvelEngine
{
class Collider2D : public Behaviour
{
    CALVEX_CLASS(Collider2D, Behaviour);

public:
    void set_isTrigger(bool trigger);
    void set_offset(Vector2 offset);
    calvex::Ref<Rigidbody2D> get_attachedRigidbody();
};
} // namespace OrvelEngine
