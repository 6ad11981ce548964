#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A 3D rigid body as scripts see it: gravity and kinematic switches, its
// rotation, a rotation move. Calls on a destroyed body raise a
// null-reference exception.
namespace OrvelEngine
{
class Rigidbody : public Component
{
    CALVEX_CLASS(Rigidbody, Component);

public:
    void set_useGravity(bool use);
    void set_isKinematic(bool kinematic);
    Quaternion get_rotation();
    // A rotation not of unit length logs an error and changes nothing.
    void MoveRotation(Quaternion rotation);
};
} // namespace OrvelEngine
