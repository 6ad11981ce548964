/*
 * Checks weak pointers whose copies share one reference-counted record: clearing through the owner
 * makes the copies read null, while the record lives until its last reference goes. The tests look
 * at this on one thread, on the record itself, and with four threads copying during the clear.
 */
#include "Runtime/Core/Pools/WeakPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Target
{
    int value = 3;
};

TEST(WeakPtr, CopiesGoStaleWhenTheOwnerClears)
{
    Target target;
    WeakPtr<Target> owner = WeakPtr<Target>::Create(&target, kMemAudio);
    WeakPtr<Target> copy = owner;
    WeakPtr<Target> assigned;
    assigned = copy;
    EXPECT_EQ(copy.Get(), &target);
    // Clear empties the shared record, so both copies change without being touched. Reset below
    // gives up only the owner's own reference.
    owner.Clear();
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(assigned.Get(), nullptr);
    owner.Reset();
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr); // the record outlives the owner's reference
}

TEST(WeakPtr, SharedRecordCountsReferencesAndKeepsItsLabel)
{
    Target target;
    // Construction counts as the first reference, so one Retain needs two Releases. The target is
    // on the stack and is not owned by the record.
    WeakPtr<Target>::SharedData* data = OrvelNew<WeakPtr<Target>::SharedData>(kMemAudio, kMemAudio, &target);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_EQ(data->GetLabel(), kMemAudio);
    data->Retain();
    EXPECT_EQ(data->GetRefCount(), 2);
    data->Release();
    EXPECT_EQ(data->Get(), &target);
    data->Release(); // last reference: destroyed and freed (a leak or double free shows under ASan)
}

TEST(WeakPtrThreaded, CopiesOnManyThreadsWhileTheOwnerClears)
{
    Target target;
    WeakPtr<Target> owner = WeakPtr<Target>::Create(&target, kMemAudio);
    std::vector<std::thread> threads;
    // Each thread captures its own copy before it starts, so Clear and Reset below never modify a
    // WeakPtr object that a thread is reading.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [owner]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    WeakPtr<Target> local = owner;
                    Target* seen = local.Get();
                    // Null and non-null are both valid, depending on when Clear lands. The target
                    // outlives the joined threads, so a pointer obtained earlier can still be
                    // read.
                    if (seen != nullptr)
                    {
                        EXPECT_EQ(seen->value, 3);
                    }
                }
            });
    owner.Clear();
    owner.Reset();
    for (std::thread& thread : threads)
        thread.join();
}
} // namespace
