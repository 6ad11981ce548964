/*
 * Fixes the behaviour of the insertion-ordered Dictionary and HashSet, of InterlockedIncrement and
 * of object monitors. Calls expected to fail go through the fixture's Raised, which opens an
 * invocation scope and flattens the exception to text. The collection tests read entries back by
 * index, which shows both the order and that removal leaves no gaps. The last two tests start
 * threads of their own and join them before the final checks.
 */
#include "CalvexTestAssembly.h"
#include "Platform/Calvex/Dictionary.h"
#include "Platform/Calvex/HashSet.h"
#include "Platform/Calvex/Interlocked.h"
#include "Platform/Calvex/Monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace calvextest
{
// A value record's equality, field by field, as the set compares its elements.
bool operator==(const Link& a, const Link& b)
{
    // Nodes compare by address, so two nodes holding equal values still make two different
    // records.
    return a.tag == b.tag && a.node.Get() == b.node.Get();
}
} // namespace calvextest

using namespace calvextest;

namespace
{
class CalvexCollections : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    // Gives the runtime a safe point between tests, when the local references of the finished test
    // are gone.
    void TearDown() override { ScriptingFrameSafePoint(); }
    // "Class: message" of what the call raised, "" when it raised nothing.
    template <class F> static std::string Raised(F call)
    {
        try
        {
            // Opened inside the try, so unwinding closes the scope before the handler builds its
            // text.
            InvocationScope invocation;
            call();
            return "";
        }
        catch (const ManagedThrow& thrown)
        {
            return FullNameOf(thrown.exception->GetClass()) + ": " + thrown.exception->_message->ToUtf8();
        }
    }
    static Ref<Node> NewNode(int32_t value)
    {
        Ref<Node> node = New<Node>();
        node->value = value;
        return node;
    }
};

TEST_F(CalvexCollections, DictionariesKeepInsertionOrderAndRefuseASecondKey)
{
    using Map = Dictionary<int32_t, Ref<Node>>;
    Ref<Map> map = Map::New();
    ASSERT_FALSE(map.IsNull());
    EXPECT_EQ(FullNameOf(map->GetClass()),
              "System.Collections.Generic.Dictionary`2[System.Int32,CalvexTests.Node]");
    EXPECT_EQ(map->GetClass(), ClassOf<Map>()) << "one class per pair of arguments";
    // Each value is twice its key and the keys are unsorted, so sorted order cannot be mistaken
    // for insertion order.
    for (int32_t key : {30, 10, 20, 40})
        map->Add(key, NewNode(key * 2));
    EXPECT_EQ(Raised([&] { map->Add(10, NewNode(0)); }),
              "System.ArgumentException: An item with the same key has already been added.");
    // Takes out the second of four entries, so 30, 20, 40 must close up; the second removal finds
    // nothing and reports false without raising.
    EXPECT_TRUE(map->Remove(10));
    EXPECT_FALSE(map->Remove(10));
    // Set, unlike Add, accepts a key already present: 20 keeps its place and takes the value 99.
    // The absent key 50 is appended at the end.
    map->Set(20, NewNode(99));
    map->Set(50, NewNode(100));
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (int32_t i = 0; i < map->Count(); ++i)
        seen.emplace_back(map->KeyAt(i), map->ValueAt(i)->value);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{30, 60}, {20, 99}, {40, 80}, {50, 100}};
    EXPECT_EQ(seen, expected) << "a removal and a replacement keep the others' order";
    Ref<Node> found;
    EXPECT_TRUE(map->TryGetValue(40, found));
    EXPECT_EQ(found->value, 80);
    // Reuses the variable filled by the hit above, so a lookup that cleared its output on a miss
    // would show in the next check.
    EXPECT_FALSE(map->TryGetValue(10, found));
    EXPECT_EQ(found->value, 80) << "a miss leaves the value alone";
    map->Clear();
    EXPECT_EQ(map->Count(), 0);
}

TEST_F(CalvexCollections, StringKeysCompareByTextAndNullIsRefused)
{
    using Map = Dictionary<Ref<String>, int32_t>;
    Ref<Map> map = Map::New();
    map->Add(NewString(std::string_view("Views/Items")), 1);
    // The key is a newly made string, so a lookup by object identity would miss; hashing and
    // comparison both have to go by text.
    EXPECT_TRUE(map->ContainsKey(NewString(std::string_view("Views/Items"))))
        << "another string of equal text";
    EXPECT_FALSE(map->ContainsKey(NewString(std::string_view("views/items")))) << "ordinal";
    EXPECT_EQ(Raised([&] { map->Add(Ref<String>(), 2); }),
              "System.ArgumentNullException: Value cannot be null.");
}

TEST_F(CalvexCollections, SetsHoldOneOfEqualRecordsInTheOrderAdded)
{
    using Set = HashSet<Link>;
    Ref<Set> set = Set::New();
    EXPECT_EQ(FullNameOf(set->GetClass()), "System.Collections.Generic.HashSet`1[CalvexTests.Link]");
    Ref<Node> a = NewNode(1);
    Ref<Node> b = NewNode(2);
    EXPECT_TRUE(set->Add(Link{7, a}));
    EXPECT_FALSE(set->Add(Link{7, a})) << "both fields equal: the same element";
    EXPECT_TRUE(set->Add(Link{7, b})) << "another reference in one field: another element";
    EXPECT_TRUE(set->Add(Link{3, a}));
    // Taken after the last Add, so the difference checked below can only come from the removal.
    const int32_t version = set->Version();
    EXPECT_TRUE(set->Remove(Link{7, b}));
    EXPECT_NE(set->Version(), version) << "enumerations learn of the change";
    ASSERT_EQ(set->Count(), 2);
    // The order was (7, a), (7, b), (3, a); with the middle one gone, index 1 must hold the record
    // tagged 3.
    EXPECT_EQ(set->At(0).tag, 7);
    EXPECT_EQ(set->At(1).tag, 3);
    EXPECT_TRUE(set->Contains(Link{3, a}));
    // Tag 3 and node b were both in the set, but never in the same record, so matching a single
    // field is not enough.
    EXPECT_FALSE(set->Contains(Link{3, b}));
}

TEST_F(CalvexCollections, IncrementsAreAtomicAndWrap)
{
    int32_t counter = std::numeric_limits<int32_t>::max();
    // 2147483647 + 1 has to give -2147483648. A plain signed addition would be undefined behaviour
    // here.
    EXPECT_EQ(InterlockedIncrement(counter), std::numeric_limits<int32_t>::min());
    counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&counter]
            {
                // Four threads add 20000 each on one plain integer; an update lost between a read
                // and a write would leave the total below 80000.
                for (int i = 0; i < 20000; ++i)
                    InterlockedIncrement(counter);
            });
    // Joining first makes the plain read of the counter below well ordered after every increment.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST_F(CalvexCollections, MonitorsAreReentrantAndHoldOtherThreadsOff)
{
    Ref<Node> gate = NewNode(0);
    EXPECT_EQ(
        Raised([&] { MonitorExit(gate.Get()); }),
        "System.Threading.SynchronizationLockException: Object synchronization method was called from an "
        "unsynchronized block of code.");
    EXPECT_EQ(Raised([&] { MonitorEnter(nullptr); }), "System.ArgumentNullException: Value cannot be null.");
    std::atomic<bool> entered{false};
    // Entered twice by the same thread, which must not block itself; it takes two exits to let
    // another thread in.
    MonitorEnter(gate.Get());
    MonitorEnter(gate.Get());
    std::thread other(
        [&]
        {
            MonitorScope held(gate.Get());
            entered = true;
        });
    MonitorExit(gate.Get());
    // Gives the other thread time to get in wrongly. On a slow machine the wait may prove less,
    // but it cannot fail a correct monitor.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "one Exit of two: still held";
    MonitorExit(gate.Get());
    // The other thread leaves its scope before it ends, so after the join the monitor has no owner
    // and the exit below must be refused.
    other.join();
    EXPECT_TRUE(entered);
    // The first 45 characters are exactly the class name, so the message is left out of the
    // comparison.
    EXPECT_EQ(Raised([&] { MonitorExit(gate.Get()); }).substr(0, 45),
              "System.Threading.SynchronizationLockException")
        << "the other thread's exit released it for good";
}
} // namespace
