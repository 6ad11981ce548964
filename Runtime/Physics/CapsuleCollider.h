#pragma once

#include "Runtime/Physics/CapsuleGeometry.h"
#include "Runtime/Physics/Collider.h"

// A collider shaped as a capsule (CapsuleRecord: radius, height, direction,
// centre in its transform's space), sized by ComputeCapsuleRadiusAndHeight and
// framed by ComputeCapsuleWorldMatrix: its kit shape is the kit's x-axis
// capsule turned onto the direction. Cloth reads it as two collision spheres
// joined by a capsule. No class of this build registers it: a component
// deriving from it gives the class ID.
class CapsuleCollider : public Collider
{
public:
    CapsuleCollider(int32_t label, CreationMode mode) : Collider(label, mode) {}

    void SetRadius(float radius);
    void SetHeight(float height) { SetCapsuleHeight(*this, m_Capsule, height); }
    // 0 x, 1 y, 2 z.
    void SetDirection(int32_t direction);
    void SetCenter(const Vector3f& center);
    const CapsuleRecord& GetCapsule() const { return m_Capsule; }

    void GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const override;

protected:
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;

private:
    void ApplyExtents();

    CapsuleRecord m_Capsule;
};
