/*
 * Hands unregistered objects to the batch deleter and counts their destructors, once with the
 * deleter thread running and once without it. The destructor reports through atomics, because it
 * may run on the deleter thread while the test reads the totals. Flush and shutdown are the two
 * points where the count must have caught up.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scene/BatchDelete.h"

#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<int> s_Deleted{0};
std::atomic<bool> s_OffMainThread{true};
pthread_t s_MainThread;

// Counts its destruction and the thread it happens on.
class DeletedThing : public TestThing
{
public:
    using TestThing::TestThing;
    ~DeletedThing() override
    {
        s_Deleted.fetch_add(1);
        if (pthread_equal(pthread_self(), s_MainThread))
            s_OffMainThread.store(false);
    }
};

Object* NewUnregisteredThing()
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemBaseObject, sizeof(DeletedThing), 16);
    return new (memory) DeletedThing(kMemBaseObject, kCreationModeNormal);
}

TEST(BatchDeleteThreaded, BatchesAreDeletedOnTheDeleterThreadAndAllBeforeItEnds)
{
    // Set before the deleter starts, because destructors on that thread compare themselves with
    // this value.
    s_MainThread = pthread_self();
    s_Deleted = 0;
    s_OffMainThread = true;
    InitializeBatchDelete();
    ASSERT_TRUE(IsBatchDeleteRunning());
    int handed = 0;
    for (int batch = 0; batch < 40; ++batch)
    {
        // Batches of every size from 0 to 7.
        Object* objects[7];
        const int count = batch % 8;
        for (int i = 0; i < count; ++i)
            objects[i] = NewUnregisteredThing();
        BatchDeleteUnregisteredObjects(objects, size_t(count));
        handed += count;
        if (batch == 20)
        {
            // Batches 0 to 20 hold two full rounds of 28 objects plus 0 + 1 + 2 + 3 + 4, so 66
            // must be gone here.
            FlushBatchDelete();
            EXPECT_EQ(s_Deleted.load(), handed) << "a flush waits for what was handed over";
        }
    }
    ShutdownBatchDelete();
    EXPECT_FALSE(IsBatchDeleteRunning());
    EXPECT_EQ(s_Deleted.load(), handed) << "the final batch comes after every handed-over one";
    EXPECT_TRUE(s_OffMainThread.load());
}

TEST(BatchDeleteThreaded, WithoutTheDeleterObjectsAreDeletedAtOnce)
{
    s_MainThread = pthread_self();
    s_Deleted = 0;
    Object* object = NewUnregisteredThing();
    BatchDeleteUnregisteredObjects(&object, 1);
    EXPECT_EQ(s_Deleted.load(), 1);
}
} // namespace
