/*
 * Sorts generated entries with StartParallelSort, or with ParallelIntroSort on a hand-made job
 * block, and compares the result with an untouched copy. MakeEntries gives each element its
 * starting index as payload, which lets ExpectSortedPermutation notice a lost or doubled element
 * even among equal keys. Tests that go through StartParallelSort wait on the returned fence before
 * they read the entries. Tests that call ParallelIntroSort directly can set the slot limit and the
 * depth budget themselves, and so reach the insertion sort, partitioning, slot claiming and heap
 * sort one at a time.
 */
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// Keys repeat, so equal elements are common; the payload tells them apart
// when the content is compared.
struct Entry
{
    uint32_t key = 0;
    uint32_t payload = 0;
};

// Counts through a pointer, so copies of the functor made by a sort add to the same total. The
// counter is a plain int without synchronisation: pass one only where the whole sort stays on one
// thread.
struct KeyLess
{
    int* comparisons = nullptr;
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (comparisons != nullptr)
            ++*comparisons;
        return a.key < b.key;
    }
};

enum class Order
{
    kRandom,
    kEqual,
    kSorted,
};

// The same arguments give the same list, because the generator is seeded here and drawn from only
// for kRandom. Sorted lists hold runs of three equal keys: indices 0, 1, 2 get key 0 and index 3
// gets key 1. Random keys lie in 0 to 96, so a list of more than 97 elements must repeat some.
std::vector<Entry> MakeEntries(size_t n, Order order, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Entry> entries(n);
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t key = order == Order::kEqual    ? 7u
                             : order == Order::kSorted ? uint32_t(i / 3)
                                                       : random() % 97u;
        entries[i] = {key, uint32_t(i)};
    }
    return entries;
}

// Breaks key ties by payload. Payloads are unique within a list, so this is a total order and two
// permutations of the same entries sort to identical sequences.
bool FullLess(const Entry& a, const Entry& b)
{
    return a.key != b.key ? a.key < b.key : a.payload < b.payload;
}

// Ordered by the comparison (not by identity: the sort is unstable) and the
// same elements as before.
void ExpectSortedPermutation(std::vector<Entry> sorted, std::vector<Entry> original, const char* what)
{
    // Starts at 1 so that empty and one-element lists pass without an access. A neighbour pair
    // fails only if the later element is strictly less, so equal keys are accepted.
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_FALSE(KeyLess{}(sorted[i], sorted[i - 1])) << what << " at " << i;
    // Both parameters are copies, so re-sorting them here leaves the caller's vectors as they
    // were.
    std::sort(sorted.begin(), sorted.end(), FullLess);
    std::sort(original.begin(), original.end(), FullLess);
    for (size_t i = 0; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i].payload, original[i].payload) << what << " lost or duplicated an element";
}

void SortTable(uint32_t seedBase)
{
    // The sizes sit on both sides of the thresholds the tests below pin down: 32 for partitioning,
    // then 64, 128 and 512 for the slot limit.
    const size_t sizes[] = {0, 1, 2, 31, 32, 33, 64, 65, 127, 128, 512, 513, 5000};
    const std::pair<Order, const char*> orders[] = {
        {Order::kRandom, "random"}, {Order::kEqual, "equal"}, {Order::kSorted, "sorted"}};
    for (size_t n : sizes)
    {
        for (const auto& [order, name] : orders)
        {
            const std::vector<Entry> original = MakeEntries(n, order, seedBase + uint32_t(n));
            std::vector<Entry> entries = original;
            JobFence done = StartParallelSort(entries.data(), entries.size(), KeyLess{});
            // Jobs may still be writing into entries until this returns, so the vector has to stay
            // alive and unread up to here.
            SyncFence(done);
            SCOPED_TRACE(testing::Message() << n << " " << name);
            ExpectSortedPermutation(entries, original, name);
        }
    }
}

TEST(ParallelIntroSortTest, SortsRandomEqualAndSortedListsOfEverySizeClass)
{
    SortTable(1);
}

TEST(ParallelIntroSortTest, SlotLimitGrowsWithTheLogarithmFromSixtyFourElements)
{
    // For these sizes from 64 up the limit equals floor(log2 n) - 5, capped at 4: 128 gives 7 - 5
    // = 2, and 1 << 20 would give 15 but stays at 4. The last size is cut to its low 32 bits,
    // which are 5, and so gets 0.
    const std::pair<size_t, int32_t> cases[] = {
        {0, 0},   {1, 0},   {63, 0},  {64, 1},  {127, 1},      {128, 2},
        {255, 2}, {256, 3}, {511, 3}, {512, 4}, {1u << 20, 4}, {(size_t(1) << 32) + 5, 0}}; // low 32 bits
    for (const auto& [n, limit] : cases)
        EXPECT_EQ(ParallelSortSlotLimit(n), limit) << n;
}

// 31 sorted elements take the insertion sort alone: one comparison per
// neighbour pair. At 32 the range is partitioned first, which costs more.
TEST(ParallelIntroSortTest, ThirtyOneElementsAreInsertionSortedThirtyTwoArePartitioned)
{
    for (size_t n : {31u, 32u})
    {
        std::vector<Entry> entries = MakeEntries(n, Order::kSorted, 0);
        // Replaces the runs of three equal keys with distinct ones, so the final check can expect
        // key i at index i.
        for (size_t i = 0; i < n; ++i)
            entries[i].key = uint32_t(i);
        int comparisons = 0;
        ParallelSortJobBlock<Entry, KeyLess> block;
        block.slotLimit = ParallelSortSlotLimit(n);
        ParallelIntroSort(&block, entries.data(), entries.data() + n, int32_t(n), KeyLess{&comparisons});
        if (n == 31)
            EXPECT_EQ(comparisons, 30);
        else
            EXPECT_GT(comparisons, 31);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(entries[i].key, i);
    }
}

TEST(ParallelIntroSortTest, ClaimsNoSlotBelowTheLimitAndSetsTheCounterBackAtIt)
{
    struct Case
    {
        size_t n;
        int32_t limit;
        int32_t expectedCounter;
    };
    // 40: no part of 32 or more, nothing claimed. 200 with limit 0: the first
    // claim reaches the limit and is stored back as 0.
    const Case cases[] = {{40, 0, -1}, {200, 0, 0}};
    for (const Case& c : cases)
    {
        std::vector<Entry> entries = MakeEntries(c.n, Order::kRandom, 3);
        const std::vector<Entry> original = entries;
        ParallelSortJobBlock<Entry, KeyLess> block;
        // Set by hand, since ParallelSortSlotLimit(200) would give 2 and the claim would not run
        // into the limit.
        block.slotLimit = c.limit;
        ParallelIntroSort(&block, entries.data(), entries.data() + c.n, int32_t(c.n), KeyLess{});
        EXPECT_EQ(block.nextSlot.load(), c.expectedCounter) << c.n;
        for (const auto& slot : block.slots)
            EXPECT_TRUE(slot.fence.IsEmpty() && slot.block == nullptr);
        ExpectSortedPermutation(entries, original, "direct");
    }
}

TEST(ParallelIntroSortTest, ExhaustedBudgetFallsBackToHeapSort)
{
    for (Order order : {Order::kRandom, Order::kEqual, Order::kSorted})
    {
        const std::vector<Entry> original = MakeEntries(300, order, 9);
        std::vector<Entry> entries = original;
        ParallelSortJobBlock<Entry, KeyLess> block;
        // The depth budget is 0 here, where the other direct calls pass the element count, so 300
        // elements are too many for the insertion sort and may not be partitioned further.
        ParallelIntroSort(&block, entries.data(), entries.data() + entries.size(), 0, KeyLess{});
        ExpectSortedPermutation(entries, original, "heap");
    }
}

// With workers, slot jobs sort the smaller parts while the starter goes on.
TEST(ParallelIntroSortTest, ThreadedSortsMatchOnTheJobQueue)
{
    CreateJobQueue();
    SortTable(100);
    const std::vector<Entry> original = MakeEntries(100000, Order::kRandom, 5);
    std::vector<Entry> entries = original;
    JobFence done = StartParallelSort(entries.data(), entries.size(), KeyLess{});
    SyncFence(done);
    ExpectSortedPermutation(entries, original, "100k");
    // Still reached when a check in the helper fails, as a fatal assertion returns only from the
    // function it stands in.
    DestroyJobQueue();
}

// A list too short to hand out a part is sorted on the spot with no clean-up
// job, in the order a slot-less sort gives; from 64 elements a fence comes back.
TEST(ParallelIntroSortTest, ShortListsLeaveNoJobAndKeepTheSlotlessOrder)
{
    CreateJobQueue();
    for (size_t n : {size_t(0), size_t(1), size_t(40), size_t(63), size_t(64)})
    {
        const std::vector<Entry> original = MakeEntries(n, Order::kRandom, 11);
        std::vector<Entry> expected = original;
        ParallelSortJobBlock<Entry, KeyLess> block;
        // The reference order: a block whose slot limit was left at its default, sorted on this
        // thread. Payloads can be compared by position because an unstable sort still repeats its
        // order when it takes the same steps.
        ParallelIntroSort(&block, expected.data(), expected.data() + n, int32_t(n), KeyLess{});
        std::vector<Entry> entries = original;
        JobFence done = StartParallelSort(entries.data(), entries.size(), KeyLess{});
        EXPECT_EQ(done.IsEmpty(), n < 64) << n;
        SyncFence(done);
        // The condition on n skips the loop for 64 elements, where a part may go to a job and only
        // the sorted content is checked.
        for (size_t i = 0; n < 64 && i < n; ++i)
            EXPECT_EQ(entries[i].payload, expected[i].payload) << n << " at " << i;
        ExpectSortedPermutation(entries, original, "short");
    }
    DestroyJobQueue();
}
} // namespace
