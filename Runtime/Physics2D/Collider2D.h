#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <cstdint>

class b2Body;
class b2Fixture;
struct b2FixtureDef;
class Rigidbody2D;

// The abstract component (class 53, "Collider2D") that gives its game object
// a 2D shape: the Box2D fixtures it builds, all on one body: that of the
// nearest active Rigidbody2D on its game object or above, else the world's
// static ground body. Anything that shapes them (enabling, activation, the
// trigger flag, offset, size, the hierarchy, the attached body) destroys and
// rebuilds them; a live fixture is never edited. A shape that would not make
// a valid polygon gets no fixture. Friction is 0.4 and bounciness 0 (no
// material class exists); density counts only under an auto-mass body.
// Non-finite densities and offsets take their defaults. Destroyed without
// being deactivated, it takes its fixtures out of the world before its
// destructor, which may run on the batch-delete thread. Main thread.
class Collider2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 53;

    Collider2D(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    ~Collider2D() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void AfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void PrepareForDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the subclass's fixtures; excludedBody (being removed) is never chosen.
    virtual void CreateShapes(const Rigidbody2D* excludedBody) = 0;

    void RecreateFixtures(bool keepContacts, const Rigidbody2D* excludedBody);
    void DestroyFixtures(bool keepContacts);
    // Makes one fixture per definition (fixtureDef's shape when shapes is null), then one mass reset.
    void CreateFixtures(const Matrix4x4f& matrix, const b2FixtureDef& fixtureDef, b2Body* body,
                        const dynamic_array<const void*>* shapes);
    // The body the fixtures go on and the collider-to-body matrix.
    b2Body* CalculateBodyRelativeTransform(const Rigidbody2D* excludedBody, Matrix4x4f& matrix) const;
    Rigidbody2D* GetAttachedRigidbody(bool searchHierarchy) const;
    bool OverlapPoint(Vector2f point) const;
    void Refilter();
    void WakeTouchingBodies();
    void OnTransformChanged(int32_t mask);

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    Vector2f GetOffset() const { return m_Offset; }
    void SetOffset(Vector2f offset);
    bool GetUsedByEffector() const { return m_UsedByEffector; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    Vector2f m_Offset;

private:
    float m_Density = 1.0f;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    dynamic_array<b2Fixture*> m_Fixtures = dynamic_array<b2Fixture*>(kMemPhysics);
    Matrix4x4f m_CreationTransform;
    Vector3f m_BodyScaleReference;
};

// Whether 3 to 8 points make a polygon Box2D accepts: points within 0.0025 of a kept one are
// dropped, and the hull of the rest must have 3 or more corners, no tiny edge and an area above
// 1.1920929e-7.
bool IsValidPolygon(const Vector2f* points, int32_t count);

void RegisterClass_Collider2D();
void InitializeCollider2DClass();

template <typename TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density", 1);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
}
