#pragma once

#include <atomic>
#include <cstdint>

// Lock-free stacks and queues of caller-owned nodes, and the tagged head the
// job system builds on. Every head is a 128-bit word {node pointer, 64-bit
// tag} changed as one by a 16-byte compare-and-swap; the tag grows with every
// push and pop, so a node popped and pushed back between another thread's read
// and its compare-and-swap never matches the stale head. All operations may
// be called from any number of threads at once.
//
// Nodes must stay valid while they may be reached from a head: a thread
// holding a stale head can still read a node's link (and a queue node's
// payload) after the node has left the structure. For the same reason links
// and payload are read and written through the accessors, which are single
// atomic word accesses (plain moves on x86-64).

struct alignas(16) AtomicNode
{
    AtomicNode* Next() const { return __atomic_load_n(&m_Next, __ATOMIC_ACQUIRE); }
    void SetNext(AtomicNode* next) { __atomic_store_n(&m_Next, next, __ATOMIC_RELEASE); }
    void* GetData(int index) const { return __atomic_load_n(&m_Data[index], __ATOMIC_RELAXED); }
    void SetData(int index, void* value) { __atomic_store_n(&m_Data[index], value, __ATOMIC_RELAXED); }

private:
    AtomicNode* m_Next = nullptr;
    void* m_Data[3] = {};
};
static_assert(sizeof(AtomicNode) == 32 && alignof(AtomicNode) == 16, "a node is its link and three words");

// A 16-byte-aligned {pointer, tag} word; only the operations below touch it.
struct alignas(16) AtomicTaggedWord
{
    unsigned __int128 bits;
};

// LIFO of nodes; Create/Destroy allocate and free the head (label Thread).
class AtomicStack
{
public:
    bool IsEmpty() const;
    void Push(AtomicNode* node);
    // Pushes the chain first..last, already linked through SetNext.
    void PushAll(AtomicNode* first, AtomicNode* last);
    // The top node, or null when empty (the tag then stays as it was).
    AtomicNode* Pop();
    // The whole chain, top first, or null when empty.
    AtomicNode* PopAll();

private:
    friend AtomicStack* CreateAtomicStack();
    AtomicTaggedWord m_Head;
};

AtomicStack* CreateAtomicStack();            // null when out of memory
void DestroyAtomicStack(AtomicStack* stack); // nodes still on it stay the caller's

// FIFO for many producers and consumers. It always holds one dummy node:
// Dequeue hands back the node that was the dummy, carrying the payload of the
// node it dequeued, which becomes the new dummy. Payload moves, nodes rotate.
// A consumer may briefly see the queue empty while a producer is between its
// two steps; that counts as empty.
class AtomicQueue
{
public:
    bool IsEmpty() const;
    void Enqueue(AtomicNode* node);
    // Enqueues the chain first..last, already linked through SetNext.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Dequeue();

private:
    friend AtomicQueue* CreateAtomicQueue();
    friend void DestroyAtomicQueue(AtomicQueue* queue);
    AtomicTaggedWord m_Head;
    // Producers swap the tail on a line of its own, away from the head that
    // consumers poll.
    alignas(64) std::atomic<AtomicNode*> m_Tail;
};

AtomicQueue* CreateAtomicQueue();            // with its first dummy node; null when out of memory
void DestroyAtomicQueue(AtomicQueue* queue); // frees the dummy, then the queue; null is accepted

// A bare {pointer, tag} word for job groups; every read sees pointer and tag
// together, provided the tag only grows while other threads read the word.
class AtomicTaggedHead
{
public:
    struct Value
    {
        AtomicNode* pointer;
        uint64_t tag;
    };

    void Clear(); // {null, 0}
    uint64_t GetTag() const;
    AtomicNode* GetPointer() const;
    Value Load() const;
    void Set(AtomicNode* pointer, uint64_t tag);
    // Stores {null, newTag}; the pointer it replaced.
    AtomicNode* ExchangeForTag(uint64_t newTag);
    // {pointer, tag} becomes {null, tag + 1}: pointer on success, null when the word had changed.
    AtomicNode* TakeIfUnchanged(AtomicNode* pointer, uint64_t tag);
    // While the tag equals tag, links last to the current chain and makes first its head;
    // false as soon as the tag differs.
    bool PrependIfTag(AtomicNode* first, AtomicNode* last, uint64_t tag);

private:
    AtomicTaggedWord m_Word{0};
};
