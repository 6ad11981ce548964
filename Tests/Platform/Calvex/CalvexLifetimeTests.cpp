/*
 * Tests when the runtime frees objects and what keeps them alive until then: counted references,
 * statics, handles, and the queue of objects waiting for a safe point. Before each test the
 * fixture records a settled heap count, and Extra gives the objects added since, so expectations
 * are relative. The usual path is to drop references, drain with ScriptingFrameSafePoint, collect
 * cycles, then count; the order matters because dropping a reference frees nothing by itself.
 * Further tests cover finalizers, handles and the liveness walk, which reports objects through a
 * callback. Static state in Holder and Finalized outlives a test and has to be reset.
 */
#include "CalvexTestAssembly.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace calvextest;

namespace
{
class CalvexLifetime : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // The counts below are the whole heap's: objects a thread of an earlier
    // test releases late would be freed at this test's safe points. Wait
    // (a second at most) until the heap holds still over three safe points.
    void SetUp() override { m_Baseline = SettledLiveCount(); }
    // Repeats safe point, collection and count until three readings in a row equal the one before.
    // If the heap never settles, it returns the last reading after 200 rounds, which is 200 * 5 ms
    // of sleep.
    static size_t SettledLiveCount()
    {
        ScriptingFrameSafePoint();
        CollectGarbage();
        size_t live = Heap::LiveObjectCount();
        for (int32_t still = 0, round = 0; still < 3 && round < 200; ++round)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ScriptingFrameSafePoint();
            CollectGarbage();
            const size_t now = Heap::LiveObjectCount();
            // A change starts the run of equal readings again. Readings of 12, 10, 10, 10, 10
            // leave still at 0, 1, 2, 3 after the first, so the result is 10 after four rounds.
            still = now == live ? still + 1 : 0;
            live = now;
        }
        return live;
    }
    void TearDown() override
    {
        // The static goes first: a node it still held would survive both steps below and enter the
        // next test's baseline.
        Holder::s_Static = nullptr;
        ScriptingFrameSafePoint();
        CollectGarbage();
    }
    // The subtraction is unsigned, so a count below the baseline becomes a huge number instead of
    // a negative one.
    size_t Extra() const { return Heap::LiveObjectCount() - m_Baseline; }

    // A ring of nodes; the first is returned as a raw pointer (no count).
    static Node* Ring(int32_t length)
    {
        Ref<Node> first = New<Node>();
        Ref<Node> last = first;
        for (int32_t i = 1; i < length; ++i)
        {
            Ref<Node> node = New<Node>();
            node->value = i;
            last->next = node;
            last = node;
        }
        // Closing the ring gives the first node a count that does not come from a local. That
        // keeps the returned raw pointer valid after both locals are gone, until a collection
        // finds the ring unheld.
        last->next = first;
        return first.Get();
    }

    size_t m_Baseline = 0;
};

TEST_F(CalvexLifetime, UnreferencedObjectsSurviveUntilTheSafePoint)
{
    // The Ref that New returns dies at the end of this statement, so the object has no count from
    // here on and raw may be used only up to the next safe point.
    Node* raw = New<Node>().Get();
    raw->value = 5;
    EXPECT_EQ(Extra(), 1u) << "freed only at the safe point";
    EXPECT_EQ(raw->value, 5);
    ScriptingFrameSafePoint();
    EXPECT_EQ(Extra(), 0u);

    Ref<Node> kept = New<Node>();
    ScriptingFrameSafePoint();
    EXPECT_EQ(Extra(), 1u) << "a counted reference keeps it";
    kept = nullptr;
    ScriptingFrameSafePoint();
    EXPECT_EQ(Extra(), 0u);
}

TEST_F(CalvexLifetime, ReferencesInsideValueArrayElementsLiveAsLongAsTheArray)
{
    {
        // Element 1 stays null, so releasing the array also passes over an empty reference.
        Ref<Array<Link>> links = Array<Link>::New(3);
        links->Elements()[0].node = New<Node>();
        links->Elements()[2].node = New<Node>();
        ScriptingFrameSafePoint();
        EXPECT_EQ(Extra(), 3u) << "the array and the two nodes its elements hold";
        CollectGarbage();
        EXPECT_EQ(Extra(), 3u) << "a held array keeps what its elements hold";
    }
    // One safe point is enough: freeing the array drops the nodes' last counts, and they go in the
    // same drain.
    ScriptingFrameSafePoint();
    EXPECT_EQ(Extra(), 0u) << "freeing the array releases its elements' nodes";
}

TEST_F(CalvexLifetime, AListThatGrowsMovesTheReferencesItsValueElementsHold)
{
    // Past each capacity (4, 8, 16) the elements move to a new backing array; the old one, freed at the
    // safe point, must not release what its elements held as well.
    Ref<Node> node = New<Node>();
    {
        Ref<List<Link>> links = List<Link>::New();
        // 17 is the first length past capacity 16, so the elements move three times.
        for (int32_t i = 0; i < 17; ++i)
            links->Add(Link{i, node});
        ScriptingFrameSafePoint();
        // If the old arrays of 4, 8 and 16 elements released their references as well, 28 counts
        // would be missing here.
        EXPECT_EQ(node->GetRefCount(), 18u) << "the local and the 17 elements";
        for (int32_t i = 0; i < 17; ++i)
        {
            EXPECT_EQ(links->At(i).tag, i) << "each element keeps its place through the moves";
            EXPECT_EQ(links->At(i).node.Get(), node.Get()) << i;
        }
    }
    ScriptingFrameSafePoint();
    EXPECT_EQ(node->GetRefCount(), 1u) << "freeing the list releases each element's reference once";
    // No backing array is left; objects another thread released since SetUp (a test before may
    // leave one running) go at this safe point too, so the count may fall below the baseline.
    EXPECT_LE(static_cast<int64_t>(Heap::LiveObjectCount()) - static_cast<int64_t>(m_Baseline), 1);
}

// What keeps a ring alive. Queue means a new object without references that waits for the next
// safe point and points into the ring.
enum class Holds
{
    Nothing,
    Static,
    Local,
    Handle,
    Queue,
};

struct RingCase
{
    int32_t length;
    Holds holder;
};

TEST_F(CalvexLifetime, RingsAreCollectedUnlessSomethingHoldsThem)
{
    const RingCase cases[] = {
        {2, Holds::Nothing}, {1000, Holds::Nothing}, {2, Holds::Static}, {1000, Holds::Static},
        {2, Holds::Local},   {1000, Holds::Local},   {2, Holds::Handle}, {1000, Holds::Handle},
        {2, Holds::Queue},   {1000, Holds::Queue},
    };
    for (const RingCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(static_cast<int>(c.holder));
        // The ring's nodes hold one another, so without a further holder they stay allocated until
        // a collection.
        Node* first = Ring(c.length);
        Ref<Node> local;
        uint32_t handle = 0;
        switch (c.holder)
        {
        case Holds::Static:
            Holder::s_Static = first;
            break;
        case Holds::Local:
            local = first;
            break;
        case Holds::Handle:
            handle = NewGCHandle(first);
            break;
        case Holds::Queue:
        case Holds::Nothing:
            break;
        }
        if (c.holder == Holds::Queue)
        {
            // A new object with no reference yet is still queued: it is a
            // root. The ring is drained first, so only the queued object
            // keeps it.
            local = first;
            ScriptingFrameSafePoint();
            Ref<Node> fresh = New<Node>();
            fresh->next = first;
            Node* pending = fresh.Get();
            // Drops the only count. The object is now just queued, and pending stays usable
            // because no safe point comes before the checks.
            fresh.Reset(nullptr);
            local = nullptr;
            // A safe point here would drain the queue and free the object, and the case would no
            // longer test the queue as a root.
            Heap::Collect();
            EXPECT_EQ(Extra(), static_cast<size_t>(c.length) + 1) << "queued objects keep what they reach";
            EXPECT_EQ(pending->next.Get(), first) << "a queued object's references are not cleared";
            EXPECT_EQ(first->next->value, c.length > 1 ? 1 : 0) << "what it reaches stays intact";
        }
        else
        {
            // Drains the queue first, so new nodes are no longer roots through it and only the
            // chosen holder can keep the ring.
            ScriptingFrameSafePoint();
            Heap::Collect();
            const bool held = c.holder != Holds::Nothing;
            EXPECT_EQ(Extra(), held ? static_cast<size_t>(c.length) : 0u);
            if (held)
            {
                EXPECT_EQ(first->next->value, c.length > 1 ? 1 : 0) << "held rings stay intact";
            }
        }
        Holder::s_Static = nullptr;
        local = nullptr;
        // Cases without a handle pass 0, the value NewGCHandle gives for null, so this needs no
        // branch.
        FreeGCHandle(handle);
        // The Queue case needs all three steps. The safe point frees the queued object, and only
        // then is the ring without a holder, for the second collection to take.
        CollectGarbage();
        ScriptingFrameSafePoint();
        CollectGarbage();
        EXPECT_EQ(Extra(), 0u);
    }
}

TEST_F(CalvexLifetime, FinalizersRunOnceOnTheMainThread)
{
    Finalized::s_Runs = 0;
    {
        Ref<Finalized> a = New<Finalized>();
        Ref<Finalized> b = New<Finalized>();
        // Each object now holds the other, so when the locals end both counts stay at 1 and the
        // safe point finds nothing to free.
        a->partner = b;
        b->partner = a;
    }
    ScriptingFrameSafePoint();
    EXPECT_EQ(Finalized::s_Runs, 0) << "a cycle is not freed by counting";
    CollectGarbage();
    EXPECT_EQ(Finalized::s_Runs, 2);
    EXPECT_TRUE(Finalized::s_OnMainThread);
    CollectGarbage();
    EXPECT_EQ(Finalized::s_Runs, 2) << "once each";

    std::thread worker(
        []
        {
            // The record is needed for the detach. The inner block ends the work scope before the
            // thread is detached.
            ThreadRecord* record = AttachCurrentThread();
            {
                ManagedWorkScope scope;
                // Dropped at once: the object is left for a drain, which the main thread's safe
                // point below performs.
                New<Finalized>();
            }
            DetachThread(record);
        });
    worker.join();
    EXPECT_EQ(Finalized::s_Runs, 2) << "a worker leaves finalizers to the main thread";
    ScriptingFrameSafePoint();
    EXPECT_EQ(Finalized::s_Runs, 3);
    EXPECT_TRUE(Finalized::s_OnMainThread);
}

// The finalizer can be reached in two ways, by a count of zero or as part of a cycle, and both
// have to notice a revival.
struct RevivalCase
{
    const char* what;
    bool cycle; // freed by the collector, else by the drain
};

TEST_F(CalvexLifetime, AnObjectItsFinalizerRevivesIsNotFreed)
{
    const RevivalCase cases[] = {{"drain", false}, {"collection", true}};
    for (const RevivalCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Finalized::s_Runs = 0;
        // While this is set, the finalizer stores its object in s_Revived. The flag is static, so
        // it is cleared again below before anything else can be finalized.
        Finalized::s_Revive = true;
        Finalized* raw = nullptr;
        {
            Ref<Finalized> object = New<Finalized>();
            // The smallest cycle, an object that holds itself; its count never reaches zero when
            // the local ends.
            if (c.cycle)
                object->partner = object;
            raw = object.Get();
        }
        ScriptingFrameSafePoint();
        if (c.cycle)
            CollectGarbage();
        Finalized::s_Revive = false;
        EXPECT_EQ(Finalized::s_Runs, 1);
        EXPECT_EQ(Finalized::s_Revived.Get(), raw);
        EXPECT_EQ(Extra(), 1u) << "the revived object is still allocated";

        // Drops the revived object. The safe point serves the plain case, the collection the
        // cycle.
        Finalized::s_Revived = nullptr;
        ScriptingFrameSafePoint();
        CollectGarbage();
        EXPECT_EQ(Extra(), 0u) << "freed once it is dropped again";
        EXPECT_EQ(Finalized::s_Runs, 1) << "without a second finalizer run";
    }
}

TEST_F(CalvexLifetime, HandlesHoldOneCountAndStaleHandlesGiveNull)
{
    Ref<Node> node = New<Node>();
    const uint32_t first = NewGCHandle(node.Get());
    const uint32_t second = NewGCHandle(node.Get());
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // One count for the local and one for each handle.
    EXPECT_EQ(node->GetRefCount(), 3u);
    EXPECT_EQ(GCHandleTarget(first), node.Get());
    FreeGCHandle(first);
    FreeGCHandle(first);
    EXPECT_EQ(node->GetRefCount(), 2u) << "freeing twice releases once";
    EXPECT_EQ(GCHandleTarget(first), nullptr);
    const uint32_t reused = NewGCHandle(node.Get());
    EXPECT_NE(reused, first) << "a reused entry carries a new generation";
    EXPECT_EQ(GCHandleTarget(first), nullptr);
    // 0 is what NewGCHandle gives for null; the other two were not handed out in this test. Each
    // must give null and not be taken for an entry.
    for (uint32_t bad : {0u, 0xFFFFFFFFu, 12345u})
        EXPECT_EQ(GCHandleTarget(bad), nullptr);
    EXPECT_EQ(NewGCHandle(nullptr), 0u);
    // Handles hold counts and TearDown does not free them, so a handle left here would keep the
    // node in later baselines.
    FreeGCHandle(second);
    FreeGCHandle(reused);
}

struct Reported
{
    std::vector<MObject*> objects;
    int32_t batches = 0;
};

// Gets the Reported passed to BeginLiveness back as userData. It appends, because one walk may
// call it several times, and it keeps plain pointers that add no count.
void Report(MObject** objects, int32_t count, void* userData)
{
    auto* reported = static_cast<Reported*>(userData);
    reported->objects.insert(reported->objects.end(), objects, objects + count);
    ++reported->batches;
}

// Shows which callback ran by what it adds: 1 when the world stops, 10 when it starts again. A
// value of 1 after BeginLiveness and 11 after EndLiveness proves the order as well.
std::atomic<int> s_WorldEvents{0};

TEST_F(CalvexLifetime, LivenessIgnoresHandlesAndStartsFromStaticsOrARoot)
{
    Ref<Node> root = New<Node>();
    root->next = New<Node>();
    Ref<Thing> wrapper = New<Thing>();
    const uint32_t handle = NewGCHandle(wrapper.Get());
    Holder::s_Static = New<Node>();
    ScriptingFrameSafePoint();

    Reported fromStatics;
    s_WorldEvents = 0;
    // The stopping callback is the last argument and the restarting one comes before it; swapped,
    // the first check would read 10.
    LivenessState* state = BeginLiveness(
        ClassOf<Node>(), 16, &Report, &fromStatics, [] { s_WorldEvents += 10; }, [] { s_WorldEvents += 1; });
    EXPECT_EQ(s_WorldEvents.load(), 1) << "the world-stopping callback runs first";
    LivenessFromStatics(state);
    EXPECT_EQ(std::count(fromStatics.objects.begin(), fromStatics.objects.end(), Holder::s_Static.Get()), 1);
    EXPECT_EQ(std::count(fromStatics.objects.begin(), fromStatics.objects.end(), root.Get()), 1)
        << "a C++ local is an untraced reference: a root";
    EXPECT_EQ(std::count(fromStatics.objects.begin(), fromStatics.objects.end(), wrapper.Get()), 0)
        << "not a Node";
    EndLiveness(state);
    EXPECT_EQ(s_WorldEvents.load(), 11);

    Reported fromWrapper;
    // A null class means no filter, and a second argument of 0 does not limit the walk. Null world
    // callbacks are accepted.
    state = BeginLiveness(nullptr, 0, &Report, &fromWrapper, nullptr, nullptr);
    LivenessFromRoot(root.Get(), state);
    EXPECT_EQ(fromWrapper.objects.size(), 2u) << "the root and what it reaches";
    EndLiveness(state);

    // Held only by its handle, the wrapper is not a root.
    Ref<Thing> heldByHandle = New<Thing>();
    Thing* rawWrapper = heldByHandle.Get();
    const uint32_t onlyHandle = NewGCHandle(rawWrapper);
    // The handle's count keeps the object allocated, so rawWrapper stays valid for the comparison.
    heldByHandle = nullptr;
    Reported things;
    state = BeginLiveness(ClassOf<Thing>(), 0, &Report, &things, nullptr, nullptr);
    LivenessFromStatics(state);
    EndLiveness(state);
    EXPECT_EQ(std::count(things.objects.begin(), things.objects.end(), rawWrapper), 0);
    // The other wrapper has a handle as well, but also a local: a count beyond the handles' own
    // makes it a root.
    EXPECT_EQ(std::count(things.objects.begin(), things.objects.end(), wrapper.Get()), 1);
    FreeGCHandle(onlyHandle);
    FreeGCHandle(handle);
}

TEST_F(CalvexLifetime, LivenessReportsInBatches)
{
    Ref<Array<Ref<Node>>> nodes = Array<Ref<Node>>::New(2500);
    for (uint32_t i = 0; i < nodes->Length(); ++i)
        (*nodes)[i] = New<Node>();
    Reported reported;
    LivenessState* state = BeginLiveness(ClassOf<Node>(), 2500, &Report, &reported, nullptr, nullptr);
    LivenessFromRoot(nodes.Get(), state);
    EndLiveness(state);
    EXPECT_EQ(reported.objects.size(), 2500u);
    // Full batches of 834 to 1249 objects and a rest would give three calls. The array itself is
    // no Node and is not reported.
    EXPECT_EQ(reported.batches, 3);
}
} // namespace
