/*
 * Turns the kit's contact and trigger callbacks into script messages in two phases. During the
 * fetch, onTrigger and onContact only append records; ProcessReports later swaps those buffers out
 * and sends the messages, so scripts never run inside a kit callback. Overlapping trigger pairs
 * live in two maps keyed by the two shapes: m_Stay feeds the per-step stay message, while
 * m_Tracked holds pairs that had no stay receiver when they began. Records and maps hold raw
 * collider pointers, so pairs have to be removed before their colliders go away.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"

#include <initializer_list>
#include <iterator>

namespace
{
// The message interest flag of a script that handles "OnTriggerStay".
constexpr uint32_t kInterestTriggerStay = 512;

Vector3f FromKit(const pkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The type test guards the downcast: only a dynamic actor is read for a velocity, and a null actor
// counts as still.
Vector3f VelocityOf(const pkit::RigidActor* actor)
{
    if (actor == nullptr || actor->getType() != pkit::kActorRigidDynamic)
        return Vector3f(0, 0, 0);
    return FromKit(static_cast<const pkit::RigidDynamic*>(actor)->getLinearVelocity());
}

Collider* ColliderOf(const pkit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// An unattached component has no game object to ask, so it counts as interested in nothing.
uint32_t InterestOf(const Orvel::Component& component)
{
    return component.IsAttached() ? component.GetGameObject()->GetMessageInterestFlags() : 0u;
}

// The component the messages of a collider's body go to: the body, else the collider.
Orvel::Component& BodyOrCollider(Collider& collider)
{
    if (Rigidbody* body = collider.GetRigidbody())
        return *body;
    return collider;
}

void Send(Orvel::Component& receiver, const MessageDescriptor& message, Collider& parameter)
{
    MessageData data;
    data.SetPointer(&parameter, Collider::kClassID);
    receiver.SendNativeMessage(message, data);
}

// Built from the shapes the colliders hold now, so it equals a stored key only while neither
// collider has changed its shape. The order matters: swapping trigger and other gives a different
// key.
PhysicsReports::ShapeKey KeyOf(const Collider& trigger, const Collider& other)
{
    return PhysicsReports::ShapeKey{trigger.GetShape(), other.GetShape()};
}
} // namespace

// Each receiver gets the collider of the opposite side as parameter. For a trigger T without a
// body and a plain collider C on a child of body B, T receives C and B receives T, while C itself
// gets nothing; if C is a trigger too, it also receives T.
void SendTriggerMessage(Collider& trigger, Collider& other, const MessageDescriptor& message)
{
    Send(trigger, message, other);
    Rigidbody* otherBody = other.GetRigidbody();
    Send(BodyOrCollider(other), message, trigger);
    // Without a body the send above already went to the collider itself, so a null body must not
    // lead to a second one.
    if (otherBody != nullptr && otherBody->GetGameObject() != other.GetGameObject() && other.GetIsTrigger())
        Send(other, message, trigger);
    Rigidbody* triggerBody = trigger.GetRigidbody();
    if (triggerBody != nullptr && triggerBody->GetGameObject() != trigger.GetGameObject())
        Send(*triggerBody, message, other);
}

void PhysicsReports::onTrigger(pkit::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const pkit::TriggerPair& pair = pairs[i];
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        // The pointers of a removed shape serve purely as map keys here and are not dereferenced,
        // unlike in the other branch, which reads userData.
        if ((pair.flags & (pkit::kTriggerRemovedTriggerShape | pkit::kTriggerRemovedOtherShape)) != 0)
        {
            // A shape is gone: only the maps still know whose pair it was.
            const ShapeKey key{pair.triggerShape, pair.otherShape};
            // Both maps are searched because a promoted pair sits in both. The colliders are
            // copied out before the entry is erased.
            for (TriggerMap* map : {&m_Stay, &m_Tracked})
                if (auto found = map->find(key); found != map->end())
                {
                    trigger = found->second.trigger;
                    other = found->second.other;
                    map->erase(found);
                }
        }
        else
        {
            trigger = ColliderOf(pair.triggerShape);
            other = ColliderOf(pair.otherShape);
        }
        // A removed pair found in neither map, or a shape with no collider, leaves a null here and
        // the report is dropped.
        if (trigger != nullptr && other != nullptr)
            m_Triggers.push_back(TriggerRecord{int32_t(pair.status), trigger, other});
    }
}

void PhysicsReports::onContact(const pkit::ContactPairHeader& header, const pkit::ContactPair* pairs,
                               uint32_t count)
{
    // The records read userData and velocity from the actors, so a header naming a removed actor
    // is dropped with all its pairs.
    if ((header.flags & (pkit::kHeaderRemovedActor0 | pkit::kHeaderRemovedActor1)) != 0)
        return;
    pkit::ContactPairPoint* points = m_PointBuffer;
    for (uint32_t i = 0; i < count; ++i)
    {
        const pkit::ContactPair& pair = pairs[i];
        if ((pair.flags & (pkit::kPairRemovedShape0 | pkit::kPairRemovedShape1)) != 0)
            continue;
        CollisionRecord& record = m_Contacts.emplace_back();
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            record.bodies[side] = header.actors[side] != nullptr
                                      ? static_cast<Rigidbody*>(header.actors[side]->userData)
                                      : nullptr;
            record.colliders[side] = ColliderOf(pair.shapes[side]);
        }
        // At most 16 points are requested, the size of m_PointBuffer. The impulse below sums just
        // the points read, so points beyond those add nothing to it.
        const uint32_t read =
            pair.contactCount > 0 ? pair.extractContacts(points, CollisionRecord::kMaxContacts) : 0u;
        if (read > 0)
            record.contacts.reserve(read);
        for (uint32_t p = 0; p < read; ++p)
        {
            record.contacts.push_back(ContactPointRecord{record.colliders[0], record.colliders[1],
                                                         FromKit(points[p].position),
                                                         FromKit(points[p].normal)});
            record.impulse = record.impulse + FromKit(points[p].impulse);
        }
        record.relativeVelocity = VelocityOf(header.actors[0]) - VelocityOf(header.actors[1]);
    }
}

// Triggers come before stays, so a pair that begins in this step can get its enter and its first
// stay in one call, and a pair that ended gets its exit and no stay. Immediate destruction is
// refused because the records being walked hold raw pointers while scripts run.
void PhysicsReports::ProcessReports()
{
    SetDestroyImmediateDisallowed(true);
    ProcessTriggers();
    ProcessTriggerStays();
    ProcessContacts();
    SetDestroyImmediateDisallowed(false);
}

void PhysicsReports::ProcessTriggers()
{
    // Scripts run from here: they may change the maps, never these records.
    std::vector<TriggerRecord> records;
    // The swap empties the member, so a report buffered while messages are being sent waits for
    // the next call instead of growing the vector being walked.
    records.swap(m_Triggers);
    for (const TriggerRecord& record : records)
    {
        Collider& trigger = *record.trigger;
        Collider& other = *record.other;
        if (trigger.GetShape() == nullptr || other.GetShape() == nullptr)
            continue;
        const ShapeKey key = KeyOf(trigger, other);
        if (record.status == pkit::kPairTouchLost)
        {
            // Promotion copies a pair into m_Stay and leaves it in m_Tracked, so an ended pair has
            // to be erased from both.
            m_Stay.erase(key);
            m_Tracked.erase(key);
            SendTriggerMessage(trigger, other, kTriggerExit);
        }
        else if (record.status == pkit::kPairTouchFound)
        {
            // One interested receiver is enough: flags of 512 on any of the four components put
            // the pair in m_Stay, otherwise it goes to m_Tracked.
            const uint32_t interest = InterestOf(trigger) | InterestOf(other) |
                                      InterestOf(BodyOrCollider(other)) | InterestOf(BodyOrCollider(trigger));
            TriggerMap& map = (interest & kInterestTriggerStay) != 0 ? m_Stay : m_Tracked;
            // Stored before the enter message goes out, so a script that promotes or removes pairs
            // in its handler already finds this one.
            map[key] = TriggerPair{&trigger, &other};
            SendTriggerMessage(trigger, other, kTriggerEnter);
        }
        // The kit sends no other status for a trigger pair.
    }
    records.clear();
    // Gives the cleared vector's capacity back for the next step, but only if nothing new was
    // buffered; swapping then would lose those reports.
    if (m_Triggers.empty())
        m_Triggers.swap(records);
}

void PhysicsReports::ProcessTriggerStays()
{
    // The keys are copied first because a handler may erase map entries, which would invalidate an
    // iterator held across the send. Each key is looked up again for the same reason.
    std::vector<ShapeKey> keys;
    keys.reserve(m_Stay.size());
    for (const auto& entry : m_Stay)
        keys.push_back(entry.first);
    for (const ShapeKey& key : keys)
    {
        auto found = m_Stay.find(key);
        if (found == m_Stay.end())
            continue; // a message before this one took the pair out
        Collider& trigger = *found->second.trigger;
        Collider& other = *found->second.other;
        // A collider that lost or rebuilt its shape no longer matches the stored key, so the old
        // entry is dropped without a message.
        if (KeyOf(trigger, other) != key || key.first == nullptr || key.second == nullptr)
        {
            m_Stay.erase(found);
            continue;
        }
        SendTriggerMessage(trigger, other, kTriggerStay);
    }
}

void PhysicsReports::ProcessContacts()
{
    std::vector<CollisionRecord> records;
    records.swap(m_Contacts);
    // Sends one record to both sides in turn, changing side before each send. The payload points
    // at that local record, so a receiver must read what it needs during the call.
    const auto deliver = [](CollisionRecord& record, const MessageDescriptor& message)
    {
        for (uint8_t side = 0; side < 2; ++side)
        {
            record.side = side;
            Orvel::Component* receiver = record.bodies[side] != nullptr
                                             ? static_cast<Orvel::Component*>(record.bodies[side])
                                             : record.colliders[side];
            if (receiver == nullptr)
                continue;
            MessageData data;
            data.SetPointer(&record, kMessageParameterCollision);
            receiver->SendNativeMessage(message, data);
        }
    };
    for (CollisionRecord& record : records)
    {
        // The three tests are independent: events of 12 (4 and 8) sends enter, then stay.
        if ((record.events & pkit::kPairTouchFound) != 0)
            deliver(record, kCollisionEnter);
        if ((record.events & pkit::kPairTouchLost) != 0)
            deliver(record, kCollisionExit);
        if ((record.events & pkit::kPairTouchPersists) != 0)
            deliver(record, kCollisionStay);
    }
    // The next step's records reuse the room.
    records.clear();
    if (m_Contacts.empty())
        m_Contacts.swap(records);
}

// Walks m_Tracked while writing only to m_Stay, so the iteration stays valid; a pair already in
// m_Stay is overwritten with the same colliders, not duplicated.
template <typename Match> void PhysicsReports::Promote(Match match)
{
    for (const auto& entry : m_Tracked)
        if (match(entry.second))
            m_Stay[entry.first] = entry.second;
}

template <typename Match> void PhysicsReports::Remove(Match match)
{
    for (TriggerMap* map : {&m_Tracked, &m_Stay})
        for (auto entry = map->begin(); entry != map->end();)
            entry = match(entry->second) ? map->erase(entry) : std::next(entry);
}

void PhysicsReports::PromoteTriggerPairsOfCollider(const Collider& collider)
{
    Promote([&](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; });
}

// Matches on the body each collider reports at this moment, so it finds a pair only while the
// collider is still tied to that body. The removal by body works the same way.
void PhysicsReports::PromoteTriggerPairsOfRigidbody(const Rigidbody& body)
{
    Promote([&](const TriggerPair& pair)
            { return pair.trigger->GetRigidbody() == &body || pair.other->GetRigidbody() == &body; });
}

// Has to run while the collider is alive: ProcessTriggerStays and the lookups by body dereference
// the pointers of the pairs left in the maps.
void PhysicsReports::RemoveTriggerPairsOfCollider(const Collider& collider)
{
    Remove([&](const TriggerPair& pair) { return pair.trigger == &collider || pair.other == &collider; });
}

void PhysicsReports::RemoveTriggerPairsOfRigidbody(const Rigidbody& body)
{
    Remove([&](const TriggerPair& pair)
           { return pair.trigger->GetRigidbody() == &body || pair.other->GetRigidbody() == &body; });
}

void PhysicsReports::Clear()
{
    m_Triggers.clear();
    m_Contacts.clear();
    m_Stay.clear();
    m_Tracked.clear();
}
