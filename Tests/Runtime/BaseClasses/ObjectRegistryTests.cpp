/*
 * These tests drive the object registry from one thread: they produce objects, look them up by
 * instance ID, destroy them and compare what the registry, listeners and managed wrappers report.
 * The fixture gives each of its tests a new ID map and counter, so exact IDs such as -12 can be
 * expected. Small probe structs and plain callback functions receive their results through a user
 * pointer or a global, because the object under test is gone by the time the checks run. IDs and
 * handles are therefore copied out before a destroy call.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/ScriptingWrapperHooks.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Tests/Platform/Calvex/CalvexTestAssembly.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The base SetUp has to run first, because it replaces the registry; the test classes are then
// registered on top of the new one.
class ObjectRegistryTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetUpTestClasses();
    }

    // Passing ID 0 makes Produce draw the next run-time ID, and the normal creation mode registers
    // the object before it is returned. A test that needs a chosen ID calls Produce itself.
    static Object* NewThing(int32_t classID = TestThing::kClassID)
    {
        return Object::Produce(classID, 0, kMemBaseObject, kCreationModeNormal);
    }
};

// Records, when an object is prepared for destruction, whether it still resolved.
struct DestroyProbe
{
    int32_t instanceID = 0;
    // Starts as true, so the later check for false passes only if PrepareForDestroy really ran and
    // wrote it.
    bool resolvedWhilePrepared = true;
    int prepared = 0;
};

// It has no class ID of its own and so reports that of TestThing. The extra probe argument does
// not fit the registered producer, so a test constructs it directly and registers it afterwards.
class ProbedThing : public TestThing
{
public:
    ProbedThing(int32_t label, CreationMode mode, DestroyProbe& probe)
        : TestThing(label, mode), m_Probe(probe)
    {
    }
    // The object still knows its own ID here, so it can ask the map whether that ID leads
    // anywhere. The counter shows that preparation happens once.
    void PrepareForDestroy() override
    {
        ++m_Probe.prepared;
        m_Probe.resolvedWhilePrepared = GetInstanceIDMap()->FindObject(GetInstanceID()) != nullptr;
    }

private:
    // Held by reference because the result is read after the object is deleted; the probe must
    // outlive the object.
    DestroyProbe& m_Probe;
};
} // namespace

TEST_F(ObjectRegistryTest, RunTimeIDsCountDownByTwoFromMinusTwelve)
{
    EXPECT_EQ(NewThing()->GetInstanceID(), -12);
    EXPECT_EQ(NewThing()->GetInstanceID(), -14);
    // Drawing an ID without making an object still uses it up, which is why the next object gets
    // -18 and not -16.
    EXPECT_EQ(Object::NextInstanceID(), -16);
    EXPECT_EQ(NewThing()->GetInstanceID(), -18);

    // Moves the counter down to a lower range: the next ID drawn is -10002 although the last one
    // was -18.
    Object::LowerInstanceIDCounter();
    Object* afterGlobalManagers = NewThing();
    EXPECT_EQ(afterGlobalManagers->GetInstanceID(), -10002);
    Object::LowerInstanceIDCounter();
    EXPECT_EQ(NewThing()->GetInstanceID(), -10004) << "a second lowering must not reuse IDs";

    // The IDs are gathered into an array before anything is destroyed, so destroying objects in
    // the loop does not disturb the walk over the map.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Object::kClassID, ids, true);
    for (int32_t id : ids)
    {
        EXPECT_EQ(id % 2, 0);
        EXPECT_LT(id, 0) << "file IDs are never handed out here";
        DestroyObjectByInstanceID(id);
    }
}

TEST_F(ObjectRegistryTest, LoweringLeavesACounterAlreadyBelowTheLowRange)
{
    // Draws -12, -14 and so on until -10010 comes back, which takes 5000 calls. The counter is
    // then already past the point to which lowering would move it, so the next draw must simply
    // follow on with -10012.
    while (Object::NextInstanceID() > -10010)
    {
    }
    Object::LowerInstanceIDCounter();
    EXPECT_EQ(Object::NextInstanceID(), -10012);
}

TEST_F(ObjectRegistryTest, NoneAndReservedAndDestroyedIDsNeverResolve)
{
    Object* thing = NewThing();
    // Read before the destruction, since the pointer may not be used afterwards.
    const int32_t id = thing->GetInstanceID();
    ASSERT_EQ(Find(id), thing);
    DestroyObjectInstance(thing);
    for (int32_t never : {0, -1, -2, id})
        EXPECT_EQ(Find(never), nullptr) << never;
}

TEST_F(ObjectRegistryTest, BitWordKeepsLabelHideFlagsPersistenceAndClassID)
{
    // Uses a derived class and a label other than the default one, so that a field overwritten by
    // a neighbour would show up in the checks below.
    Object* thing = Object::Produce(TestDerivedThing::kClassID, 0, kMemTexture, kCreationModeNormal);
    EXPECT_EQ(thing->GetMemoryLabel(), kMemTexture);
    EXPECT_EQ(thing->GetCachedClassID(), TestDerivedThing::kClassID);
    EXPECT_EQ(thing->GetHideFlags(), 0u);
    EXPECT_FALSE(thing->IsPersistent());

    thing->SetHideFlags(0xffu);
    EXPECT_EQ(thing->GetHideFlags(), 0x3fu) << "only six bits are stored";
    thing->SetIsPersistent(true);
    // The new flags replace the old ones instead of being added: 0x3f becomes 0x05. Persistence,
    // label and class ID share the word and must survive the write.
    thing->SetHideFlags(0x05u);
    EXPECT_EQ(thing->GetHideFlags(), 0x05u);
    EXPECT_TRUE(thing->IsPersistent());
    EXPECT_EQ(thing->GetMemoryLabel(), kMemTexture);
    EXPECT_EQ(thing->GetCachedClassID(), TestDerivedThing::kClassID);
    // Persistent objects are reported to the forget function when destroyed, so the flag is
    // cleared to keep this test off that path.
    thing->SetIsPersistent(false);
    DestroyObjectInstance(thing);
}

TEST_F(ObjectRegistryTest, DestructionTellsListenersThenLeavesRegistryThenPrepares)
{
    DestroyProbe probe;
    // The first label is for the allocation, the second is the constructor's own argument.
    // Registration then assigns the run-time ID, which the object lacks until this point.
    Object* thing = Object::RegisterWithNewInstanceID(
        OrvelNew<ProbedThing>(kMemBaseObject, kMemBaseObject, kCreationModeNormal, probe));
    struct Seen
    {
        std::vector<std::string> calls;
        bool resolved = false;
        int32_t id = 0;
    } seen;
    // The listener looks up this copy, and the last check uses it once the object no longer
    // exists.
    seen.id = thing->GetInstanceID();
    // A lambda without captures converts to the plain function pointer that listeners need, so its
    // state has to travel through the user pointer.
    auto record = [](void* user, Object* sender, int32_t code)
    {
        Seen& s = *static_cast<Seen*>(user);
        s.calls.push_back("code " + std::to_string(code));
        s.resolved = GetInstanceIDMap()->FindObject(s.id) == sender;
    };
    Object::AddEventListener(thing, record, &seen);

    DestroyObjectInstance(thing);
    // A destruction reaches the listener once, with code 2.
    EXPECT_EQ(seen.calls, std::vector<std::string>{"code 2"});
    EXPECT_TRUE(seen.resolved) << "listeners run before the object leaves the registry";
    EXPECT_EQ(probe.prepared, 1);
    EXPECT_FALSE(probe.resolvedWhilePrepared);
    EXPECT_EQ(Find(seen.id), nullptr);
}

TEST_F(ObjectRegistryTest, AnObjectRegisteredAgainLeavesItsOldIDAndIsGoneFromWalksOnceDestroyed)
{
    Object* thing = Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    const int32_t produced = thing->GetInstanceID();
    ASSERT_EQ(Find(produced), thing) << "made with ID 0: registered at once";
    // Registering an object that already has an ID moves it: a new ID is drawn and the old entry
    // is dropped, so one object is not reachable under two IDs.
    Object::RegisterWithNewInstanceID(thing);
    const int32_t moved = thing->GetInstanceID();
    EXPECT_NE(moved, produced);
    EXPECT_EQ(Find(produced), nullptr);
    EXPECT_EQ(Find(moved), thing);

    DestroyObjectInstance(thing);
    dynamic_array<int32_t> left(kMemTempAlloc);
    // Both IDs are looked for in a walk, not just by lookup. An entry left behind under the first
    // ID would keep pointing at a deleted object.
    Object::FindInstanceIDsOfType(TestThing::kClassID, left, false);
    EXPECT_EQ(std::count(left.begin(), left.end(), produced), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), moved), 0);
}

TEST_F(ObjectRegistryTest, ASecondObjectUnderALiveIDIsRefusedAndLeavesTheFirstRegistered)
{
    Object* first = Object::Produce(TestThing::kClassID, 4000, kMemBaseObject, kCreationModeNormal);
    Object* second = nullptr;
    {
        // The capture has to exist before the second Produce prints its message, and the inner
        // block ends it before the remaining checks.
        PrintedLogCapture capture;
        second = Object::Produce(TestThing::kClassID, 4000, kMemBaseObject, kCreationModeNormal);
        EXPECT_EQ(capture.Count("already registered under instance ID 4000"), 1);
    }
    // Refusal concerns the map entry only. Produce still returns the object, and the caller still
    // has to destroy it.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Find(4000), first);
    // Both objects carry ID 4000, so removal that went by the ID alone would take out the entry of
    // the first.
    DestroyObjectInstance(second);
    EXPECT_EQ(Find(4000), first) << "destroying the refused object keeps the live one's entry";
    DestroyObjectInstance(first);
    EXPECT_EQ(Find(4000), nullptr);
}

namespace
{
// Listeners that act on the registry while they are told of a destruction.
struct Reentry
{
    // A null pointer in this field or in self switches that step of the listener off.
    Object* destroyAlso = nullptr;
    Object* self = nullptr;
    // The user pointer of another listener on the same sender, which is to be removed before its
    // turn comes.
    void* otherUser = nullptr;
    // Shared by the listeners of one test, so that it records their order across different
    // objects.
    std::vector<std::string>* log = nullptr;
    const char* name = "";
};

// Changes the listener list and the registry from inside a notification. The log entry is written
// first, so a listener that were called twice would appear twice. The list changes come next and
// the destructions last, while the sender is still being notified.
void ReentrantListener(void* user, Object* sender, int32_t code)
{
    Reentry& r = *static_cast<Reentry*>(user);
    r.log->push_back(std::string(r.name) + ":" + std::to_string(code));
    Object::RemoveEventListener(sender, &ReentrantListener, user);
    Object::RemoveEventListener(sender, &ReentrantListener, r.otherUser);
    Object::AddEventListener(sender, &ReentrantListener, user);
    // For a destruction event this is the object already being destroyed, so the nested call must
    // not start a second round of notifications.
    if (r.self != nullptr)
        DestroyObjectInstance(r.self);
    if (r.destroyAlso != nullptr)
        DestroyObjectInstance(r.destroyAlso);
}
} // namespace

TEST_F(ObjectRegistryTest, DestructionDuringNotificationIsSafe)
{
    std::vector<std::string> log;
    Object* first = NewThing();
    Object* second = NewThing();
    const int32_t secondID = second->GetInstanceID();

    // "c" runs first (head), removes itself and "b", tries to add itself back,
    // destroys its own object again and destroys the second object; the removed
    // "b" is not told, "a" is.
    Reentry a{nullptr, nullptr, nullptr, &log, "a"};
    Reentry b{nullptr, nullptr, nullptr, &log, "b"};
    // The fields in order: also destroy second, destroy first again, and remove the listener whose
    // user pointer is b.
    Reentry c{second, first, &b, &log, "c"};
    Reentry onSecond{nullptr, nullptr, nullptr, &log, "second"};
    Object::AddEventListener(first, &ReentrantListener, &a);
    Object::AddEventListener(first, &ReentrantListener, &b);
    Object::AddEventListener(first, &ReentrantListener, &c);
    // This listener has no other user to remove. Its removal call with null matches no node,
    // because the user data must match as well.
    Object::AddEventListener(second, &ReentrantListener, &onSecond);

    DestroyObjectInstance(first);
    // New listeners go to the head, so c is called before a. Destroying second happens inside the
    // callback of c and finishes there, which puts "second:2" before "a:2". The single "c:2" shows
    // that neither adding itself back nor destroying first again led to another call.
    EXPECT_EQ(log, (std::vector<std::string>{"c:2", "second:2", "a:2"}));
    EXPECT_EQ(Find(secondID), nullptr);
    dynamic_array<Object*> left(kMemTempAlloc);
    // Asking for the base class covers derived ones too, so an empty result means that neither
    // object is left.
    Object::FindObjectsOfType(Object::kClassID, left, false);
    EXPECT_TRUE(left.empty());
}

namespace
{
// Removes the node that is being called, so the sender must have fetched the next node before
// making the call.
void RemoveSelfListener(void* user, Object* sender, int32_t code)
{
    Reentry& r = *static_cast<Reentry*>(user);
    r.log->push_back(std::string(r.name) + ":" + std::to_string(code));
    Object::RemoveEventListener(sender, &RemoveSelfListener, user);
}
} // namespace

TEST_F(ObjectRegistryTest, SendEventCallsHeadFirstAndAllowsRemovingOwnNode)
{
    Object* thing = NewThing();
    std::vector<std::string> log;
    Reentry first{nullptr, nullptr, nullptr, &log, "first"};
    Reentry last{nullptr, nullptr, nullptr, &log, "last"};
    Object::AddEventListener(thing, &RemoveSelfListener, &first);
    Object::AddEventListener(thing, &RemoveSelfListener, &last);

    Object::SendEvent(thing, kObjectBecameVisibleEvent);
    // The listener added last is called first, and its removal does not cut off the one behind it.
    // The visible event has code 0.
    EXPECT_EQ(log, (std::vector<std::string>{"last:0", "first:0"}));
    EXPECT_FALSE(Object::HasEventListener(thing, &RemoveSelfListener, &first));
    // Both listeners are gone by now, so the log stays at two entries.
    Object::SendEvent(thing, kObjectBecameInvisibleEvent);
    EXPECT_EQ(log.size(), 2u);
    DestroyObjectInstance(thing);
}

TEST_F(ObjectRegistryTest, DuplicateListenersAreSeparateNodes)
{
    Object* thing = NewThing();
    int calls = 0;
    auto count = [](void* user, Object*, int32_t) { ++*static_cast<int*>(user); };
    EXPECT_FALSE(Object::HasEventListener(thing, count, &calls));
    Object::AddEventListener(thing, count, &calls);
    // The same callback and user pointer are added twice without being merged, so one event makes
    // two calls.
    Object::AddEventListener(thing, count, &calls);
    Object::SendEvent(thing, kObjectAnimatorClearEvent);
    EXPECT_EQ(calls, 2);

    // Takes away one of the two equal nodes; the other is still found.
    Object::RemoveEventListener(thing, count, &calls);
    EXPECT_TRUE(Object::HasEventListener(thing, count, &calls));
    Object::RemoveEventListener(thing, count, nullptr);
    EXPECT_TRUE(Object::HasEventListener(thing, count, &calls)) << "both callback and user data must match";
    Object::RemoveEventListener(thing, count, &calls);
    EXPECT_FALSE(Object::HasEventListener(thing, count, &calls));
    DestroyObjectInstance(thing);
    // Destruction notifies the listeners that remain. The count stays at 2 because none do.
    EXPECT_EQ(calls, 2);
}

// Wrappers are real managed engine objects; the handle keeps each alive while bound.
calvex::Ref<calvextest::Thing> NewWrapper()
{
    // The managed runtime and the hooks have to be in place before the object is created, as
    // binding and the wrapper accessors in these tests rely on them.
    calvextest::EnsureTestRuntime();
    SetScriptingWrapperHooks(&GetScriptingWrapperHooksOfBridge());
    return calvex::New<calvextest::Thing>();
}

TEST_F(ObjectRegistryTest, DestructionUnbindsTheManagedWrapper)
{
    Object* thing = NewThing();
    calvex::Ref<calvextest::Thing> wrapper = NewWrapper();
    // A full binding takes three steps: the handle held by the native object, then the instance ID
    // and the native pointer stored in the wrapper. Destruction undoes the first and the last but
    // leaves the ID.
    thing->BindScriptingObject(wrapper.Get());
    SetInstanceIDOnScriptingObject(wrapper.Get(), thing->GetInstanceID());
    SetCachedPtrOnScriptingObject(wrapper.Get(), thing);
    // Copied because the native object that holds the handle is destroyed before the handle is
    // checked again.
    const ScriptingGCHandle handle = thing->GetScriptingGCHandle();
    EXPECT_EQ(GetScriptingGCHandleTarget(handle), wrapper.Get());
    EXPECT_EQ(thing->GetCachedScriptingObject(), wrapper.Get());
    EXPECT_EQ(wrapper->GetRefCount(), 2u) << "the local and the handle";

    const int32_t instanceID = thing->GetInstanceID();
    DestroyObjectInstance(thing);
    EXPECT_EQ(GetInstanceIDFromScriptingObject(wrapper.Get()), instanceID) << "scripts still key by it";
    EXPECT_EQ(GetCachedPtrFromScriptingObject(wrapper.Get()), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(handle), nullptr) << "the handle is freed";
    // Freeing the handle gave back its reference, so of the two only the local one remains.
    EXPECT_EQ(wrapper->GetRefCount(), 1u);
    EXPECT_FALSE(wrapper) << "a wrapper whose native object is gone reads as destroyed";
}

TEST_F(ObjectRegistryTest, BindingReleasesAPreviousWrapper)
{
    Object* thing = NewThing();
    calvex::Ref<calvextest::Thing> first = NewWrapper();
    calvex::Ref<calvextest::Thing> second = NewWrapper();
    thing->BindScriptingObject(nullptr);
    EXPECT_EQ(thing->GetScriptingGCHandle(), 0u) << "unbinding nothing does nothing";

    thing->BindScriptingObject(first.Get());
    // Sets the native pointer so that the null expected after the second binding is a real change
    // and not just the initial state.
    SetCachedPtrOnScriptingObject(first.Get(), thing);
    const ScriptingGCHandle firstHandle = thing->GetScriptingGCHandle();
    // Binding over an existing wrapper first lets go of it: its native pointer is cleared, its
    // handle freed and its count drops from 2 to 1.
    thing->BindScriptingObject(second.Get());
    EXPECT_EQ(GetCachedPtrFromScriptingObject(first.Get()), nullptr);
    EXPECT_EQ(GetScriptingGCHandleTarget(firstHandle), nullptr);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(GetScriptingGCHandleTarget(thing->GetScriptingGCHandle()), second.Get());
    // Binding null is the way to unbind, and it leaves the handle at 0.
    thing->BindScriptingObject(nullptr);
    EXPECT_EQ(thing->GetScriptingGCHandle(), 0u);
    EXPECT_EQ(thing->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(second->GetRefCount(), 1u);
    DestroyObjectInstance(thing);
}

namespace
{
struct ForgetCall
{
    int32_t instanceID;
    int32_t mode;
    // Whether the ID still resolved at the moment of the call, which gives the order of reporting
    // and removal.
    bool stillRegistered;
};
// The forget function takes no user pointer, so its calls are collected in a global that the test
// clears before use.
std::vector<ForgetCall> g_ForgetCalls;

void RecordForget(int32_t instanceID, int32_t mode)
{
    g_ForgetCalls.push_back({instanceID, mode, GetInstanceIDMap()->FindObject(instanceID) != nullptr});
}
} // namespace

TEST_F(ObjectRegistryTest, PersistentManagerIsToldBeforeTheObjectLeaves)
{
    g_ForgetCalls.clear();
    SetForgetPersistentObjectFunction(&RecordForget);

    Object* fileObject = Object::Produce(TestThing::kClassID, 10002, kMemBaseObject, kCreationModeNormal);
    fileObject->SetIsPersistent(true);
    Object* runTimeObject = NewThing();
    // Destroying by pointer reports the persistent object with mode 1, while the run-time object
    // passes without a report.
    DestroyObjectInstance(fileObject);
    DestroyObjectInstance(runTimeObject);
    ASSERT_EQ(g_ForgetCalls.size(), 1u) << "only persistent objects are reported";
    EXPECT_EQ(g_ForgetCalls[0].instanceID, 10002);
    EXPECT_EQ(g_ForgetCalls[0].mode, 1);
    EXPECT_TRUE(g_ForgetCalls[0].stillRegistered);

    Object* byID = NewThing();
    const int32_t id = byID->GetInstanceID();
    // Destroying by ID reports with mode 0 and does so without regard to persistence. Even -99998,
    // which belongs to no object, is reported, so the total goes from 1 to 3.
    DestroyObjectByInstanceID(id);
    DestroyObjectByInstanceID(-99998);
    ASSERT_EQ(g_ForgetCalls.size(), 3u);
    EXPECT_EQ(g_ForgetCalls[1].instanceID, id);
    EXPECT_EQ(g_ForgetCalls[1].mode, 0);
    EXPECT_EQ(Find(id), nullptr);
    // The hook is global state; left in place, it would go on recording destructions in later
    // tests.
    SetForgetPersistentObjectFunction(nullptr);
}

TEST_F(ObjectRegistryTest, FindObjectsOfTypeIncludesDerivedClassesSortedByID)
{
    Object* file = Object::Produce(TestDerivedThing::kClassID, 10004, kMemBaseObject, kCreationModeNormal);
    // With a new counter these three get -12, -14 and -16, so they sort in the reverse of their
    // creation order: thing, asset, derived.
    Object* derived = NewThing(TestDerivedThing::kClassID);
    Object* asset = NewThing(TestAsset::kClassID);
    Object* thing = NewThing(TestThing::kClassID);
    // Odd IDs live apart from the even ones; both signs of each kind are merged into one order.
    Object* oddFile = Object::Produce(TestThing::kClassID, 10001, kMemBaseObject, kCreationModeNormal);
    Object* oddNegative = Object::Produce(TestThing::kClassID, -20001, kMemBaseObject, kCreationModeNormal);
    Object* lowFile = Object::Produce(TestAsset::kClassID, 2, kMemBaseObject, kCreationModeNormal);
    ASSERT_EQ(Find(-20001), oddNegative);

    // Each row gives the objects expected in rising ID order. For EditorExtension that is -20001,
    // -16, -14, -12, 2, 10001, 10004. The last two rows use class IDs that match no object and
    // expect an empty result.
    const struct
    {
        int32_t classID;
        std::vector<Object*> expected;
    } cases[] = {
        {TestThing::kClassID, {oddNegative, thing, derived, oddFile, file}},
        {TestDerivedThing::kClassID, {derived, file}},
        {NamedObject::kClassID, {asset, lowFile}},
        {EditorExtension::kClassID, {oddNegative, thing, asset, derived, lowFile, oddFile, file}},
        {7, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<Object*> found(kMemTempAlloc);
        found.push_back(nullptr); // results are appended after what is there
        Object::FindObjectsOfType(c.classID, found, true);
        std::vector<Object*> expected{nullptr};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(std::vector<Object*>(found.begin(), found.end()), expected) << c.classID;

        dynamic_array<int32_t> ids(kMemTempAlloc);
        Object::FindInstanceIDsOfType(c.classID, ids, true);
        // Stops the test on a size mismatch, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(ids.size(), c.expected.size());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ids[i], c.expected[i]->GetInstanceID());
    }
    for (Object* o : {file, derived, asset, thing, oddFile, oddNegative, lowFile})
        DestroyObjectInstance(o);
}

TEST_F(ObjectRegistryTest, UnregisteredObjectsAreDeletedWithoutTheRegistry)
{
    // In the loading-thread mode Produce assigns the ID but does not register the object. It
    // therefore has to be deleted by the function for unregistered objects.
    Object* loaded = Object::Produce(TestThing::kClassID, 10006, kMemBaseObject, kCreationModeLoadingThread);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Find(10006), nullptr);
    DeleteUnregisteredObject(loaded);
    // Both ways of deleting accept null and do nothing.
    DeleteUnregisteredObject(nullptr);
    DestroyObjectInstance(nullptr);

    // The after-load queue registers under a lock it already holds; the class ID is cached then.
    Object* constructed =
        OrvelNew<TestDerivedThing>(kMemBaseObject, kMemBaseObject, kCreationModeLoadingThread);
    // Direct construction gives no ID, and registration needs one as the key, so it is set by hand
    // first.
    constructed->SetInstanceID(10008);
    // Until registration the cached class ID is still that of the base class, even though the
    // object is a TestDerivedThing.
    EXPECT_EQ(constructed->GetCachedClassID(), Object::kClassID);
    LockObjectRegistry();
    Object::RegisterLoadedObjectUnlocked(constructed);
    UnlockObjectRegistry();
    EXPECT_EQ(constructed->GetCachedClassID(), TestDerivedThing::kClassID);
    EXPECT_EQ(Find(10008), constructed);
    DestroyObjectByInstanceID(10008);
    EXPECT_EQ(Find(10008), nullptr);
}

// A nested scope puts back the value it saved instead of plain false. Here inner is true, so
// leaving the inner scope keeps the ban of the outer one, and only restoring outer lifts it.
TEST(DestroyImmediate, FlagNestsBySaveAndRestore)
{
    EXPECT_FALSE(IsDestroyImmediateDisallowed());
    const bool outer = IsDestroyImmediateDisallowed();
    SetDestroyImmediateDisallowed(true);
    const bool inner = IsDestroyImmediateDisallowed();
    SetDestroyImmediateDisallowed(true);
    SetDestroyImmediateDisallowed(inner);
    EXPECT_TRUE(IsDestroyImmediateDisallowed());
    SetDestroyImmediateDisallowed(outer);
    EXPECT_FALSE(IsDestroyImmediateDisallowed());
}

TEST_F(ObjectRegistryTest, NamedObjectNameStartsEmptyAndChangesOnlyOnNewText)
{
    Object* asset = NewThing(TestAsset::kClassID);
    EXPECT_STREQ(asset->GetName(), "");
    asset->SetName("A long enough name to need a heap buffer");
    // Keeps the address as well as the text: the same address after the next SetName shows that
    // the buffer was left alone. It must not be used once a different name is set.
    const char* stored = asset->GetName();
    EXPECT_STREQ(stored, "A long enough name to need a heap buffer");
    asset->SetName("A long enough name to need a heap buffer");
    EXPECT_EQ(asset->GetName(), stored) << "an equal name is not replaced";
    asset->SetName("Short");
    EXPECT_STREQ(asset->GetName(), "Short");
    // A null name is taken as the empty one, so GetName still returns a string and not null.
    asset->SetName(nullptr);
    EXPECT_STREQ(asset->GetName(), "");
    Object* unnamed = NewThing();
    EXPECT_STREQ(unnamed->GetName(), "") << "unnamed objects answer the empty name";
    DestroyObjectInstance(unnamed);
    DestroyObjectInstance(asset);
}
