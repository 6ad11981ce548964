#pragma once

#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <cstddef>
#include <cstdint>

// What a scene reports about its last step, inside fetchResults on the
// caller's thread: contact pairs that started (4), kept (8) or stopped (16)
// touching, as the filter shader asked for them; trigger overlaps that
// started (4) or stopped (16); bodies that woke or fell asleep. A pair whose
// shape or actor left the scene since the last step is reported lost with
// its removed flags; its pointers are then only names and must not be used.
namespace pkit
{
class RigidActor;
class Shape;

enum ContactPairHeaderFlag : uint16_t
{
    kHeaderRemovedActor0 = 1,
    kHeaderRemovedActor1 = 2,
};

enum ContactPairFlag : uint16_t
{
    kPairRemovedShape0 = 1,
    kPairRemovedShape1 = 2,
};

enum TriggerPairFlag : uint8_t
{
    kTriggerRemovedTriggerShape = 1,
    kTriggerRemovedOtherShape = 2,
};

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};
    uint16_t flags = 0;
};

// One contact point as a reader hands it out: on shape 1's surface, the
// normal pointing from shape 1 towards shape 0, the impulse the solver applied
// to shape 0 along it, the separation (negative when penetrating).
struct ContactPairPoint
{
    Vec3 position;
    float separation = 0.0f;
    Vec3 normal;
    Vec3 impulse;
};

// The byte stream of a pair's points: a header naming the record size, then
// the records. Written and read only by the kit.
struct ContactStreamHeader
{
    uint32_t magic;
    uint32_t recordSize;
};
constexpr uint32_t kContactStreamMagic = 0x70436F6E; // "pCon"
struct ContactStreamRecord
{
    float position[3];
    float normal[3];
    float impulse[3];
    float separation;
};
static_assert(sizeof(ContactStreamHeader) == 8 && sizeof(ContactStreamRecord) == 40,
              "the contact stream is a packed sequence of floats");

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};
    const uint8_t* contactStream = nullptr;
    uint32_t contactStreamSize = 0;
    uint16_t contactCount = 0;
    uint16_t flags = 0;  // ContactPairFlag
    uint16_t events = 0; // kPairTouchFound, kPairTouchPersists, kPairTouchLost
    // Up to size points into buffer: never more than contactCount, nor more
    // than whole records the stream holds; none from a stream that is not
    // the kit's. Answers how many were written.
    uint32_t extractContacts(ContactPairPoint* buffer, uint32_t size) const;
};

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    uint32_t status = 0; // kPairTouchFound or kPairTouchLost
    uint8_t flags = 0;   // TriggerPairFlag
};

class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    virtual void onTrigger(TriggerPair* pairs, uint32_t count) = 0;
    virtual void onWake(RigidActor** actors, uint32_t count) = 0;
    virtual void onSleep(RigidActor** actors, uint32_t count) = 0;
};
} // namespace pkit
