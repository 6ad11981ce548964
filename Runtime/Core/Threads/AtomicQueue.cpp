#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Jobs/CpuYield.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

// The 16-byte compare-and-swap is the __sync builtin on unsigned __int128:
// with -mcx16 GCC emits cmpxchg16b inline, whereas std::atomic of 16 bytes
// goes through libatomic, which is not lock-free on x86-64. A 16-byte load is
// a compare-and-swap of the word with itself. ThreadSanitizer models the
// builtin as a 16-byte atomic read-modify-write.
#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "the lock-free heads need an inline 16-byte compare-and-swap (-mcx16 on x86-64)"
#endif

namespace
{
using Word = unsigned __int128;

// Spin hints after the n-th lost race of a dequeue: 1, 2, 4 … up to this.
constexpr uint32_t kMaxBackOff = 64;

Word Pack(AtomicNode* pointer, uint64_t tag)
{
    return static_cast<Word>(reinterpret_cast<uintptr_t>(pointer)) | (static_cast<Word>(tag) << 64);
}
AtomicNode* PointerOf(Word word)
{
    return reinterpret_cast<AtomicNode*>(static_cast<uintptr_t>(word));
}
uint64_t TagOf(Word word)
{
    return static_cast<uint64_t>(word >> 64);
}

// The value found in the word; the swap happened when it equals expected.
Word CompareAndSwap(const AtomicTaggedWord& word, Word expected, Word desired)
{
    // The load form writes back the value it found, so the cast only lets a const head be read.
    return __sync_val_compare_and_swap(const_cast<Word*>(&word.bits), expected, desired);
}
Word Load(const AtomicTaggedWord& word)
{
    return CompareAndSwap(word, 0, 0);
}

// The halves of a word read one at a time, without a locked instruction, so
// that threads polling an empty head leave its cache line shared instead of
// taking it from each other. The pointer is the low half.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pointer is the low half of a head");
using Half = uint64_t __attribute__((may_alias));
AtomicNode* LoadPointer(const AtomicTaggedWord& word)
{
    return reinterpret_cast<AtomicNode*>(
        __atomic_load_n(&reinterpret_cast<const Half*>(&word.bits)[0], __ATOMIC_ACQUIRE));
}
uint64_t LoadTag(const AtomicTaggedWord& word)
{
    return __atomic_load_n(&reinterpret_cast<const Half*>(&word.bits)[1], __ATOMIC_ACQUIRE);
}
// The expected value of a first compare-and-swap: halves read at different
// moments may not belong together, and then the swap fails and answers the
// word's true value.
Word Guess(const AtomicTaggedWord& word)
{
    uint64_t tag = LoadTag(word);
    return Pack(LoadPointer(word), tag);
}

// Replaces the word whatever it holds; answers the value it replaced.
Word Exchange(AtomicTaggedWord& word, Word desired)
{
    Word seen = Guess(word);
    for (Word found; (found = CompareAndSwap(word, seen, desired)) != seen;)
        seen = found;
    return seen;
}
} // namespace

bool AtomicStack::IsEmpty() const
{
    return LoadPointer(m_Head) == nullptr;
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    Word seen = Guess(m_Head);
    for (;;)
    {
        last->SetNext(PointerOf(seen));
        Word found = CompareAndSwap(m_Head, seen, Pack(first, TagOf(seen) + 1));
        if (found == seen)
            return;
        seen = found;
    }
}

AtomicNode* AtomicStack::Pop()
{
    if (LoadPointer(m_Head) == nullptr)
        return nullptr;
    Word seen = Guess(m_Head);
    for (;;)
    {
        AtomicNode* top = PointerOf(seen);
        if (top == nullptr)
            return nullptr;
        Word found = CompareAndSwap(m_Head, seen, Pack(top->Next(), TagOf(seen) + 1));
        if (found == seen)
            return top;
        seen = found;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    if (LoadPointer(m_Head) == nullptr)
        return nullptr;
    Word seen = Guess(m_Head);
    for (;;)
    {
        if (PointerOf(seen) == nullptr)
            return nullptr;
        Word found = CompareAndSwap(m_Head, seen, Pack(nullptr, TagOf(seen) + 1));
        if (found == seen)
            return PointerOf(seen);
        seen = found;
    }
}

AtomicStack* CreateAtomicStack()
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(AtomicStack), 16);
    if (memory == nullptr)
        return nullptr;
    AtomicStack* stack = new (memory) AtomicStack;
    Exchange(stack->m_Head, Pack(nullptr, 0));
    return stack;
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (stack != nullptr)
        ORVEL_FREE(kMemThread, stack);
}

bool AtomicQueue::IsEmpty() const
{
    return LoadPointer(m_Head)->Next() == nullptr;
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    AtomicNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
    previous->SetNext(first);
}

AtomicNode* AtomicQueue::Dequeue()
{
    if (LoadPointer(m_Head)->Next() == nullptr)
        return nullptr;
    Word seen = Guess(m_Head);
    for (uint32_t backOff = 1;; backOff = backOff < kMaxBackOff ? backOff * 2 : backOff)
    {
        AtomicNode* dummy = PointerOf(seen);
        AtomicNode* next = dummy->Next();
        if (next == nullptr)
            return nullptr;
        // The payload is read before the swap: once next is the dummy, another
        // consumer may dequeue past it and overwrite it.
        void* data[3] = {next->GetData(0), next->GetData(1), next->GetData(2)};
        Word found = CompareAndSwap(m_Head, seen, Pack(next, TagOf(seen) + 1));
        if (found == seen)
        {
            for (int i = 0; i < 3; ++i)
                dummy->SetData(i, data[i]);
            return dummy;
        }
        // Consumers that lost the race wait a little longer each time, so
        // that many of them do not keep taking the head's line from the one
        // that would win.
        for (uint32_t i = 0; i < backOff; ++i)
            CpuYield();
        seen = found;
    }
}

AtomicQueue* CreateAtomicQueue()
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemThread, sizeof(AtomicQueue), alignof(AtomicQueue));
    if (memory == nullptr)
        return nullptr;
    // The dummy goes on to carry a dequeued payload to some consumer: a line of
    // its own keeps its writers off the lines of neighbouring blocks.
    void* dummyMemory = ORVEL_MALLOC_ALIGNED(kMemThread, 64, 64);
    if (dummyMemory == nullptr)
    {
        ORVEL_FREE(kMemThread, memory);
        return nullptr;
    }
    AtomicNode* dummy = new (dummyMemory) AtomicNode;
    AtomicQueue* queue = new (memory) AtomicQueue;
    Exchange(queue->m_Head, Pack(dummy, 0));
    queue->m_Tail.store(dummy, std::memory_order_release);
    return queue;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    ORVEL_FREE(kMemThread, PointerOf(Load(queue->m_Head)));
    ORVEL_FREE(kMemThread, queue);
}

void AtomicTaggedHead::Clear()
{
    Exchange(m_Word, 0);
}
uint64_t AtomicTaggedHead::GetTag() const
{
    return LoadTag(m_Word);
}
AtomicNode* AtomicTaggedHead::GetPointer() const
{
    return LoadPointer(m_Word);
}

AtomicTaggedHead::Value AtomicTaggedHead::Load() const
{
    // Waiters poll group heads: read without a locked instruction. The tag
    // never goes back, so a tag that did not change around the pointer read
    // makes the two a value the word held.
    uint64_t tag = LoadTag(m_Word);
    AtomicNode* pointer = LoadPointer(m_Word);
    if (LoadTag(m_Word) == tag)
        return {pointer, tag};
    Word word = ::Load(m_Word);
    return {PointerOf(word), TagOf(word)};
}

void AtomicTaggedHead::Set(AtomicNode* pointer, uint64_t tag)
{
    Exchange(m_Word, Pack(pointer, tag));
}

AtomicNode* AtomicTaggedHead::ExchangeForTag(uint64_t newTag)
{
    return PointerOf(Exchange(m_Word, Pack(nullptr, newTag)));
}

AtomicNode* AtomicTaggedHead::TakeIfUnchanged(AtomicNode* pointer, uint64_t tag)
{
    Word expected = Pack(pointer, tag);
    return CompareAndSwap(m_Word, expected, Pack(nullptr, tag + 1)) == expected ? pointer : nullptr;
}

bool AtomicTaggedHead::PrependIfTag(AtomicNode* first, AtomicNode* last, uint64_t tag)
{
    Word seen = ::Load(m_Word);
    while (TagOf(seen) == tag)
    {
        last->SetNext(PointerOf(seen));
        Word found = CompareAndSwap(m_Word, seen, Pack(first, tag));
        if (found == seen)
            return true;
        seen = found;
    }
    return false;
}
