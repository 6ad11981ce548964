/*
 * Checks the order in which loaded objects are finished. An object goes into one of several queues
 * according to its class ID, and the queues are emptied in ascending order, with a queue's
 * consistency checks, when asked for, before its after-load calls. Test objects write both calls
 * into one shared list of events, so an expected list of strings states the whole order. Batches
 * of a load are queued unregistered, registered together, and then finished by ascending instance
 * ID within a queue.
 */
#include "Tests/Runtime/Serialize/TrackedObjectRegistry.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

// An object of any class ID that records its checks and after-load calls.
class KindObject : public EditorExtension
{
public:
    KindObject(int32_t label, CreationMode mode) : EditorExtension(label, mode) {}
    // Answers with a settable field, so one C++ type can stand for any class. The field must be
    // set before the object is registered or queued, since both depend on the class ID.
    int32_t GetClassID() const override { return classID; }
    void CheckConsistency() override { events->push_back("check " + tag); }
    void AfterLoad(int32_t mode) override { events->push_back(tag + " " + std::to_string(mode)); }

    int32_t classID = 0;
    std::string tag;
    // Points to the fixture's list and is not owned. It must be set before a check or an
    // after-load call can run.
    Events* events = nullptr;
};

// Records its tag without the mode and leaves the consistency check alone, so a script adds one
// event even when checks are on.
class RecordingBehaviour : public MonoBehaviour
{
public:
    RecordingBehaviour(int32_t label, CreationMode mode) : MonoBehaviour(label, mode) {}
    void AfterLoad(int32_t) override { events->push_back(tag); }

    std::string tag;
    Events* events = nullptr;
};

class AfterLoadQueueTest : public TrackedObjectRegistry
{
protected:
    void SetUp() override
    {
        TrackedObjectRegistry::SetUp();
        // The classes must be listed before the registry is set up from that list; the queues need
        // it to tell what a class derives from.
        RegisterIncludedClasses();
        Object::SetUpClassRegistry();
    }
    // Unregistered when instanceID is given (as a loaded object would be), else registered with a new ID.
    KindObject* NewKind(int32_t classID, const char* tag, int32_t instanceID = 0)
    {
        auto* object =
            static_cast<KindObject*>(ProduceObject<KindObject>(kMemBaseObject, kCreationModeNormal));
        // Set before Keep, because registering caches the class ID in the object.
        object->classID = classID;
        object->tag = tag;
        object->events = &events;
        Keep(object, instanceID);
        return object;
    }
    RecordingBehaviour* NewBehaviour(const char* tag, MonoScript* script)
    {
        auto* behaviour = static_cast<RecordingBehaviour*>(
            ProduceObject<RecordingBehaviour>(kMemBaseObject, kCreationModeNormal));
        behaviour->tag = tag;
        behaviour->events = &events;
        if (script != nullptr)
            behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
        Keep(behaviour, 0);
        return behaviour;
    }
    MonoScript* NewScript(int32_t executionOrder)
    {
        // Instance ID 0 asks for a new one, so the script is registered on return and can be found
        // by the behaviours that refer to it.
        auto* script = static_cast<MonoScript*>(
            Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        script->SetExecutionOrder(executionOrder);
        Track(script);
        return script;
    }

    Events events;

private:
    // Gives the object its ID and hands it to the base fixture for tracking. A given ID is only
    // stored: the object cannot be found by it until the queue registers it.
    void Keep(Object* object, int32_t instanceID)
    {
        if (instanceID != 0)
            object->SetInstanceID(instanceID);
        else
            Object::RegisterWithNewInstanceID(object);
        Track(object);
    }
};
} // namespace

// The more specific kind wins over the general one: RectTransform is a Transform but has queue 4
// instead of 7, and Animator and MonoBehaviour have queues of their own although Camera, also a
// behaviour, shares queue 7 with GameObject.
TEST_F(AfterLoadQueueTest, ClassesGoToTheQueueOfTheirKind)
{
    struct Case
    {
        int32_t classID;
        int queue;
        const char* what;
    };
    const Case cases[] = {
        {129, 0, "PlayerSettings, a game manager"},
        {104, 0, "RenderSettings, a level manager"},
        {156, 1, "class 156"},
        {28, 2, "Texture2D, an asset"},
        {115, 2, "MonoScript, an asset"},
        {223, 3, "Canvas"},
        {224, 4, "RectTransform"},
        {54, 5, "Rigidbody"},
        {50, 5, "Rigidbody2D"},
        {61, 6, "BoxCollider2D, derived from Collider2D"},
        {1, 7, "GameObject"},
        {4, 7, "Transform"},
        {20, 7, "Camera, a behaviour"},
        {95, 8, "Animator"},
        {114, 9, "MonoBehaviour"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterLoadQueue::QueueOfClassID(c.classID), c.queue) << c.what;
}

TEST_F(AfterLoadQueueTest, QueuesFinishOneAfterTheOtherChecksBeforeAfterLoads)
{
    AfterLoadQueue queue(kMemTempAlloc);
    // Added from the last queue to the first, so the expected order can come only from the queue
    // numbers and not from the order of adding.
    queue.Add(NewBehaviour("script", nullptr));
    queue.Add(NewKind(95, "animator"));
    queue.Add(NewKind(4, "transform"));
    queue.Add(NewKind(1, "gameObject"));
    queue.Add(NewKind(61, "collider2D"));
    queue.Add(NewKind(54, "rigidbody"));
    queue.Add(NewKind(224, "rectTransform"));
    queue.Add(NewKind(223, "canvas"));
    queue.Add(NewKind(28, "texture"));
    queue.Add(NewKind(156, "early"));
    queue.Add(NewKind(129, "manager"));

    // 4 is the mode handed to the after-load calls and appears in their events. Transform and
    // gameObject share a queue, so both their checks come before either after-load; the other
    // queues hold one object.
    queue.AfterLoadAll(4, true);
    const Events expected = {
        "check manager",    "manager 4",       "check early",
        "early 4",          "check texture",   "texture 4",
        "check canvas",     "canvas 4",        "check rectTransform",
        "rectTransform 4",  "check rigidbody", "rigidbody 4",
        "check collider2D", "collider2D 4",    "check transform",
        "check gameObject", "transform 4",     "gameObject 4",
        "check animator",   "animator 4",      "script",
    };
    EXPECT_EQ(events, expected);
}

TEST_F(AfterLoadQueueTest, ScriptComponentsFinishByExecutionOrderThenCreation)
{
    MonoScript* late = NewScript(10);
    MonoScript* early = NewScript(-5);
    MonoScript* plain = NewScript(0);
    AfterLoadQueue queue(kMemTempAlloc);
    RecordingBehaviour* first = NewBehaviour("late", late);
    RecordingBehaviour* second = NewBehaviour("early", early);
    RecordingBehaviour* third = NewBehaviour("unscripted", nullptr);
    RecordingBehaviour* fourth = NewBehaviour("plain", plain);
    // The order of adding matches neither the execution order nor the order of creation, so the
    // result has to come from sorting. -5 goes first and 10 last. The two with order 0 are told
    // apart by creation: new instance IDs count downwards, so "unscripted", made before "plain",
    // has the higher one.
    queue.Add(fourth);
    queue.Add(first);
    queue.Add(third);
    queue.Add(second);

    queue.AfterLoadAll(0, false);
    // Equal orders: the higher (earlier created) instance ID first.
    EXPECT_EQ(events, (Events{"early", "unscripted", "plain", "late"}));
}

TEST_F(AfterLoadQueueTest, WithoutConsistencyChecksAndDestroyedObjectsSkipped)
{
    AfterLoadQueue queue(kMemTempAlloc);
    KindObject* kept = NewKind(28, "kept");
    KindObject* destroyed = NewKind(28, "destroyed");
    queue.Add(kept);
    queue.Add(destroyed);
    // Destroyed after it was queued. The queue must notice this when it gets to the entry and skip
    // it without touching the freed object.
    Destroy(destroyed);

    queue.AfterLoadAll(8, false);
    EXPECT_EQ(events, (Events{"kept 8"}));
}

TEST_F(AfterLoadQueueTest, LoadedBatchIsRegisteredThenFinishedByAscendingID)
{
    AfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    // The IDs are given by hand, so none of these objects is registered yet. They are neither in
    // ascending order nor all in one queue.
    KindObject* objects[] = {NewKind(28, "c", 10006), NewKind(28, "a", 10002), NewKind(1, "go", 10004),
                             NewKind(28, "b", 10004 + 10000)};
    for (KindObject* object : objects)
        queue.Add(object);
    EXPECT_EQ(queue.GetQueue(2).size(), 3u);
    // Adding to a queue does not register the object.
    EXPECT_EQ(Find(10002), nullptr);

    queue.RegisterObjects();
    for (KindObject* object : objects)
    {
        EXPECT_EQ(Find(object->GetInstanceID()), object);
        // Registration also fills the cached class ID, which type tests use in place of the
        // virtual call.
        EXPECT_EQ(object->GetCachedClassID(), object->classID);
    }

    // Sorting works inside a queue, not across them: "go" has ID 10004, below "c" with 10006, yet
    // comes last because game objects have a later queue. The mode passed here is 3.
    queue.AfterLoadAllSortedByID();
    EXPECT_EQ(events, (Events{"a 3", "c 3", "b 3", "go 3"}));

    // Clear must give the memory back, not just empty the queues, which is why capacity is checked
    // and not size.
    queue.Clear();
    for (int i = 0; i < AfterLoadQueue::kQueueCount; ++i)
        EXPECT_EQ(queue.GetQueue(i).capacity(), 0u);
}

TEST_F(AfterLoadQueueTest, BatchesInEitherOrderOrNoneFinishByAscendingID)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> ids;
    };
    // Loads hand out a file's IDs in one run, up or down; anything else is sorted. Each case's objects
    // stay registered, so each takes IDs of its own.
    const Case cases[] = {
        {"ascending", {20002, 20004, 20006, 20008}},
        {"descending", {20108, 20106, 20104, 20102}},
        {"mixed", {20206, 20202, 20208, 20204}},
        {"one", {20302}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The event list belongs to the fixture and would otherwise still hold the previous case.
        events.clear();
        AfterLoadQueue queue(kMemTempAlloc);
        // The temporary string is enough, because the object copies the tag into its own.
        for (int32_t id : c.ids)
            queue.Add(NewKind(28, std::to_string(id).c_str(), id));
        queue.RegisterObjects();
        queue.AfterLoadAllSortedByID();
        Events expected;
        // The expected order is computed from the case's IDs, so a new case needs no expected
        // list.
        std::vector<int32_t> sorted = c.ids;
        std::sort(sorted.begin(), sorted.end());
        for (int32_t id : sorted)
            expected.push_back(std::to_string(id) + " 3");
        EXPECT_EQ(events, expected);
        queue.Clear();
    }
}
