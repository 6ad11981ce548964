#pragma once

#include <box2d/b2_world_callbacks.h>

// Decides which 2D fixture pairs may touch: never two non-sensors without a
// dynamic body, never a collider of a disabled component, never a pair of
// layers the 2D layer matrix ignores. Asked by the library before a contact
// is made and when a contact is flagged for refiltering. Main thread.
class ContactFilter2D : public b2ContactFilter
{
public:
    ~ContactFilter2D() override = default;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
