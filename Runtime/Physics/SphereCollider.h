#pragma once

#include "Runtime/Physics/Collider.h"

// A collider shaped as a sphere of `radius` about `center` in its transform's
// space; the radius scales by the largest absolute lossy world-scale axis and
// is never below 1e-5. Its kit shape is a capsule without cylinder (the kit's
// sphere). Cloth reads its world centre and scaled radius as a collision
// sphere. No class of this build registers it: a component deriving from it
// gives the class ID.
class SphereCollider : public Collider
{
public:
    SphereCollider(int32_t label, CreationMode mode) : Collider(label, mode) {}

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // The sphere in the world: the centre through the transform, the scaled radius.
    Vector3f GetWorldCenter() const;
    float GetScaledRadius() const;

    void GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const override;

protected:
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;

private:
    void ApplyRadius();

    Vector3f m_Center{0, 0, 0};
    float m_Radius = 0.5f;
};
