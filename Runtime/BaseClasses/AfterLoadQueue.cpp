/*
 * Distributes loaded objects over ten queues by class and finishes them queue by queue, so that an
 * object's AfterLoad runs after those of the kinds in lower queues. Adding chooses the queue from
 * the class ID alone. Registration then works on the stored pointers, while the after-load runs
 * look each object up again by instance ID and skip what is gone. New objects therefore have to be
 * registered before a run. Items stay queued after a run until the queues are cleared.
 */
#include "Runtime/BaseClasses/AfterLoadQueue.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"

#include <algorithm>

namespace
{
enum : int32_t
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kGameManagerClassID = 9,
    kRigidbody2DClassID = 50,
    kCollider2DClassID = 53,
    kRigidbodyClassID = 54,
    kAnimatorClassID = 95,
    kEarlyAssetClassID = 156,
    kCanvasClassID = 223,
    kRectTransformClassID = 224,
};

// The last queue, and the only one that AfterLoadAll sorts.
constexpr int kScriptQueue = 9;
constexpr int32_t kIntegratedAfterLoadingMode = 3;

int32_t ExecutionOrderOf(int32_t instanceID)
{
    // A null from either lookup gives order 0, so an item whose object is gone still gets a place
    // in the sort.
    Object* object = DereferenceInstanceIDOfClass(instanceID, ScriptComponentLoading::kClassID);
    const ScriptComponentLoading* scripts = GetScriptComponentLoading();
    return object != nullptr && scripts != nullptr ? scripts->executionOrder(*object) : 0;
}

// A batch's objects were last touched long before, often on another thread: asking for the ones a few
// items ahead lets their misses overlap the work on the current one. Prefetching a destroyed object's
// address is harmless.
void PrefetchAhead(const dynamic_array<AfterLoadQueue::Item>& queue, size_t i)
{
    constexpr size_t kAhead = 8;
    // With 20 items, item 0 asks for item 8 and item 11 for item 19; from item 12 on there is
    // nothing left to ask for.
    if (i + kAhead < queue.size())
        __builtin_prefetch(queue[i + kAhead].object);
}

// A file's objects get their instance IDs in one run, so a loaded batch mostly comes already in one
// order or the other: those take one pass, anything else a sort.
void SortByInstanceID(dynamic_array<AfterLoadQueue::Item>& queue)
{
    const auto ascending = [](const AfterLoadQueue::Item& a, const AfterLoadQueue::Item& b)
    { return a.instanceID < b.instanceID; };
    const auto descending = [](const AfterLoadQueue::Item& a, const AfterLoadQueue::Item& b)
    { return a.instanceID > b.instanceID; };
    // Empty and one-item queues count as sorted and leave here too.
    if (std::is_sorted(queue.begin(), queue.end(), ascending))
        return;
    // IDs -2, -4, -6 are reversed in linear time to -6, -4, -2.
    if (std::is_sorted(queue.begin(), queue.end(), descending))
        std::reverse(queue.begin(), queue.end());
    else
        std::sort(queue.begin(), queue.end(), ascending);
}

// Keeps the order beside its item, so that it is looked up once per item and not in every
// comparison.
struct OrderedItem
{
    int32_t order;
    AfterLoadQueue::Item item;
};

// Ascending execution order; equal orders by descending instance ID, which is
// creation order for the decreasing IDs that loading hands out.
void SortByExecutionOrder(dynamic_array<AfterLoadQueue::Item>& queue)
{
    if (queue.size() < 2)
        return;
    dynamic_array<OrderedItem> ordered(kMemTempAlloc);
    ordered.reserve(queue.size());
    for (const AfterLoadQueue::Item& item : queue)
        ordered.push_back(OrderedItem{ExecutionOrderOf(item.instanceID), item});
    // Order 0 with ID -10, order -5 with ID -14 and order 0 with ID -12 come out as -14, -10, -12.
    std::sort(ordered.begin(), ordered.end(),
              [](const OrderedItem& a, const OrderedItem& b)
              { return a.order != b.order ? a.order < b.order : a.item.instanceID > b.item.instanceID; });
    for (size_t i = 0; i < ordered.size(); ++i)
        queue[i] = ordered[i].item;
}
} // namespace

AfterLoadQueue::AfterLoadQueue(int32_t label)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.set_memory_label(label);
}

// The specific classes are tested before the general component test, which would otherwise claim
// those of them that derive from it and put them in queue 7.
int AfterLoadQueue::QueueOfClassID(int32_t classID)
{
    switch (classID)
    {
    case kAnimatorClassID:
        return 8;
    case ScriptComponentLoading::kClassID:
        return kScriptQueue;
    case kEarlyAssetClassID:
        return 1;
    case kRigidbody2DClassID:
    case kRigidbodyClassID:
        return 5;
    default:
        break;
    }
    if (IsDerivedFromClassID(classID, kCollider2DClassID))
        return 6;
    if (classID == kGameObjectClassID)
        return 7;
    if (classID == kCanvasClassID)
        return 3;
    if (classID == kRectTransformClassID)
        return 4;
    if (IsDerivedFromClassID(classID, kComponentClassID))
        return 7;
    if (IsDerivedFromClassID(classID, kGameManagerClassID))
        return 0;
    return 2;
}

void AfterLoadQueue::Reserve(size_t n)
{
    // How a batch splits by class is not known yet, so each of these queues gets room for all of
    // it: Reserve(100) makes room for 900 items of 16 bytes.
    for (int i = 1; i < kQueueCount; ++i)
        m_Queues[i].reserve(n);
}

void AfterLoadQueue::Add(Object* object)
{
    Add(object, object->GetInstanceID(), object->GetClassID());
}

void AfterLoadQueue::RegisterObjects()
{
    // The pointers are used as stored, without a lookup, so every queued object must still exist
    // here.
    LockObjectRegistry();
    for (const dynamic_array<Item>& queue : m_Queues)
    {
        for (size_t i = 0; i < queue.size(); ++i)
        {
            PrefetchAhead(queue, i);
            Object::RegisterLoadedObjectUnlocked(queue[i].object);
        }
    }
    UnlockObjectRegistry();
}

void AfterLoadQueue::AfterLoadAll(int32_t mode, bool checkConsistency)
{
    for (int i = 0; i < kQueueCount; ++i)
    {
        dynamic_array<Item>& queue = m_Queues[i];
        // Sorted only when its turn comes, after the AfterLoad calls of queues 0 to 8.
        if (i == kScriptQueue)
            SortByExecutionOrder(queue);
        if (checkConsistency)
        {
            for (const Item& item : queue)
            {
                if (Object* object = DereferenceInstanceID(item.instanceID))
                    object->CheckConsistency();
            }
        }
        for (const Item& item : queue)
        {
            // Looked up afresh, because a check or an earlier AfterLoad may have destroyed the
            // object. The loop holds iterators into the queue, so nothing called here may add to
            // it.
            if (Object* object = DereferenceInstanceID(item.instanceID))
                object->AfterLoad(mode);
        }
    }
}

void AfterLoadQueue::AfterLoadAllSortedByID()
{
    for (dynamic_array<Item>& queue : m_Queues)
    {
        // Script components go by ID here as well; their execution order is not consulted.
        SortByInstanceID(queue);
        for (size_t i = 0; i < queue.size(); ++i)
        {
            PrefetchAhead(queue, i);
            if (Object* object = DereferenceInstanceID(queue[i].instanceID))
                object->AfterLoad(kIntegratedAfterLoadingMode);
        }
    }
}

void AfterLoadQueue::Clear()
{
    // A fresh array replaces the old one, and the label is passed on so that later adds still
    // allocate under it.
    for (dynamic_array<Item>& queue : m_Queues)
        queue = dynamic_array<Item>(queue.get_memory_label());
}
