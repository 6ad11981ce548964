/*
 * Takes objects out of the registry on the calling thread and leaves their destructors to a
 * background thread fed through a ring buffer. A batch is begun, filled and flushed in that order:
 * its slots lie in the ring itself, and the flush cleans the objects up before it submits the
 * record. Running totals of submitted and deleted records let a caller wait for the thread. While
 * s_Deleter is null, the same calls delete in place.
 */
#include "Runtime/Scene/BatchDelete.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Streams/RingStreamBuffer.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <atomic>

namespace
{
constexpr uint32_t kDeleteRingSize = 0x100000;
// Writer and reader must pass the same alignment: with the count at offset 0, the pointers start
// at offset 8, not 4.
constexpr uint32_t kPointerAlignment = 8;

// The ring carries records of a u32 count (0 stops the thread) followed, at the
// next 8-byte boundary, by that many object pointers; unused slots are null.
struct BatchDeleter
{
    Thread thread;
    RingStreamBuffer ring;
    // Records submitted by the main thread and records the deleter finished.
    uint64_t submitted = 0;
    std::atomic<uint64_t> deleted{0};
};

BatchDeleter* s_Deleter = nullptr;
// Slots of the batch being filled when no deleter runs.
Object* s_LocalSlots[kMaxDeletionBatchCount];

void* DeleterMain(void* userData)
{
    BatchDeleter& deleter = *static_cast<BatchDeleter*>(userData);
    RingStreamBuffer& ring = deleter.ring;
    for (;;)
    {
        const uint32_t count = *ring.ReadValueType<uint32_t>();
        if (count == 0)
        {
            ring.ReadReleaseData();
            return nullptr;
        }
        Object** objects = ring.ReadArrayType<Object*>(count, kPointerAlignment);
        // The count covers the reserved slots, filled or not, so nulls come through here too and
        // DeleteUnregisteredObject has to accept them.
        for (uint32_t i = 0; i < count; ++i)
            DeleteUnregisteredObject(objects[i]);
        // Released only after the loop, since objects points into the ring and the writer could
        // reuse that space.
        ring.ReadReleaseData();
        // Pairs with the acquire load in FlushBatchDelete: whoever sees the new total also sees
        // the effects of the destructors.
        deleter.deleted.fetch_add(1, std::memory_order_release);
        deleter.deleted.notify_all();
    }
}

void SubmitRecord()
{
    s_Deleter->ring.WriteSubmitData();
    ++s_Deleter->submitted;
}
} // namespace

void InitializeBatchDelete()
{
    if (s_Deleter != nullptr)
        return;
    auto* deleter = static_cast<BatchDeleter*>(
        AllocateWithLabel(sizeof(BatchDeleter), kMemGarbageCollector, alignof(BatchDeleter), "", __LINE__));
    new (deleter) BatchDeleter();
    deleter->ring.Create(RingStreamBuffer::kModeThreaded, kDeleteRingSize);
    deleter->thread.SetName("BatchDeleteObjects");
    deleter->thread.SetPriority(Thread::kBelowNormalPriority);
    if (!deleter->thread.Run(&DeleterMain, deleter, 0, -1))
    {
        deleter->ring.Destroy();
        deleter->~BatchDeleter();
        FreeWithLabel(deleter, kMemGarbageCollector);
        return;
    }
    // Set only once the thread runs; after a failed start it stays null and batches are deleted on
    // the calling thread.
    s_Deleter = deleter;
}

void ShutdownBatchDelete()
{
    BatchDeleter* deleter = s_Deleter;
    if (deleter == nullptr)
        return;
    // The stop record bypasses SubmitRecord, and the deleter does not count it either, so the two
    // totals stay comparable.
    deleter->ring.WriteValueType<uint32_t>(0);
    deleter->ring.WriteSubmitData();
    deleter->thread.WaitForExit(false);
    deleter->ring.Destroy();
    deleter->~BatchDeleter();
    FreeWithLabel(deleter, kMemGarbageCollector);
    s_Deleter = nullptr;
}

bool IsBatchDeleteRunning()
{
    return s_Deleter != nullptr;
}

void BeginDeletionBatch(DeletionBatch& batch, size_t wanted)
{
    // A record of count 0 would stop the deleter: even an empty batch keeps one slot.
    const uint32_t capacity = static_cast<uint32_t>(std::clamp<size_t>(wanted, 1, kMaxDeletionBatchCount));
    batch.capacity = capacity;
    batch.count = 0;
    if (s_Deleter == nullptr)
    {
        // This array is shared, so only one batch may be open at a time; nor may the deleter start
        // or stop before the flush, which checks s_Deleter again.
        batch.objects = s_LocalSlots;
        return;
    }
    RingStreamBuffer& ring = s_Deleter->ring;
    ring.WriteValueType<uint32_t>(capacity);
    batch.objects = ring.WriteArrayType<Object*>(capacity, kPointerAlignment);
}

namespace
{
void AppendToBatch(Object* object, DeletionBatch& batch)
{
    if (object == nullptr)
        return;
    if (batch.count == batch.capacity)
    {
        FlushDeletionBatch(batch);
        BeginDeletionBatch(batch, kMaxDeletionBatchCount);
    }
    batch.objects[batch.count++] = object;
}

void DeleteLoadedObjects(const int32_t* instanceIDs, size_t count, void (*add)(Object*, DeletionBatch&))
{
    InstanceIDMap* map = GetInstanceIDMap();
    // 600 IDs make groups of 256, 256 and 88. The IDs within a group must differ: an object stays
    // registered until the flush, so a repeated ID would add it twice.
    for (size_t start = 0; start < count; start += kMaxDeletionBatchCount)
    {
        const size_t group = std::min<size_t>(count - start, kMaxDeletionBatchCount);
        DeletionBatch batch;
        BeginDeletionBatch(batch, group);
        for (size_t i = 0; i < group; ++i)
            add(map->FindObject(instanceIDs[start + i]), batch);
        FlushDeletionBatch(batch);
    }
}
} // namespace

void AddToDeletionBatch(Object* object, DeletionBatch& batch)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
    {
        if (PersistentManager* manager = GetPersistentManager())
            manager->MakeObjectUnpersistent(object->GetInstanceID(), 1);
    }
    AppendToBatch(object, batch);
}

void FlushDeletionBatch(DeletionBatch& batch)
{
    LockObjectRegistry();
    for (uint32_t i = 0; i < batch.count; ++i)
        Object::CleanupBeforeDelete(batch.objects[i]);
    // The deleter walks the whole capacity, so the tail must be nulled before submitting: with 256
    // slots and 100 objects, slots 100 to 255.
    std::fill(batch.objects + batch.count, batch.objects + batch.capacity, nullptr);
    UnlockObjectRegistry();
    if (s_Deleter != nullptr)
        SubmitRecord();
    else
    {
        for (uint32_t i = 0; i < batch.count; ++i)
            DeleteUnregisteredObject(batch.objects[i]);
    }
    batch.count = 0;
    batch.capacity = 0;
    batch.objects = nullptr;
}

void DeleteObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    DeleteLoadedObjects(instanceIDs, count, &AddToDeletionBatch);
}

void UnloadObjectsByInstanceID(const int32_t* instanceIDs, size_t count)
{
    // The persistent manager is not told: it keeps the ID's file object, and a later load by the ID
    // finds it unregistered and reads it from its file again.
    DeleteLoadedObjects(instanceIDs, count, &AppendToBatch);
}

void BatchDeleteUnregisteredObjects(Object* const* objects, size_t count)
{
    for (size_t start = 0; start < count; start += kMaxDeletionBatchCount)
    {
        const uint32_t group = static_cast<uint32_t>(std::min<size_t>(count - start, kMaxDeletionBatchCount));
        if (s_Deleter == nullptr)
        {
            for (uint32_t i = 0; i < group; ++i)
                DeleteUnregisteredObject(objects[start + i]);
            continue;
        }
        RingStreamBuffer& ring = s_Deleter->ring;
        // Inside this loop group is at least 1, so this cannot write the 0 that stops the thread.
        ring.WriteValueType<uint32_t>(group);
        Object** slots = ring.WriteArrayType<Object*>(group, kPointerAlignment);
        std::copy(objects + start, objects + start + group, slots);
        SubmitRecord();
    }
}

void FlushBatchDelete()
{
    if (s_Deleter == nullptr)
        return;
    // Woken by each record the deleter finishes, not by a polling interval.
    std::atomic<uint64_t>& deleted = s_Deleter->deleted;
    // With 5 records submitted and 3 deleted, this sleeps on 3, wakes at 4 and sleeps again until
    // 5. If the total moves between the load and the wait, the wait returns at once, so no wake-up
    // is lost.
    for (uint64_t done = deleted.load(std::memory_order_acquire); done < s_Deleter->submitted;
         done = deleted.load(std::memory_order_acquire))
        deleted.wait(done, std::memory_order_acquire);
}
