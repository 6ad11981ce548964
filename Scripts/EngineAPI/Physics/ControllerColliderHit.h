#pragma once

#include "Scripts/EngineAPI/Physics/Collider.h"

// What a character controller's move hit: the controller, the collider and
// its body, game object and transform, the point and normal of the hit, the
// move's direction and length, and whether the hit may push the body.
namespace OrvelEngine
{
class ControllerColliderHit : public calvex::MObject
{
    CALVEX_CLASS(ControllerColliderHit, calvex::MObject);

public:
    calvex::Ref<Component> get_controller() const { return m_Controller; }
    calvex::Ref<Collider> get_collider() const { return m_Collider; }
    calvex::Ref<Rigidbody> get_rigidbody() const;
    calvex::Ref<GameObject> get_gameObject() const;
    calvex::Ref<Transform> get_transform() const;
    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    Vector3 get_moveDirection() const { return m_MoveDirection; }
    float get_moveLength() const { return m_MoveLength; }
    // True for any value but 0; written as it is given.
    bool get_push() const { return m_Push != 0; }
    void set_push(bool push) { m_Push = push ? 1 : 0; }

    calvex::Ref<Component> m_Controller;
    calvex::Ref<Collider> m_Collider;
    Vector3 m_Point{};
    Vector3 m_Normal{};
    Vector3 m_MoveDirection{};
    float m_MoveLength = 0.0f;
    int32_t m_Push = 0;
};
} // namespace OrvelEngine
