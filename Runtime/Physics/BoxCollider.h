#pragma once

#include "Runtime/Physics/Collider.h"

// The collider whose shape is a box (class 65): size m_Size centred at
// m_Center in its transform's space, scaled by the transform's lossy world
// scale. Half extents are |size × scale| / 2 per axis, never below 2^-23.
// The shape's frame (its static actor's pose) is the world position of the
// centre with the transform's world rotation.
class BoxCollider : public Collider
{
public:
    static constexpr int32_t kClassID = 65;
    static constexpr float kMinimumHalfExtent = 1.1920929e-7f;

    BoxCollider(int32_t label, CreationMode mode) : Collider(label, mode) {}

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    // Fits the box to the game object's renderer bounds, else the unit box.
    void ResetFull() override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f ComputeHalfExtents(const Vector3f& factor) const;

    void GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const override;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;

private:
    void ApplyHalfExtents();

    Vector3f m_Center{0, 0, 0};
    Vector3f m_Size{1, 1, 1};
};

void RegisterClass_BoxCollider();
