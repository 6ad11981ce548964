/*
 * Turns the library's contact callbacks into enter, stay and exit messages. BeginContact, PreSolve
 * and EndContact run inside the world step and keep one record per collider pair in m_Pairs, whose
 * state says what is still to be told. ReportCollisions then copies the due records into
 * m_Pending, settles the table, and passes the copies to Deliver. The Mark and Forget methods may
 * be called from a message handler, so they change both the table and the pending copies.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

namespace
{
// The flag word is protected in the library's contact; a member pointer
// taken in a derived class reaches it without casting the object.
struct ContactFlagAccess : b2Contact
{
    static uint32 b2Contact::*FlagsMember() { return &ContactFlagAccess::m_flags; }
};

Collider2D* ColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Only a non-static library body stands for a rigid body.
Rigidbody2D* RigidbodyOf(b2Fixture* fixture)
{
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

CollisionPairKey2D KeyOf(Collider2D* a, Collider2D* b)
{
    return CollisionPairKey2D::Make(a, a->GetInstanceID(), b, b->GetInstanceID());
}

// A side counts as live while its game object is active and its collider enabled; EndContact uses
// this to tell a real separation from a contact that ended because a side was switched off.
bool IsLive(Collider2D* collider)
{
    Orvel::GameObject* object = collider->GetGameObject();
    return object != nullptr && object->IsActiveInHierarchy() && collider->GetEnabled();
}

// Velocity of the body's material at a world point: linear velocity plus spin times the offset
// from the centre of mass. With spin 2 and a point 1 to the right of the centre, the spin adds (0,
// 2).
Vector2f PointVelocity(const b2Body* body, const b2Vec2& point)
{
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 c = body->GetWorldCenter();
    return Vector2f(v.x - w * (point.y - c.y), v.y + w * (point.x - c.x));
}

bool IsAwake(const Rigidbody2D* body)
{
    return body != nullptr && !body->IsSleeping();
}

bool SharesObject(const Rigidbody2D* body, const Collider2D* collider)
{
    return body != nullptr && body->GetGameObject() == collider->GetGameObject();
}
} // namespace

uint32_t& CollisionListener2D::ContactFlags(b2Contact& contact)
{
    return contact.*ContactFlagAccess::FlagsMember();
}

CollisionListener2D::CollisionListener2D() : m_Pending(kMemDynamicArray)
{
}

CollisionRecord2D* CollisionListener2D::FindRecord(b2Contact& contact)
{
    Collider2D* a = ColliderOf(contact.GetFixtureA());
    Collider2D* b = ColliderOf(contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    return m_Pairs.Find(KeyOf(a, b));
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* colliderA = ColliderOf(fixtureA);
    Collider2D* colliderB = ColliderOf(fixtureB);
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    CollisionRecord2D& record = m_Pairs.FindOrInsert(KeyOf(colliderA, colliderB));
    // Colliders with several fixtures open several contacts for one pair. Later ones just raise
    // the count: two begins leave touchingCount at 2, and the pair ends after two matching ends.
    if (record.state == CollisionRecord2D::kEntered || record.state == CollisionRecord2D::kStaying)
    {
        record.enabled = contact->IsEnabled();
        ++record.touchingCount;
        return;
    }
    // A record marked kRecreating belongs to a pair whose fixtures were re-made. It resumes as
    // staying and keeps its reported flag, so scripts get no second enter message.
    const bool reborn = record.state == CollisionRecord2D::kRecreating;
    record.rigidbodyA = RigidbodyOf(fixtureA);
    record.rigidbodyB = RigidbodyOf(fixtureB);
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    record.touchingCount = 1;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
    record.flipped = false;
    record.isTrigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    record.enabled = contact->IsEnabled();
    if (!reborn)
        record.reported = false;
    record.state = reborn ? CollisionRecord2D::kStaying : CollisionRecord2D::kEntered;
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    CollisionRecord2D* record = FindRecord(*contact);
    if (record == nullptr)
        return;
    // Box2D enables a contact again at each update before this callback, so a contact flagged as
    // disabled has to be switched off here each time.
    if ((ContactFlags(*contact) & kDisabledForStepFlag) != 0)
        contact->SetEnabled(false);
    record->enabled = contact->IsEnabled();
    if (record->state != CollisionRecord2D::kEntered && record->state != CollisionRecord2D::kStaying &&
        record->state != CollisionRecord2D::kRecreating)
        return;
    const b2Fixture* fixtureA = contact->GetFixtureA();
    const b2Fixture* fixtureB = contact->GetFixtureB();
    const b2Body* bodyA = fixtureA->GetBody();
    const b2Body* bodyB = fixtureB->GetBody();
    const b2Manifold* manifold = contact->GetManifold();
    b2WorldManifold world;
    world.Initialize(manifold, bodyA->GetTransform(), fixtureA->GetShape()->m_radius, bodyB->GetTransform(),
                     fixtureB->GetShape()->m_radius);
    // When a pair has several contacts, the one pre-solved last leaves its points, normal and
    // velocity in the record. Box2D makes no pre-solve call for sensors, so trigger records keep a
    // pointCount of 0.
    record->pointCount = manifold->pointCount;
    record->normal = Vector2f(world.normal.x, world.normal.y);
    for (int32_t i = 0; i < 2; ++i)
    {
        record->points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record->separations[i] = world.separations[i];
    }
    const Vector2f velocityA = PointVelocity(bodyA, world.points[0]);
    const Vector2f velocityB = PointVelocity(bodyB, world.points[0]);
    record->relativeVelocity = Vector2f(velocityB.x - velocityA.x, velocityB.y - velocityA.y);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    // Both the engine's flag and the library's enabled state are put back here, so a disabling
    // doesn't carry over to the next touch of the same contact.
    ContactFlags(*contact) &= ~kDisabledForStepFlag;
    contact->SetEnabled(true);
    CollisionRecord2D* record = FindRecord(*contact);
    if (record == nullptr)
        return;
    if (--record->touchingCount > 0)
        return;
    if (IsLive(record->colliderA) && IsLive(record->colliderB))
    {
        // A state set by MarkColliderContacts must survive the end of the old contact: kRecreating
        // waits for the new fixtures to touch, and kGone waits to be erased.
        if (record->state == CollisionRecord2D::kGone || record->state == CollisionRecord2D::kRecreating)
            return;
        // A pair that ended before any pass reported it still owes scripts both messages, hence
        // the separate kEnteredAndExited state.
        record->state = record->reported ? CollisionRecord2D::kExited : CollisionRecord2D::kEnteredAndExited;
    }
    else
        record->state = CollisionRecord2D::kGone;
}

void CollisionListener2D::ReportCollisions()
{
    m_Walking = true;
    for (uint32_t slot = 0; slot < m_Pairs.GetSlotCount(); ++slot)
    {
        if (!m_Pairs.IsOccupied(slot))
            continue;
        CollisionRecord2D& record = m_Pairs.RecordAt(slot);
        switch (record.state)
        {
        case CollisionRecord2D::kGone:
            m_Pairs.EraseAt(slot);
            break;
        case CollisionRecord2D::kEntered:
        case CollisionRecord2D::kStaying:
            record.reported = true;
            // Enter is queued even for sleeping bodies, but stay needs one awake body. The copy is
            // taken before the state moves to kStaying, so the first report goes out as an enter.
            if (record.state == CollisionRecord2D::kEntered || IsAwake(record.rigidbodyA) ||
                IsAwake(record.rigidbodyB))
                m_Pending.push_back(record);
            record.state = CollisionRecord2D::kStaying;
            break;
        case CollisionRecord2D::kEnteredAndExited:
            m_Pending.push_back(record)->state = CollisionRecord2D::kEntered;
            m_Pending.push_back(record)->state = CollisionRecord2D::kExited;
            m_Pairs.EraseAt(slot);
            break;
        default: // exited, or re-made fixtures that no longer touch
            m_Pending.push_back(record)->state = CollisionRecord2D::kExited;
            m_Pairs.EraseAt(slot);
            break;
        }
    }
    m_Walking = false;
    m_Pairs.ShrinkIfSparse();
    // Messages go out once the walk is over, and from copies, so a handler that changes the table
    // doesn't disturb the loop over the slots.
    for (size_t i = 0; i < m_Pending.size(); ++i)
        Deliver(m_Pending[i], i);
    m_Pending.clear();
}

// record is m_Pending[index] itself, so a state change made by a handler is visible through both.
// The message is picked up front and stays the same for all receivers of this record.
void CollisionListener2D::Deliver(CollisionRecord2D& record, size_t index)
{
    const MessageDescriptor* message;
    if (record.isTrigger)
        message = record.state == CollisionRecord2D::kEntered  ? &kTriggerEnter2D
                  : record.state == CollisionRecord2D::kExited ? &kTriggerExit2D
                                                               : &kTriggerStay2D;
    else
        message = record.state == CollisionRecord2D::kEntered  ? &kCollisionEnter2D
                  : record.state == CollisionRecord2D::kExited ? &kCollisionExit2D
                                                               : &kCollisionStay2D;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const bool changeStops = settings != nullptr && settings->changeStopsCallbacks;
    // A message may deactivate or re-make an object of the pair, which sets the pending copy's
    // state to 0; the array itself does not move while delivering.
    auto stopped = [&] { return changeStops && m_Pending[index].state == CollisionRecord2D::kGone; };
    MessageData data;
    auto send = [&](Orvel::Component* target, Collider2D* otherCollider)
    {
        if (target == nullptr)
            return;
        // Trigger receivers get the other collider directly; collision receivers get the record,
        // from which the script Collision2D is built for the side that flipped names.
        if (record.isTrigger)
            data.SetPointer(otherCollider, Collider2D::kClassID);
        else
            data.SetPointer(&m_Pending[index], kMessageParameterCollision2D);
        target->SendNativeMessage(*message, data);
    };
    if (!record.isTrigger)
        record.flipped = true;
    send(record.rigidbodyA, record.colliderB);
    if (stopped())
        return;
    if (!SharesObject(record.rigidbodyA, record.colliderA))
        send(record.colliderA, record.colliderB);
    if (stopped())
        return;
    record.flipped = false;
    send(record.rigidbodyB, record.colliderA);
    if (stopped())
        return;
    if (!SharesObject(record.rigidbodyB, record.colliderB))
        send(record.colliderB, record.colliderA);
}

template <typename Predicate> void CollisionListener2D::EraseRecords(Predicate names)
{
    for (uint32_t slot = 0; slot < m_Pairs.GetSlotCount(); ++slot)
        if (m_Pairs.IsOccupied(slot) && names(m_Pairs.KeyAt(slot), m_Pairs.RecordAt(slot)))
            m_Pairs.EraseAt(slot);
    if (!m_Walking)
        m_Pairs.ShrinkIfSparse();
}

void CollisionListener2D::MarkColliderContacts(const Collider2D& collider, int32_t code)
{
    for (uint32_t slot = 0; slot < m_Pairs.GetSlotCount(); ++slot)
    {
        if (!m_Pairs.IsOccupied(slot))
            continue;
        const CollisionPairKey2D& key = m_Pairs.KeyAt(slot);
        CollisionRecord2D& record = m_Pairs.RecordAt(slot);
        if (record.state != CollisionRecord2D::kGone && (key.first == &collider || key.second == &collider))
            record.state = code;
    }
    // Pending copies are marked gone whatever code is: a collider being re-made keeps its table
    // record under kRecreating, but with changeStopsCallbacks set the rest of its current delivery
    // stops.
    for (size_t i = 0; i < m_Pending.size(); ++i)
        if (m_Pending[i].colliderA == &collider || m_Pending[i].colliderB == &collider)
            m_Pending[i].state = CollisionRecord2D::kGone;
}

void CollisionListener2D::ForgetColliderContacts(const Collider2D& collider)
{
    EraseRecords([&](const CollisionPairKey2D& key, const CollisionRecord2D&)
                 { return key.first == &collider || key.second == &collider; });
    // Entries stay in the array and are just marked, since ReportCollisions may be indexing it at
    // this moment.
    for (size_t i = 0; i < m_Pending.size(); ++i)
        if (m_Pending[i].colliderA == &collider || m_Pending[i].colliderB == &collider)
            m_Pending[i].state = CollisionRecord2D::kGone;
}

void CollisionListener2D::ForgetRigidbodyContacts(const Rigidbody2D& body)
{
    EraseRecords([&](const CollisionPairKey2D&, const CollisionRecord2D& record)
                 { return record.rigidbodyA == &body || record.rigidbodyB == &body; });
    for (size_t i = 0; i < m_Pending.size(); ++i)
        if (m_Pending[i].rigidbodyA == &body || m_Pending[i].rigidbodyB == &body)
            m_Pending[i].state = CollisionRecord2D::kGone;
}
