/*
 * Feeds trigger and contact events to PhysicsReports and checks which messages game objects
 * receive, in what order, and which pairs stay remembered. Most tests build the kit's event
 * structures by hand: onTrigger or onContact queues them, ProcessReports then delivers, and no
 * simulation runs. ReportProbe receives the messages and writes them to a static log that the
 * tests compare as text. Trigger pairs that remain overlapping sit in a stay map or a tracked map,
 * depending on whether a receiver wants stay messages. The landing test runs the real simulation
 * from end to end instead.
 */
#include "PhysicsSceneFixture.h"

#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// A component that stands for a script: it declares the message interest a
// test gives it and logs every contact and trigger message its game object gets.
class ReportProbe : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 297;
    ReportProbe(int32_t label, CreationMode mode) : Orvel::Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // The game object gathers this value when UpdateMessageInterestFlags is called, so changing
    // the field alone is not enough; SetInterest does both.
    uint32_t GetMessageInterestFlags() const override { return interest; }
    uint32_t interest = 0;

    // Shared by all probes, which keeps the order of messages across different game objects. It
    // outlives a test, so SetUp empties it.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static std::vector<CollisionRecord>& Records()
    {
        static std::vector<CollisionRecord> records;
        return records;
    }
    // Runs once on the next message that lands in the log as this entry.
    static std::map<std::string, std::function<void()>>& Actions()
    {
        static std::map<std::string, std::function<void()>> actions;
        return actions;
    }
    // Handed to AddClassRegistration as a callback and run with the other class registrations,
    // after which MakeBox can create a probe by its class name.
    static void Register()
    {
        Object::RegisterClass(kClassID, Orvel::Component::kClassID, "ReportProbe", sizeof(ReportProbe),
                              &ProduceObject<ReportProbe>, false);
    }
    static const char* NameOf(int32_t messageIndex)
    {
        // Descriptors are searched by index because a handler is given only the number; an index
        // without a descriptor is logged as "?".
        for (const MessageDescriptor* message : GetMessageDescriptors())
            if (message->messageIndex == messageIndex)
                return message->name;
        return "?";
    }
    static void Note(Object* receiver, int32_t messageIndex, const std::string& about)
    {
        // An entry reads message, receiver, then detail: "OnTriggerEnter Trigger Other" means that
        // Trigger was told about Other. The tests and the keys of Actions depend on this exact
        // form.
        const std::string entry = std::string(NameOf(messageIndex)) + " " +
                                  static_cast<ReportProbe*>(receiver)->GetGameObject()->GetName() + " " +
                                  about;
        Log().push_back(entry);
        if (auto action = Actions().find(entry); action != Actions().end())
        {
            // Copied out and erased before it runs: the action can send messages that come back
            // here or change the map, and erasing a function while it executes would destroy its
            // captures.
            auto run = action->second;
            Actions().erase(action);
            run();
        }
    }
    static void Install()
    {
        // Trigger messages carry the other collider and collision messages carry a
        // CollisionRecord, so the two groups need separate handlers, each registered with the
        // parameter type it casts to.
        for (const MessageDescriptor* message : {&kTriggerEnter, &kTriggerStay, &kTriggerExit})
            RegisterClassMessageHandler(
                kClassID, *message,
                [](Object* receiver, int32_t index, const MessageData& data)
                {
                    const auto* other = static_cast<Orvel::Component*>(data.GetPointer());
                    Note(receiver, index, other->GetGameObject()->GetName());
                },
                Collider::kClassID);
        for (const MessageDescriptor* message : {&kCollisionEnter, &kCollisionStay, &kCollisionExit})
            RegisterClassMessageHandler(
                kClassID, *message,
                [](Object* receiver, int32_t index, const MessageData& data)
                {
                    const auto* record = static_cast<const CollisionRecord*>(data.GetPointer());
                    // A copy, because the tests look at the records after ProcessReports has
                    // returned.
                    Records().push_back(*record);
                    Note(receiver, index, "side " + std::to_string(record->side));
                },
                kMessageParameterCollision);
    }
};

class PhysicsReportsTest : public PhysicsSceneFixture
{
protected:
    // Supplies the handlers through the fixture's hook, so they are installed at the point where
    // the fixture asks for them.
    void InstallMessageHandlers() override { ReportProbe::Install(); }
    void SetUp() override
    {
        // Registrations run by class ID, so the probe comes after the component class it derives from.
        Object::AddClassRegistration(ReportProbe::kClassID, &ReportProbe::Register, nullptr, nullptr,
                                     nullptr);
        // Comes after the probe's registration has been added, so that the base set-up can take
        // the class in with the rest.
        PhysicsSceneFixture::SetUp();
        ReportProbe::Log().clear();
        ReportProbe::Records().clear();
        ReportProbe::Actions().clear();
    }
    void TearDown() override
    {
        // Actions can hold pointers to the test's objects, so those left unused are dropped before
        // the base class tears the scene down.
        ReportProbe::Actions().clear();
        PhysicsSceneFixture::TearDown();
    }
    // A box collider on a game object with a probe; a trigger when asked.
    static BoxCollider* Probed(const char* name, bool trigger = false,
                               std::initializer_list<const char*> classes = {"Transform", "BoxCollider",
                                                                             "ReportProbe"})
    {
        BoxCollider* box = MakeBox(name, classes);
        box->SetIsTrigger(trigger);
        return box;
    }
    static ReportProbe& ProbeOf(Orvel::Component& component)
    {
        return *static_cast<ReportProbe*>(
            component.GetGameObject()->FindComponentOfClass(ReportProbe::kClassID));
    }
    static void SetInterest(Orvel::Component& component, uint32_t interest)
    {
        // The second call makes the game object gather its flags again. That refresh is also what
        // lets PhysicsReports notice a new stay receiver on pairs that already overlap.
        ProbeOf(component).interest = interest;
        component.GetGameObject()->UpdateMessageInterestFlags();
    }
    // What the kit's fetch would report for a trigger pair.
    static pkit::TriggerPair Report(Collider& trigger, Collider& other, uint32_t status, uint8_t flags = 0)
    {
        // Reads the shape and actor pointers as they are now. A collider that is about to be
        // disabled needs its pair built, or its shape saved, beforehand.
        return pkit::TriggerPair{trigger.GetShape(),
                                 trigger.GetShape()->getActor(),
                                 other.GetShape(),
                                 other.GetShape()->getActor(),
                                 status,
                                 flags};
    }
    static PhysicsReports& Reports() { return GetPhysicsReports(); }
    static const std::vector<std::string>& Messages() { return ReportProbe::Log(); }
};

TEST_F(PhysicsReportsTest, TriggerSequences)
{
    // In these cases status 4 brings an enter, 16 an exit and 8 nothing. Interest 512 on either
    // object of a pair brings stay messages to both.
    const struct
    {
        const char* what;
        uint32_t stayInterest; // on the trigger's game object
        std::vector<uint32_t> statuses;
        std::vector<std::string> messages;
        size_t stay, tracked;
    } cases[] = {
        {"entered and left in one fetch",
         0,
         {4, 16},
         {"OnTriggerEnter Trigger Other", "OnTriggerEnter Other Trigger", "OnTriggerExit Trigger Other",
          "OnTriggerExit Other Trigger"},
         0,
         0},
        {"entered with a stay receiver: a stay in the same step",
         512,
         {4},
         {"OnTriggerEnter Trigger Other", "OnTriggerEnter Other Trigger", "OnTriggerStay Trigger Other",
          "OnTriggerStay Other Trigger"},
         1,
         0},
        {"entered without one: tracked, no stay",
         0,
         {4},
         {"OnTriggerEnter Trigger Other", "OnTriggerEnter Other Trigger"},
         0,
         1},
        {"a status the kit never sends", 0, {8}, {}, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Cases share one PhysicsReports, so pairs and log entries of the previous case have to go
        // first.
        Reports().Clear();
        ReportProbe::Log().clear();
        BoxCollider* trigger = Probed("Trigger", true);
        BoxCollider* other = Probed("Other");
        SetInterest(*trigger, c.stayInterest);
        std::vector<pkit::TriggerPair> fetch;
        for (uint32_t status : c.statuses)
            fetch.push_back(Report(*trigger, *other, status));
        // All statuses of a case go in as one fetch, so an enter and an exit of the same pair are
        // queued together and both must be delivered, in that order.
        Reports().onTrigger(fetch.data(), uint32_t(fetch.size()));
        Reports().ProcessReports();
        EXPECT_EQ(Messages(), c.messages) << c.what;
        // After one fetch a surviving pair is in exactly one map: the stay map if either side
        // wants stays, otherwise the tracked map. A pair that has left is in neither.
        EXPECT_EQ(Reports().GetStayMap().size(), c.stay) << c.what;
        EXPECT_EQ(Reports().GetTrackedMap().size(), c.tracked) << c.what;
        // No exit has been reported for a pair that is still overlapping, so destroying its
        // colliders is what has to clear it from the maps.
        DestroyObjectImmediate(trigger->GetGameObject(), true);
        DestroyObjectImmediate(other->GetGameObject(), true);
        EXPECT_TRUE(Reports().GetStayMap().empty() && Reports().GetTrackedMap().empty()) << c.what;
    }
}

TEST_F(PhysicsReportsTest, AStayReceiverAddedToAStaticColliderPromotesItsPairsFromTheNextStep)
{
    BoxCollider* trigger = Probed("Trigger", true);
    BoxCollider* other = Probed("Other");
    pkit::TriggerPair enter = Report(*trigger, *other, 4);
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    // Neither object handles stays yet, so the pair starts out in the tracked map alone.
    ASSERT_EQ(Reports().GetTrackedMap().size(), 1u);
    ReportProbe::Log().clear();
    // Makes the change on the non-trigger side, while the pair is already overlapping and with no
    // new enter to come.
    SetInterest(*other, 512);
    EXPECT_EQ(Reports().GetStayMap().size(), 1u);
    EXPECT_EQ(Reports().GetTrackedMap().size(), 1u) << "copied, not moved";
    // Nothing new was queued; the stays come from the stay map alone. Both objects get one,
    // although only Other declared interest.
    Reports().ProcessReports();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"OnTriggerStay Trigger Other", "OnTriggerStay Other Trigger"}));
}

TEST_F(PhysicsReportsTest, AColliderDisabledWhileOverlappingLeavesBothMapsWithoutAnExit)
{
    BoxCollider* trigger = Probed("Trigger", true);
    BoxCollider* other = Probed("Other");
    SetInterest(*trigger, 512);
    pkit::TriggerPair enter = Report(*trigger, *other, 4);
    // Saved while the collider still has it: disabling releases the shape, and the late report
    // below needs the old pointer. From then on it serves only as an identity and must not be
    // dereferenced.
    pkit::Shape* otherShape = other->GetShape();
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    ReportProbe::Log().clear();
    other->SetEnabled(false);
    EXPECT_TRUE(Reports().GetStayMap().empty());
    EXPECT_TRUE(Reports().GetTrackedMap().empty());
    // The kit's next fetch names the released shape as gone.
    pkit::TriggerPair lost{
        trigger->GetShape(), nullptr, otherShape, nullptr, 16, pkit::kTriggerRemovedOtherShape};
    // The pair is already out of both maps, so nothing links the old shape to a collider and the
    // report is dropped at once instead of being queued.
    Reports().onTrigger(&lost, 1);
    EXPECT_EQ(Reports().GetPendingTriggerCount(), 0u);
    Reports().ProcessReports();
    EXPECT_TRUE(Messages().empty());
}

// The batch-delete thread runs destructors while the main thread plays on, so a collider leaves the
// trigger maps and its peers' ignore lists in the main-thread part of its destruction, before the
// destructor runs.
TEST_F(PhysicsReportsTest, ADestroyedColliderLeavesTheMapsAndIgnoreListsBeforeItsDestructorRuns)
{
    BoxCollider* trigger = Probed("Trigger", true);
    BoxCollider* other = Probed("Other");
    SetInterest(*trigger, 512);
    pkit::TriggerPair enter = Report(*trigger, *other, 4);
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    ASSERT_EQ(Reports().GetStayMap().size(), 1u);
    trigger->AddIgnoredCollider(*other);
    // Ignoring works both ways: the call on the trigger also put the trigger in Other's list. This
    // is why destroying one collider has to clean up the list of its peer.
    ASSERT_TRUE(other->IsIgnoring(trigger));
    // Runs only the main-thread part of the destruction. The collider object still exists
    // afterwards, so the checks below see what was undone before any destructor.
    Object::CleanupBeforeDelete(other);
    EXPECT_TRUE(Reports().GetStayMap().empty() && Reports().GetTrackedMap().empty());
    EXPECT_FALSE(trigger->IsIgnoring(other));
    DestroyObjectImmediate(other->GetGameObject(), true);
}

TEST_F(PhysicsReportsTest, ALostReportOfARemovedShapeFindsItsCollidersInTheMaps)
{
    BoxCollider* trigger = Probed("Trigger", true);
    BoxCollider* other = Probed("Other");
    pkit::TriggerPair enter = Report(*trigger, *other, 4);
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    ReportProbe::Log().clear();
    // Here the pair is still tracked, unlike in the disabled collider's case, and the flag alone
    // marks the shape as removed. The colliders then have to come from the map entry, not from the
    // shape.
    pkit::TriggerPair lost = Report(*trigger, *other, 16, pkit::kTriggerRemovedOtherShape);
    lost.otherActor = nullptr;
    Reports().onTrigger(&lost, 1);
    // The pair leaves the map as soon as the report arrives; only the exit messages wait for
    // ProcessReports.
    EXPECT_TRUE(Reports().GetTrackedMap().empty());
    Reports().ProcessReports();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"OnTriggerExit Trigger Other", "OnTriggerExit Other Trigger"}));
}

TEST_F(PhysicsReportsTest, ATriggerOnAChildOfABodyReachesTheChildAndTheBody)
{
    // The body has a collider of its own, but it takes no part in the pair; it hears of the
    // overlap only as the rigidbody above the child.
    BoxCollider* body = Probed("Body", false, {"Transform", "Rigidbody", "BoxCollider", "ReportProbe"});
    BoxCollider* child = Probed("Child", true);
    TransformOf(*child).SetParentWithFlags(&TransformOf(*body), 0);
    ASSERT_NE(child->GetRigidbody(), nullptr);
    BoxCollider* other = Probed("Other");
    pkit::TriggerPair enter = Report(*child, *other, 4);
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    // Three messages for one pair: the child and Other hear about each other first, then the body
    // hears about Other. Other is told of the child whose collider was touched, not of the body.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"OnTriggerEnter Child Other", "OnTriggerEnter Other Child",
                                        "OnTriggerEnter Body Other"}));
}

// A kit contact stream of count points: point i at (i, 0, 0), normal up, impulse (0, 1, 0).
std::vector<uint8_t> StreamOf(int count)
{
    std::vector<uint8_t> stream(sizeof(pkit::ContactStreamHeader) +
                                count * sizeof(pkit::ContactStreamRecord));
    // Every stream starts with the magic value and the size of one record, followed by the records
    // back to back, which is the layout the offsets below rely on.
    const pkit::ContactStreamHeader header{pkit::kContactStreamMagic,
                                           uint32_t(sizeof(pkit::ContactStreamRecord))};
    std::memcpy(stream.data(), &header, sizeof(header));
    for (int i = 0; i < count; ++i)
    {
        const pkit::ContactStreamRecord record{{float(i), 0, 0}, {0, 1, 0}, {0, 1, 0}, 0};
        // Copied as bytes, since the stream is a plain byte buffer in which no record objects
        // exist to assign to.
        std::memcpy(stream.data() + sizeof(header) + i * sizeof(record), &record, sizeof(record));
    }
    return stream;
}

TEST_F(PhysicsReportsTest, TwoTouchingBodiesEachGetEnterOnceWithTheOthersSide)
{
    BoxCollider* a = Probed("A", false, {"Transform", "Rigidbody", "BoxCollider", "ReportProbe"});
    BoxCollider* b = Probed("B", false, {"Transform", "Rigidbody", "BoxCollider", "ReportProbe"});
    // Different speeds in opposite directions, so that both the sign and the order of the
    // subtraction show: -2 - 3 gives -5, the first body less the second.
    a->GetRigidbody()->SetVelocity(Vector3f(0, -2, 0));
    b->GetRigidbody()->SetVelocity(Vector3f(0, 3, 0));
    // More points than a record keeps, to show where reading stops. The pair below only points
    // into this buffer, so it has to outlive the reports.
    const std::vector<uint8_t> stream = StreamOf(20);
    pkit::ContactPairHeader header;
    header.actors[0] = a->GetShape()->getActor();
    header.actors[1] = b->GetShape()->getActor();
    pkit::ContactPair pair;
    pair.shapes[0] = a->GetShape();
    pair.shapes[1] = b->GetShape();
    pair.events = pkit::kPairTouchFound;
    pair.contactStream = stream.data();
    pair.contactStreamSize = uint32_t(stream.size());
    pair.contactCount = 20;
    Reports().onContact(header, &pair, 1);
    Reports().ProcessReports();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"OnCollisionEnter A side 0", "OnCollisionEnter B side 1"}));
    ASSERT_EQ(ReportProbe::Records().size(), 2u);
    // The first record is the one A received, as side 0.
    const CollisionRecord& record = ReportProbe::Records()[0];
    EXPECT_EQ(record.contacts.size(), 16u) << "a pair of 20 points gives its first 16";
    EXPECT_EQ(record.contacts[15].point.x, 15);
    EXPECT_EQ(record.contacts[0].thisCollider, a);
    EXPECT_EQ(record.bodies[1], b->GetRigidbody());
    // Each point adds an impulse of 1 upwards, so 16 and not 20 shows that the dropped points are
    // left out of the sum as well.
    EXPECT_FLOAT_EQ(record.impulse.y, 16) << "the sum of the points read";
    EXPECT_FLOAT_EQ(record.relativeVelocity.y, -5);

    ReportProbe::Log().clear();
    pkit::ContactPairHeader gone = header;
    // Works on a copy of the header, so that the second call tests the pair's removed-shape flag
    // with a header that carries no flags.
    gone.flags = pkit::kHeaderRemovedActor1;
    Reports().onContact(gone, &pair, 1);
    pair.flags = pkit::kPairRemovedShape0;
    Reports().onContact(header, &pair, 1);
    EXPECT_EQ(Reports().GetPendingContactCount(), 0u) << "removed actors and shapes report nothing";
}

TEST_F(PhysicsReportsTest, ABoxLandingOnTheGroundHearsEnterThenStayUntilItSleeps)
{
    // The ground has no probe, so all logged messages are the box's. Scaled and lowered by half
    // its height, its top lies at y 0; the box starts with its bottom at 1.5.
    BoxCollider* ground = MakeBox("Ground");
    TransformOf(*ground).SetLocalScale(Vector3f(20, 1, 20));
    TransformOf(*ground).SetLocalPosition(Vector3f(0, -0.5f, 0));
    BoxCollider* box = Probed("Box", false, {"Transform", "Rigidbody", "BoxCollider", "ReportProbe"});
    TransformOf(*box).SetLocalPosition(Vector3f(0, 2, 0));
    SetInterest(*box, 1); // handles "OnCollisionStay"
    // Looks only at the bits above the lowest eight, which are masked off before comparing.
    EXPECT_EQ(box->GetShape()->getSimulationFilterData().word0 & ~0xFFu, 0x21C00u);
    int enteredAt = 0, stays = 0;
    for (int step = 1; step <= 300; ++step)
    {
        // Emptied before each step, so that what is found afterwards belongs to this step and can
        // date the enter.
        ReportProbe::Log().clear();
        PhysicsManager::Simulate();
        for (const std::string& message : Messages())
        {
            // The box may be either actor of the pair, depending on the order the kit gives them
            // in, so both sides are accepted.
            if (message == "OnCollisionEnter Box side 0" || message == "OnCollisionEnter Box side 1")
            {
                EXPECT_EQ(enteredAt, 0) << "entered once";
                enteredAt = step;
            }
            // Searching backwards from position 0 matches only at the start of the text; the
            // result counts as 0 or 1.
            stays += message.rfind("OnCollisionStay Box", 0) == 0;
        }
    }
    // Free fall puts the bottom 0.017 above the ground after step 27 and into it after step 28; a step's
    // contacts come from the poses it starts with.
    EXPECT_GE(enteredAt, 28);
    EXPECT_LE(enteredAt, 29);
    EXPECT_GT(stays, 20);
    // An enter at step 28 leaves 272 later steps. Fewer stays than that means they stopped before
    // the end, which fits the body being asleep when the loop is over.
    EXPECT_LT(stays, 300 - enteredAt) << "a sleeping pair hears nothing";
    ASSERT_TRUE(box->GetRigidbody()->IsSleeping());
}

TEST_F(PhysicsReportsTest, DestroyingImmediatelyInsideAMessageIsRefusedDeferredDestructionWorks)
{
    BoxCollider* trigger = Probed("Trigger", true);
    BoxCollider* other = Probed("Other");
    Orvel::GameObject* victim = other->GetGameObject();
    // Runs inside the first of the two enter messages, while ProcessReports is still delivering
    // and has yet to send one to the victim itself.
    ReportProbe::Actions()["OnTriggerEnter Trigger Other"] = [victim]
    { DestroyObjectImmediate(victim, true); };
    pkit::TriggerPair enter = Report(*trigger, *other, 4);
    Reports().onTrigger(&enter, 1);
    Reports().ProcessReports();
    ASSERT_FALSE(Log().empty());
    // This is the fixture's message log, not the probe's: the refusal shows as a logged error, and
    // the object can still be found by its ID.
    EXPECT_NE(Log().back().find("not permitted during physics trigger/contact"), std::string::npos);
    EXPECT_EQ(Find(victim->GetInstanceID()), victim);
    EXPECT_EQ(Messages().size(), 2u) << "the delivery goes on";
    // The same call outside delivery. The log still holds just the one refusal, so the ban ends
    // with ProcessReports.
    DestroyObjectImmediate(victim, true);
    EXPECT_TRUE(Log().size() == 1u) << "allowed again after the reports";
}
} // namespace
