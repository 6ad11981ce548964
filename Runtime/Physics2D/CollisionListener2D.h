#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Physics2D/CollisionPairTable2D.h"
#include "Runtime/Physics2D/CollisionRecord2D.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>

class b2Contact;
class Collider2D;
class Rigidbody2D;

// Follows every touching pair of 2D colliders through the world step and,
// in ReportCollisions after it, sends the 2D collision and trigger messages.
// Begin, end and pre-solve only update the pair table: nothing reaches
// scripts while the library steps. Messages of one pass go in the table's
// slot order; each record to rigid body A, collider A, rigid body B,
// collider B (a collider sharing its body's game object is skipped, since
// the body's send reaches it). Main thread.
class CollisionListener2D : public b2ContactListener
{
public:
    // Engine flags beside the library's own in a contact's flag word.
    static constexpr uint32_t kDisabledForStepFlag = 0x40;
    static constexpr uint32_t kCollideNextStepFlag = 0x80;
    static uint32_t& ContactFlags(b2Contact& contact);

    CollisionListener2D();
    ~CollisionListener2D() override = default;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // The callback pass; run after each step.
    void ReportCollisions();

    // Live records naming the collider get state code (5: its fixtures are re-made; 0: gone).
    void MarkColliderContacts(const Collider2D& collider, int32_t code);
    void ForgetColliderContacts(const Collider2D& collider);
    void ForgetRigidbodyContacts(const Rigidbody2D& body);

    CollisionPairTable2D& GetPairs() { return m_Pairs; }
    // The pending records while a pass delivers them.
    const dynamic_array<CollisionRecord2D>& GetPending() const { return m_Pending; }

private:
    CollisionRecord2D* FindRecord(b2Contact& contact);
    void Deliver(CollisionRecord2D& record, size_t index);
    template <typename Predicate> void EraseRecords(Predicate names);

    CollisionPairTable2D m_Pairs;
    dynamic_array<CollisionRecord2D> m_Pending;
    bool m_Walking = false;
};
