/*
 * A loader thread and the main thread use the object registry at the same time, and the tests
 * check that lookups, registration and ID drawing stay consistent. Objects made on the loader are
 * not in the map until the main thread registers them; they are handed over through an array and
 * an atomic count. The loader takes the registry lock around its lookups and deletions. Final
 * checks run after the join, when one thread is left.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
class ObjectRegistryThreaded : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetUpTestClasses();
    }
};
} // namespace

// A loading thread produces file objects without the lock and looks objects
// up under it, while the main thread creates, registers and destroys objects.
TEST_F(ObjectRegistryThreaded, LoadingThreadReadsUnderTheLockWhileMainThreadChangesTheMap)
{
    constexpr int kFileObjects = 300;
    // Sized in advance, so the loader fills slots without moving the storage that the main thread
    // reads.
    std::vector<Object*> produced(kFileObjects, nullptr);
    // The number of finished slots; those below it may be read by the main thread.
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
    // Counts the lookups that found nothing.
    std::atomic<int> lookups{0};

    std::thread loader(
        [&]
        {
            // The thread is attached to the memory manager before it allocates and detached as its
            // last step.
            GetMemoryManager().AttachThread(0);
            for (int i = 0; i < kFileObjects; ++i)
            {
                produced[i] = Object::Produce(TestThing::kClassID, 20000 + 2 * i, kMemBaseObject,
                                              kCreationModeLoadingThread);
                LockObjectRegistry();
                // This object cannot be registered yet, since the main thread waits for the count
                // stored below. The miss is certain, which makes the total exact.
                if (GetInstanceIDMap()->FindObject(20000 + 2 * i) == nullptr)
                    lookups.fetch_add(1, std::memory_order_relaxed);
                // Looks up the 24 even IDs from -12 to -58, where the main thread's objects come
                // and go. The results do not matter; the aim is to read while the map changes.
                for (int32_t id = -12; id > -60; id -= 2)
                    GetInstanceIDMap()->FindObject(id);
                UnlockObjectRegistry();
                // The release store pairs with the acquire load in the main loop and makes the
                // slot's pointer visible there.
                ready.store(i + 1, std::memory_order_release);
            }
            while (!stop.load(std::memory_order_acquire))
            {
                LockObjectRegistry();
                GetInstanceIDMap()->FindObject(20000);
                UnlockObjectRegistry();
            }
            GetMemoryManager().DetachThread();
        });

    int integrated = 0;
    while (integrated < kFileObjects)
    {
        // One short-lived object per pass keeps the map changing even when nothing is ready to
        // register.
        Object* runTime = Object::Produce(TestDerivedThing::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        const int available = ready.load(std::memory_order_acquire);
        for (; integrated < available; ++integrated)
            Object::RegisterLoadedObject(produced[integrated]);
        DestroyObjectInstance(runTime);
    }
    // Must come before the join, as the loader keeps reading until it sees this.
    stop.store(true, std::memory_order_release);
    loader.join();

    EXPECT_EQ(lookups.load(), kFileObjects) << "a loading-thread object is not registered by its production";
    for (int i = 0; i < kFileObjects; ++i)
    {
        EXPECT_EQ(Find(20000 + 2 * i), produced[i]);
        DestroyObjectByInstanceID(20000 + 2 * i);
    }
    EXPECT_EQ(GetInstanceIDMap()->size(), 0u);
}

// Run-time IDs drawn on two threads never collide.
TEST_F(ObjectRegistryThreaded, InstanceIDsDrawnOnTwoThreadsAreUnique)
{
    constexpr int kEach = 2000;
    // Written by the loader alone and read only after the join, so it needs no lock.
    std::vector<int32_t> loaderIDs;
    std::thread loader(
        [&]
        {
            GetMemoryManager().AttachThread(0);
            for (int i = 0; i < kEach; ++i)
            {
                Object* object =
                    Object::Produce(TestThing::kClassID, 0, kMemBaseObject, kCreationModeLoadingThread);
                loaderIDs.push_back(object->GetInstanceID());
                LockObjectRegistry();
                // The object was never registered, but this way of deleting it expects the lock to
                // be held.
                DeleteObjectLocked(object);
                UnlockObjectRegistry();
            }
            GetMemoryManager().DetachThread();
        });
    std::vector<int32_t> mainIDs;
    for (int i = 0; i < kEach; ++i)
        mainIDs.push_back(Object::NextInstanceID());
    loader.join();

    std::vector<int32_t> all(loaderIDs);
    all.insert(all.end(), mainIDs.begin(), mainIDs.end());
    std::sort(all.begin(), all.end());
    // Equal IDs are neighbours after sorting, so finding no equal pair means that no ID was drawn
    // twice.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    // 4000 draws from -12 in steps of two end at -12 - 2 * 3999 = -8010, so no step was lost or
    // skipped.
    EXPECT_EQ(all.front(), -12 - 2 * (2 * kEach - 1));
}
