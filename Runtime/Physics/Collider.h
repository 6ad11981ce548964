#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace pkit
{
class RigidStatic;
class Shape;
struct Geometry;
} // namespace pkit

class Rigidbody;
class Transform;

// The abstract base of the 3D colliders (class 56). It owns one kit shape
// while its game object is active in the hierarchy and it is enabled: on the
// actor of the nearest active rigid body of its game object or up the
// hierarchy (at its frame relative to the body), else on a static actor of
// its own that follows the transform. It sets the shape's
// flags (trigger or simulation), the default kit material, its contact offset
// and both filter records: word0 the layer and the contact reports scripts
// asked for, words 1 and 3 the collider's address, word2 the actor kind. The
// derived classes supply the geometry and keep it in step with the scale.
class Collider : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 56;

    Collider(int32_t label, CreationMode mode);
    ~Collider() override;
    // On the main thread: the destructor may run on the batch-delete thread, which must not touch the
    // trigger pairs or another collider's ignore list while the main thread plays on.
    void PrepareForDestroy() override;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void OnMessageInterestFlagsChanged(uint32_t flags) override;
    void Deactivate(int32_t mode) override;

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // Stores the reference; a shape gets the kit material chosen as at
    // creation (the default one: no physic material class is part of this build).
    void SetMaterial(PPtr<PhysicMaterial> material);
    // The colliders this one never collides with (both sides hold the pair),
    // which the filter shader reads; a deactivated or destroyed collider
    // leaves the sets it is in and empties its own.
    void AddIgnoredCollider(Collider& other);
    bool IsIgnoring(const Collider* other) const;
    pkit::Shape* GetShape() const { return m_Shape; }
    // The body whose actor carries the shape, or null.
    Rigidbody* GetRigidbody() const;
    // The body the shape belongs on: this game object's active one, else the
    // nearest ancestor's; never ignore.
    Rigidbody* FindAttachedRigidbody(const Rigidbody* ignore) const;
    // The body released its actor with the shape on it.
    void ShapeReleasedWithActor() { m_Shape = nullptr; }
    // Builds the shape anew (when active and enabled) without that body.
    void RecreateWithout(Rigidbody* body);
    void UpdateRigidbodyMass();
    // Centre and extents of the shape's world bounds; without a shape, the
    // transform's position and zero extents.
    void GetBounds(Vector3f& center, Vector3f& extent) const;

    // Drops the shape (and releases the static actor with it).
    virtual void Cleanup();
    void RecreateShape();
    void CreateIfMissing();
    // The collider's frame in the world: the transform's position and rotation.
    virtual void GetColliderWorldPose(Vector3f& position, Quaternionf& rotation) const;
    Matrix4x4f GetColliderWorldMatrix() const;
    // The change mask of "OnTransformChanged" (1 position, 2 rotation, 8 scale, 32 parent).
    virtual void TransformChanged(uint32_t mask);
    // The static actor moves to the collider's frame.
    void UpdateStaticActorPose();
    void OnLayersChanged();
    void OnForceRecreate();

    // The report flags of word0 for a game object's message interest flags:
    // 0x21C00 with "OnCollisionStay", 0x21400 with "OnCollisionEnter" or "OnCollisionExit", else 0.
    static uint32_t ReportFlags(uint32_t interestFlags);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

protected:
    virtual void Create(Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    void CreateWithGeometry(const pkit::Geometry& geometry, Rigidbody* ignore);
    // The collider's frame relative to the body's transform without scale;
    // false (with an error naming the hierarchy path) when it is not finite.
    bool ComputeShapeMatrix(const Transform& bodyTransform, Vector3f& position, Quaternionf& rotation) const;
    Transform& GetTransformRef() const;
    bool IsActiveAndEnabled() const;

    pkit::Shape* m_Shape = nullptr;

private:
    void ApplyShapeFlags();
    void WriteFilterData();
    bool AttachToBody(Rigidbody& body);
    pkit::RigidStatic* GetStaticActor() const;

    void ForgetIgnoredColliders();

    PPtr<PhysicMaterial> m_Material;
    // Sorted by address.
    dynamic_array<Collider*> m_IgnoredColliders = dynamic_array<Collider*>(kMemPhysics);
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    float m_ContactOffset = 0.0f;
};

template <typename TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Orvel::Component::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 2048);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 2048);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    transfer.Align();
}

void RegisterClass_Collider();
void InitializeColliderClass();
