#pragma once

#include "Platform/PhysicsKitLinux/SimulationEvents.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class Collider;
class Rigidbody;

// One contact point of a reported pair, as the kit gave it.
struct ContactPointRecord
{
    Collider* thisCollider;
    Collider* otherCollider;
    Vector3f point;
    Vector3f normal;
};

// One reported shape pair, the payload of "OnCollisionEnter/Stay/Exit"
// (kind 100004). side says which object the record is going to (0 the first,
// 1 the second): the managed Collision describes the other one.
struct CollisionRecord
{
    static constexpr uint32_t kMaxContacts = 16;
    int32_t events = 0; // 4 found, 8 persists, 16 lost
    uint8_t side = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse{0, 0, 0};
    float reserved[3] = {0, 0, 0};
    // Body 0's velocity less body 1's; a static side counts as still.
    Vector3f relativeVelocity{0, 0, 0};
    std::vector<ContactPointRecord> contacts;
};

// A trigger report: 4 the overlap began, 16 it ended.
struct TriggerRecord
{
    int32_t status;
    Collider* trigger;
    Collider* other;
};

// The contact and trigger reports of the 3D physics: the kit's callback
// buffers what a step's fetch reports, and ProcessReports, after the poses are
// written back, turns it into the script messages. It keeps the overlapping
// trigger pairs (the kit reports only the start and the end of an overlap):
// pairs with an "OnTriggerStay" receiver get that message every step, the
// others are tracked so a later receiver can promote them. Main thread only.
class PhysicsReports : public pkit::SimulationEventCallback
{
public:
    void onContact(const pkit::ContactPairHeader& header, const pkit::ContactPair* pairs,
                   uint32_t count) override;
    void onTrigger(pkit::TriggerPair* pairs, uint32_t count) override;
    void onWake(pkit::RigidActor**, uint32_t) override {}
    void onSleep(pkit::RigidActor**, uint32_t) override {}

    // Triggers, trigger stays, then contacts; immediate destruction refused meanwhile.
    void ProcessReports();

    void PromoteTriggerPairsOfCollider(const Collider& collider);
    void PromoteTriggerPairsOfRigidbody(const Rigidbody& body);
    void RemoveTriggerPairsOfCollider(const Collider& collider);
    void RemoveTriggerPairsOfRigidbody(const Rigidbody& body);
    // Drops every buffered report and both maps.
    void Clear();

    struct TriggerPair
    {
        Collider* trigger;
        Collider* other;
    };
    using ShapeKey = std::pair<const void*, const void*>; // the trigger's shape, the other's
    using TriggerMap = std::map<ShapeKey, TriggerPair>;
    const TriggerMap& GetStayMap() const { return m_Stay; }
    const TriggerMap& GetTrackedMap() const { return m_Tracked; }
    size_t GetPendingContactCount() const { return m_Contacts.size(); }
    size_t GetPendingTriggerCount() const { return m_Triggers.size(); }

private:
    void ProcessTriggers();
    void ProcessTriggerStays();
    void ProcessContacts();
    template <typename Match> void Promote(Match match);
    template <typename Match> void Remove(Match match);

    std::vector<TriggerRecord> m_Triggers;
    std::vector<CollisionRecord> m_Contacts;
    TriggerMap m_Stay;
    TriggerMap m_Tracked;
    // Where a pair's points are read, kept so a report costs no buffer set-up.
    pkit::ContactPairPoint m_PointBuffer[CollisionRecord::kMaxContacts];
};

// Sends a trigger message: to the trigger, to the other's body (or the other),
// to the other as well when it is a trigger on a child of its body, and to the
// trigger's body when that sits on another game object.
void SendTriggerMessage(Collider& trigger, Collider& other, const struct MessageDescriptor& message);
