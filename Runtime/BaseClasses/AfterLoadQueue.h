#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Object;

// Finishes the objects of one batch (one file's objects, one clone, one
// activation) in a fixed order of kinds: managers, then assets, canvases,
// rect transforms, rigidbodies, 2D colliders, game objects and components,
// animators, and script components last, ordered by their scripts'
// execution order. Fill with Add, register the batch when its objects are
// new, run one of the after-load runs, then Clear.
class AfterLoadQueue
{
public:
    static constexpr int kQueueCount = 10;

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };
    static_assert(sizeof(Item) == 16);

    explicit AfterLoadQueue(int32_t label);

    // Room for n items in each queue but the managers' one, so that adding does not reallocate.
    void Reserve(size_t n);
    void Add(Object* object);
    // As Add, with the object's instance and class IDs known to the caller: the object is not read.
    void Add(Object* object, int32_t instanceID, int32_t classID)
    {
        AddToQueue(QueueOfClassID(classID), object, instanceID, classID);
    }
    // As Add, into the queue QueueOfClassID(classID) gave.
    void AddToQueue(int queue, Object* object, int32_t instanceID, int32_t classID)
    {
        m_Queues[queue].push_back(Item{object, instanceID, classID});
    }
    // Registers every queued object, in queue order, under one hold of the registry lock.
    void RegisterObjects();
    // Per queue: script components sorted first, then every check, then every AfterLoad(mode).
    void AfterLoadAll(int32_t mode, bool checkConsistency);
    // Per queue, by ascending instance ID: AfterLoad with mode 3 (integrated after loading).
    void AfterLoadAllSortedByID();
    void Clear();

    // The queue a class goes to (0 to 9).
    static int QueueOfClassID(int32_t classID);
    const dynamic_array<Item>& GetQueue(int index) const { return m_Queues[index]; }

private:
    dynamic_array<Item> m_Queues[kQueueCount];
};
