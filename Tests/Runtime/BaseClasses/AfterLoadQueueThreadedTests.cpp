/*
 * Races a loading thread against the main thread to show that a batch of objects is registered as
 * one step. The main thread queues unregistered objects and registers them batch by batch, while
 * the loader polls for the object that is registered first and then looks up the rest. A lookup
 * that fails at that point means the loader saw half a batch. The main thread waits until the
 * loader has seen all batches before it destroys the objects.
 */
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class AfterLoadQueueThreaded : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetUpTestClasses();
    }
};
} // namespace

// While the main thread registers loaded batches, a loading thread that finds
// the last object of a batch finds every other object of it as well.
TEST_F(AfterLoadQueueThreaded, ABatchBecomesVisibleToTheLoadingThreadAtOnce)
{
    constexpr int kBatches = 40;
    constexpr int kBatchSize = 25;
    // IDs are even and run on from batch to batch without overlap: the last object of batch 0 has
    // 20048 and the first of batch 1 has 20050.
    auto idOf = [](int batch, int index) { return 20000 + 2 * (batch * kBatchSize + index); };
    std::atomic<bool> stop{false};
    std::atomic<int> partialBatches{0};
    std::atomic<int> batchesSeen{0};

    std::thread loader(
        [&]
        {
            GetMemoryManager().AttachThread(0);
            for (int batch = 0; batch < kBatches && !stop.load(std::memory_order_acquire);)
            {
                // Waits on the object registered first in its batch. Waiting on the one registered
                // last would hide a partial batch, because the others would be there by then.
                if (FindObjectForLoading(idOf(batch, kBatchSize - 1), kFindOnLoadingThread) == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                for (int i = 0; i < kBatchSize; ++i)
                {
                    // Misses are counted and checked on the main thread after the join, so the
                    // loop goes on through the whole batch.
                    if (FindObjectForLoading(idOf(batch, i), kFindOnLoadingThread) == nullptr)
                        partialBatches.fetch_add(1, std::memory_order_relaxed);
                }
                batchesSeen.fetch_add(1, std::memory_order_relaxed);
                ++batch;
            }
            GetMemoryManager().DetachThread();
        });

    std::vector<Object*> objects;
    for (int batch = 0; batch < kBatches; ++batch)
    {
        AfterLoadQueue queue(kMemTempAlloc);
        queue.Reserve(kBatchSize);
        // The last object of the batch is queued first, so it is registered first.
        for (int i = kBatchSize - 1; i >= 0; --i)
        {
            // Made in loading-thread mode and given an ID by hand, so lookups cannot find it until
            // RegisterObjects.
            Object* object = ProduceObject<TestThing>(kMemBaseObject, kCreationModeLoadingThread);
            object->SetInstanceID(idOf(batch, i));
            queue.Add(object);
            objects.push_back(object);
        }
        queue.RegisterObjects();
        queue.Clear();
    }
    // The objects must stay alive until the loader has finished its last batch; destroying them
    // earlier would look like a partial batch.
    while (batchesSeen.load(std::memory_order_relaxed) < kBatches)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    loader.join();

    EXPECT_EQ(partialBatches.load(), 0);
    for (Object* object : objects)
        DestroyObjectInstance(object);
}
