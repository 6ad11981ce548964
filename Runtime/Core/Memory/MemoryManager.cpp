/*
 * Sends each request to the allocator its label selects, and each freed block back to the
 * allocator that owns it. The first attach of the main thread builds the allocators inside the
 * manager's own arena and points the label table at them; before that, and again after the main
 * thread detaches, m_Active is 0 and new blocks come from the fallback heap. Other threads only
 * gain and lose a stack for temporaries. Because a block may outlive the label table that served
 * it, or have been moved to another allocator, frees and resizes check ownership and search with
 * FindOwner when the label does not lead to the owner.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
using DefaultAllocator = OrvelDefaultAllocator<LowLevelAllocator>;
using FallbackHeap = DynamicHeapAllocator<LowLevelAllocator>;
using ThreadTempFront = TLSAllocator<StackAllocator>;

constexpr size_t kFallbackPoolSize = 1048576;
constexpr size_t kMainThreadTempBlock = 1048576;
constexpr size_t kThreadTempBlock = 65536;
constexpr int32_t kJobBlockSize = 262144;
constexpr int32_t kJobMaxBlocks = 64;
constexpr size_t kOutOfMemoryTextCapacity = 30720;
// The system heap gives the free top of its heap back once it passes 128 KB, so the memory of a scene just
// destroyed goes back and the next load faults every page in again. It keeps up to this much instead, until
// ReturnFreedMemory. Setting that stops the heap from raising its mapping threshold as large blocks come and
// go, so the threshold is set to the highest it would reach (32 MB).
constexpr int kKeptHeapTopBytes = 256 << 20;
constexpr int kHeapMappingThreshold = 32 << 20;

void KeepFreedHeapTop()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes);
    mallopt(M_MMAP_THRESHOLD, kHeapMappingThreshold);
#endif
}
// Added to the size and alignment in the overflow checks, so a request that passes can grow by its
// alignment and another 64 KB without wrapping around.
constexpr size_t kOverflowMargin = 65536;

// Rounds up to a multiple of 64: 1 becomes 64, 64 stays and 65 becomes 128. Objects in the arena
// thus start at multiples of 64 from its beginning.
constexpr size_t ArenaSlot(size_t bytes)
{
    return (bytes + 63) & ~size_t(63);
}
// Mirrors what the constructor and CreateAllocators place, including four default heaps. A further
// Place call needs its term here, or a full arena shows up only as an abort at run time.
static_assert(ArenaSlot(sizeof(FallbackHeap)) + 4 * ArenaSlot(sizeof(DefaultAllocator)) +
                      ArenaSlot(sizeof(ThreadTempFront)) + ArenaSlot(sizeof(ThreadsafeLinearAllocator)) +
                      ArenaSlot(sizeof(IphoneNewLabelAllocator)) <=
                  MemoryManager::kArenaBytes,
              "the arena holds the manager's allocators");

// Alignments become powers of two of at least 16: the allocators align with
// masks.
size_t NormaliseAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    // Rounds up to a multiple of 16 first: 24 gives 32, already a power of two, while 40 gives 48.
    // The next line then raises 48 to 64, as its highest bit is bit 5 and 64 - clz is 6.
    alignment = ((alignment - 1) | 15) + 1;
    return alignment & (alignment - 1) ? size_t(1) << (64 - __builtin_clzll(alignment)) : alignment;
}

bool IsTemporaryGroup(int32_t label)
{
    return label >= kMemTempLabels && label <= kMemTempOverflow;
}

// Appends formatted text to a fixed buffer, keeping it terminated.
class TextBuffer
{
public:
    // The capacity must be at least 1, since the terminator is written at once.
    TextBuffer(char* text, size_t capacity) : m_Text(text), m_Capacity(capacity) { m_Text[0] = '\0'; }
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_Length + 1 >= m_Capacity)
            return;
        va_list args;
        va_start(args, format);
        int n = vsnprintf(m_Text + m_Length, m_Capacity - m_Length, format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have had, so the sum is capped at the
        // last byte. With capacity 10 and 6 characters present, an 8-character text gives 9, not
        // 14, and later calls then return early.
        if (n > 0)
            m_Length = std::min(m_Capacity - 1, m_Length + size_t(n));
    }
    size_t Length() const { return m_Length; }

private:
    char* m_Text;
    size_t m_Capacity;
    size_t m_Length = 0;
};

// Raw static storage lets the first request build the manager without allocating, and no
// destructor runs for it at exit.
alignas(MemoryManager) unsigned char g_ManagerStorage[sizeof(MemoryManager)];
MemoryManager* g_Manager = nullptr;
} // namespace

// Copies of the process-wide manager's heaps. CreateAllocators fills them and the main thread's
// DetachThread clears them; any other manager leaves them alone.
OrvelDefaultAllocator<LowLevelAllocator>* g_InlinedLabelHeaps[kMemLabelCount] = {};
IphoneNewLabelAllocator* g_InlinedNewDeleteHeap = nullptr;

MemoryManager::MemoryManager()
{
    // An unused slot holds a number from 1 to 512, which GetAllocator and FindOwner tell apart
    // from an allocator's address by its size.
    for (int32_t k = 0; k < kCustomMemoryLabelSlots; ++k)
        m_CustomSlots[k] = uintptr_t(k + 1);
    // Placed first, so it is destroyed last. It is not registered, which is why FindOwner asks it
    // separately and retiring the registered allocators leaves it in service.
    m_Fallback = Place<FallbackHeap>(kFallbackPoolSize, size_t(0), true, "ALLOC_FALLBACK");
    std::fill(std::begin(m_Labels), std::end(m_Labels), m_Fallback);
}

// Gives this manager its own idea of the main thread, which IsMainThread then uses in place of the
// thread layer's.
MemoryManager::MemoryManager(pthread_t mainThread) : MemoryManager()
{
    m_OwnMainThread = true;
    m_MainThread = mainThread;
}

MemoryManager::~MemoryManager()
{
    // Runs in reverse order of placement. Only destructors are called, because the memory is part
    // of the manager itself.
    while (m_PlacedCount > 0)
        m_Placed[--m_PlacedCount]->~BaseAllocator();
}

template <typename T, typename... Args> T* MemoryManager::Place(Args&&... args)
{
    size_t slot = ArenaSlot(sizeof(T));
    // Both limits are tested before construction, so no object is ever built that could not be
    // recorded for the destructor.
    if (m_ArenaUsed + slot > kArenaBytes || m_PlacedCount == kMaxAllocators)
    {
        ConsolePrintf("The memory manager's arena is exhausted.\n");
        abort();
    }
    T* object = new (m_Arena + m_ArenaUsed) T(std::forward<Args>(args)...);
    m_ArenaUsed += slot;
    m_Placed[m_PlacedCount++] = object;
    return object;
}

bool MemoryManager::IsMainThread() const
{
    return m_OwnMainThread ? pthread_equal(m_MainThread, pthread_self()) != 0
                           : Thread::CurrentThreadIsMainThread();
}

void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    // An allocator left out here is not searched by FindOwner, so its blocks could be freed only
    // through a label that leads to it.
    if (m_AllocatorCount >= kMaxAllocators)
    {
        ORVEL_LOG_ERROR("Too many allocators registered with the memory manager.");
        return;
    }
    m_Allocators[m_AllocatorCount++] = allocator;
}

static_assert(MemoryManager::kMaxAllocators <= 32, "a bit of m_SampledAllocators per allocator");

void MemoryManager::RegisterHeap(OrvelDefaultAllocator<LowLevelAllocator>* heap)
{
    const int32_t index = m_AllocatorCount;
    RegisterAllocator(heap);
    // An unchanged count means the list was full; going on would set a bit and add statistics for
    // an allocator that is not in the list.
    if (m_AllocatorCount == index)
        return;
    // The bit number equals the heap's index in m_Allocators, which is how FrameMaintenance
    // recognises it.
    m_SampledAllocators |= uint32_t(1) << index;
    m_SampledHeaps[m_SampledHeapCount++] = &heap->GetStatistics();
}

BaseAllocator* MemoryManager::GetRegisteredAllocator(int32_t index) const
{
    return index >= 0 && index < m_AllocatorCount ? m_Allocators[index] : nullptr;
}

void MemoryManager::CreateAllocators()
{
    DefaultAllocator* defaultAllocator = Place<DefaultAllocator>("ALLOC_DEFAULT");
    RegisterHeap(defaultAllocator);
    // Every fixed label starts on the default heap, and the assignments below override single
    // ones, so this has to come first.
    std::fill(std::begin(m_Labels), std::end(m_Labels), defaultAllocator);

    // Kept out of the registered list, so FindOwner, DetachThread and FrameMaintenance each deal
    // with it by name.
    m_ThreadTemp = Place<ThreadTempFront>("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = m_ThreadTemp;

    m_JobHeap = Place<ThreadsafeLinearAllocator>(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    RegisterAllocator(m_JobHeap);
    m_Labels[kMemTempJobAlloc] = m_JobHeap;

    auto* newDelete = Place<IphoneNewLabelAllocator>("IOS new_delete");
    RegisterAllocator(newDelete);
    m_Labels[kMemNewDelete] = newDelete;

    DefaultAllocator* gameObject = Place<DefaultAllocator>("ALLOC_GAMEOBJECT");
    DefaultAllocator* gfx = Place<DefaultAllocator>("ALLOC_GFX");
    DefaultAllocator* profiler = Place<DefaultAllocator>("ALLOC_PROFILER");
    RegisterHeap(gameObject);
    RegisterHeap(gfx);
    RegisterHeap(profiler);
    for (int32_t label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                          kMemBatchedGeometry, kMemTexture})
        m_Labels[label] = gfx;
    m_Labels[kMemBaseObject] = gameObject;
    for (int32_t label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label] = profiler;

    // The cast holds only because these labels all point at default heaps. A label given another
    // kind of allocator must be excluded here, as kMemNewDelete is.
    for (int32_t label = kMemTempOverflow + 1; label < kMemLabelCount; ++label)
        if (label != kMemNewDelete)
            m_LabelHeaps[label] = static_cast<DefaultAllocator*>(m_Labels[label]);

    m_Created = 1;
    m_Active = 1;
    // A separate manager must not redirect the shared inlined paths or change settings of the
    // system heap.
    if (this == g_Manager)
    {
        KeepFreedHeapTop();
        m_ThreadTemp->ServeInlinedPaths(true);
        std::copy(std::begin(m_LabelHeaps), std::end(m_LabelHeaps), g_InlinedLabelHeaps);
        g_InlinedNewDeleteHeap = newDelete;
    }
}

void MemoryManager::ReturnFreedMemory()
{
    SystemMemoryReservation::ReturnKeptMemory();
#if defined(__GLIBC__)
    // Gives back the heap top that KeepFreedHeapTop allows to build up; the 0 asks for no padding
    // to be kept.
    malloc_trim(0);
#endif
}

BaseAllocator* MemoryManager::GetAllocator(int32_t label) const
{
    if (label >= 0 && label < kMemLabelCount)
        return m_Labels[label];
    int32_t slot = label - kFirstCustomMemoryLabel;
    if (slot < 0 || slot >= kCustomMemoryLabelSlots ||
        m_CustomSlots[slot] <= uintptr_t(kCustomMemoryLabelSlots))
        return nullptr;
    return reinterpret_cast<BaseAllocator*>(m_CustomSlots[slot]);
}

void* MemoryManager::Allocate(size_t size, size_t alignment, int32_t label, uint32_t options,
                              const char* file, int line)
{
    // A request for nothing still gets a block, so null keeps its meaning of failure.
    if (size == 0)
        size = 1;
    alignment = NormaliseAlignment(alignment);
    size_t total;
    if (__builtin_add_overflow(size, alignment + kOverflowMargin, &total))
    {
        ORVEL_LOG_ERROR("Overflow in memory allocator");
        return nullptr;
    }
    // Returns directly, so a failure of the fallback heap is not reported.
    if (!m_Active)
        return m_Fallback->Allocate(size, alignment);
    if (label == kMemTempAlloc)
    {
        StackAllocator* stack = m_ThreadTemp->GetThreadAllocator();
        if (void* p = stack ? stack->Allocate(size, alignment) : nullptr)
            return p;
        // A missing or full thread stack sends the request to the job temporaries. The label
        // changes with it, so an out-of-memory report names kMemTempJobAlloc.
        label = kMemTempJobAlloc;
    }
    BaseAllocator* allocator = GetAllocator(label);
    void* p = allocator ? allocator->Allocate(size, alignment) : nullptr;
    // A label without an allocator ends up here too and is reported like exhausted memory.
    if (p == nullptr && (options & kAllocateOptionFailureAllowed) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return p;
}

// Copies a block into a new one of the label and frees the old one through
// its owner; the old block stays as it was when that fails.
void* MemoryManager::MoveBlock(void* ptr, BaseAllocator* owner, size_t size, size_t alignment, int32_t label,
                               uint32_t options, const char* file, int line)
{
    void* fresh = Allocate(size, alignment, label, options, file, line);
    if (fresh == nullptr)
        return nullptr;
    // Copies the smaller of the two sizes: going from 100 to 40 bytes copies 40, and so does going
    // from 40 to 100 if the old block holds 40.
    memcpy(fresh, ptr, std::min(owner->GetBlockSize(ptr), size));
    owner->Deallocate(ptr);
    return fresh;
}

void* MemoryManager::ReallocateTemporary(void* ptr, size_t size, size_t alignment, int32_t label)
{
    BaseAllocator* allocator = label == kMemTempAlloc ? m_ThreadTemp : GetAllocator(label);
    if (allocator->Owns(ptr))
    {
        void* p = allocator->Reallocate(ptr, size, alignment);
        // A failure in the job temporaries is final, since the copy below would ask the same heap
        // again. The other temporary labels go on to that copy.
        if (p != nullptr || label == kMemTempJobAlloc)
            return p;
    }
    // Only the block's owner may resize it: anything else gets a copy made
    // in the job temporaries.
    BaseAllocator* owner = FindOwner(ptr);
    if (owner == nullptr)
    {
        ORVEL_LOG_ERROR("Reallocating memory that no allocator owns");
        return nullptr;
    }
    // Failure is allowed here, so the caller gets null without a report and the old block is still
    // there.
    return MoveBlock(ptr, owner, size, alignment, kMemTempJobAlloc, kAllocateOptionFailureAllowed, "", 0);
}

void* MemoryManager::Reallocate(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                                const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    // Size 0 frees the block, so null is not a failure in this case.
    if (size == 0)
    {
        Deallocate(ptr, label);
        return nullptr;
    }
    alignment = NormaliseAlignment(alignment);
    size_t total;
    if (__builtin_add_overflow(size, alignment + kOverflowMargin, &total))
    {
        ORVEL_LOG_ERROR("Overflow in memory allocator");
        return nullptr;
    }
    if (!m_Active && m_Fallback->Owns(ptr))
        return m_Fallback->Reallocate(ptr, size, alignment);
    if (m_Active && IsTemporaryGroup(label))
        return ReallocateTemporary(ptr, size, alignment, label);

    BaseAllocator* allocator = GetAllocator(label);
    if (m_Active && allocator != nullptr && allocator->Owns(ptr))
    {
        void* p = allocator->Reallocate(ptr, size, alignment);
        if (p == nullptr && (options & kAllocateOptionFailureAllowed) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return p;
    }
    // Reached when another allocator made the block, which moves it to the label's allocator.
    // After shutdown it also moves blocks of retired allocators, and the copy then lands in the
    // fallback heap.
    BaseAllocator* owner = FindOwner(ptr);
    if (owner == nullptr)
    {
        ORVEL_LOG_ERROR("Reallocating memory that no allocator owns");
        return nullptr;
    }
    return MoveBlock(ptr, owner, size, alignment, label, options, file, line);
}

// Kept out of DeallocateMemory so that its common path saves no registers.
[[gnu::noinline]] void MemoryManager::Deallocate(void* ptr, int32_t label)
{
    if (ptr == nullptr)
        return;
    // The label table holds only the fallback heap while inactive, but the block may come from a
    // retired allocator, so the owner is searched for.
    if (!m_Active)
    {
        DeallocateByOwner(ptr);
        return;
    }
    // The label is a hint: the block goes back to whichever allocator owns
    // it (a temporary block may have been moved, or made under another label).
    if (label == kMemTempAlloc)
    {
        // Tries the same places in the same order as Allocate: this thread's stack, then the job
        // temporaries. Only a block from elsewhere costs the full search.
        StackAllocator* stack = m_ThreadTemp->GetThreadAllocator();
        if (stack != nullptr && stack->DeallocateIfOwned(ptr))
            return;
        if (m_Labels[kMemTempJobAlloc]->DeallocateIfOwned(ptr))
            return;
        DeallocateByOwner(ptr);
        return;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr || !allocator->DeallocateIfOwned(ptr))
        DeallocateByOwner(ptr);
}

void MemoryManager::DeallocateByOwner(void* ptr)
{
    if (BaseAllocator* owner = FindOwner(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // The system heap cannot tell its own blocks from others, so a block no
    // allocator owns is never handed to it.
    if (m_Active)
    {
        char text[96];
        snprintf(text, sizeof(text), "Freeing memory that no allocator owns: %p", ptr);
        ORVEL_LOG_ERROR(text);
    }
}

BaseAllocator* MemoryManager::FindOwner(const void* ptr) const
{
    // DetachThread moves the whole count from one counter to the other, so the sum covers the same
    // entries before and after: with six allocators it is 6 + 0, then 0 + 6.
    for (int32_t i = 0; i < m_AllocatorCount + m_RetiredCount; ++i)
        if (m_Allocators[i]->IsUsable() && m_Allocators[i]->Owns(ptr))
            return m_Allocators[i];
    if (m_Fallback->Owns(ptr))
        return m_Fallback;
    {
        // Guards the custom slots during the scan and is released before the thread temporaries
        // are asked.
        Mutex::AutoLock lock(m_Mutex);
        for (uintptr_t slot : m_CustomSlots)
        {
            BaseAllocator* custom = reinterpret_cast<BaseAllocator*>(slot);
            if (slot > uintptr_t(kCustomMemoryLabelSlots) && custom->Owns(ptr))
                return custom;
        }
    }
    if (m_ThreadTemp != nullptr && m_ThreadTemp->Owns(ptr))
        return m_ThreadTemp;
    return nullptr;
}

void MemoryManager::AttachThread(size_t blockSize)
{
    bool mainThread = IsMainThread();
    // Worked out before CreateAllocators sets m_Created, because the block size below depends on
    // it too.
    bool firstMainAttach = mainThread && !m_Created;
    if (firstMainAttach)
        CreateAllocators();
    // Nothing is done for a thread that has a stack already, nor while the front is missing, which
    // is the case after the main thread has detached.
    if (m_ThreadTemp == nullptr || m_ThreadTemp->GetThreadAllocator() != nullptr)
        return;
    // The main thread's first attach gets 1 MB and the others 64 KB, unless the caller names a
    // size.
    if (blockSize == 0)
        blockSize = firstMainAttach ? kMainThreadTempBlock : kThreadTempBlock;
    // Made and destroyed through the process-wide manager, whichever manager
    // the thread attaches to.
    auto* stack =
        OrvelNew<StackAllocator>(kMemManager, blockSize, "ALLOC_TEMP_THREAD", m_Labels[kMemTempJobAlloc]);
    if (stack == nullptr)
        return;
    m_ThreadTemp->AttachThread(stack);
}

void MemoryManager::DetachThread()
{
    for (int32_t i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->DetachThread();
    if (m_ThreadTemp == nullptr)
        return;
    m_ThreadTemp->DetachThread();
    // Other threads are finished here; the main thread goes on to shut the allocators down for
    // everyone.
    if (!IsMainThread())
        return;
    // Only the pointer is dropped. m_Created stays set, so attaching the main thread again does
    // not build a second set of allocators in the arena.
    m_ThreadTemp = nullptr;
    m_Active = 0;
    m_JobHeap = nullptr;
    std::fill(std::begin(m_LabelHeaps), std::end(m_LabelHeaps), nullptr);
    if (this == g_Manager)
    {
        std::fill(std::begin(g_InlinedLabelHeaps), std::end(g_InlinedLabelHeaps), nullptr);
        g_InlinedNewDeleteHeap = nullptr;
    }
    std::fill(std::begin(m_Labels), std::end(m_Labels), m_Fallback);
    // The allocators are retired rather than destroyed: blocks they handed
    // out are still freed through them after shutdown (static destructors
    // run later), so nothing they made is lost.
    m_RetiredCount = m_AllocatorCount;
    m_AllocatorCount = 0;
    m_SampledHeapCount = 0;
    m_SampledAllocators = 0;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    if (m_ThreadTemp != nullptr)
        m_ThreadTemp->FrameMaintenance(cleanup);
    PerThreadStatistics::SamplePeaks(m_SampledHeaps, m_SampledHeapCount);
    // Heaps with their bit set had their peaks sampled together just above and are skipped. In the
    // order CreateAllocators registers them these are indices 0, 3, 4 and 5, a mask of 57, which
    // leaves the job temporaries and the new/delete allocator.
    for (int32_t i = 0; i < m_AllocatorCount; ++i)
        if ((m_SampledAllocators >> i & 1) == 0)
            m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadFrameMaintenance()
{
    if (StackAllocator* stack = m_ThreadTemp ? m_ThreadTemp->GetThreadAllocator() : nullptr)
        stack->FrameMaintenance(false);
}

bool MemoryManager::ResizeThreadTempBlock(size_t size)
{
    StackAllocator* stack = m_ThreadTemp ? m_ThreadTemp->GetThreadAllocator() : nullptr;
    return stack != nullptr && stack->ResizeBlock(size);
}

size_t MemoryManager::WriteMemoryOverview(char* text, size_t capacity) const
{
    TextBuffer out(text, capacity);
    out.Append("Memory overview\n\n");
    // Lists registered allocators only, so the fallback heap and the thread temporaries are
    // absent, and after shutdown just the heading remains.
    for (int32_t i = 0; i < m_AllocatorCount; ++i)
    {
        const BaseAllocator* a = m_Allocators[i];
        out.Append("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", a->GetName(),
                   size_t(a->GetUsedBytes()), size_t(a->GetPeakUsedBytes()), size_t(a->GetReservedBytes()));
    }
    return out.Length();
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, int32_t label, int line,
                                      const char* file)
{
    char fallbackText[1024];
    // Failure is allowed so that running out of memory here does not start another report; the 1
    // KB buffer on the stack then takes the text.
    char* text = static_cast<char*>(
        Allocate(kOutOfMemoryTextCapacity, 16, kMemTempAlloc, kAllocateOptionFailureAllowed, "", __LINE__));
    size_t capacity = text ? kOutOfMemoryTextCapacity : sizeof(fallbackText);
    TextBuffer out(text ? text : fallbackText, capacity);
    out.Append("Could not allocate memory: System out of memory!\n");
    out.Append("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size, int(alignment),
               GetMemoryLabelName(label));
    out.Append("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
    // The overview starts on the terminator of the text so far. Length stays below the capacity,
    // so at least one byte is left for a new terminator.
    char* overview = (text ? text : fallbackText) + out.Length();
    WriteMemoryOverview(overview, capacity - out.Length());
    const char* message = text ? text : fallbackText;
    ConsolePrintf("%s", message);
    ORVEL_LOG_ERROR(message);
    // Has to follow the last use of message, which may point into this block. A null text is
    // ignored.
    Deallocate(text, kMemTempAlloc);
}

// Out of line: the fast paths above call it only on their rare full path.
[[gnu::noinline]] MemoryManager& GetMemoryManager()
{
    if (g_Manager == nullptr)
        g_Manager = new (g_ManagerStorage) MemoryManager();
    return *g_Manager;
}

void* AllocateMemory(size_t size, size_t alignment, int32_t label, uint32_t options, const char* file,
                     int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                          const char* file, int line)
{
    return GetMemoryManager().Reallocate(ptr, size, alignment, label, options, file, line);
}

void* AllocateMemoryFast(size_t size, int32_t label)
{
    // Size 0 wraps to the largest size_t and fails the limit as well. Null means only that the
    // request was not served here, not that memory ran out.
    if (g_Manager == nullptr || size - 1 >= kInlinedRequestLimit || label != kMemTempJobAlloc)
        return nullptr;
    ThreadsafeLinearAllocator* job = g_Manager->GetJobHeap();
    // Naming the class skips the virtual call.
    return job ? job->ThreadsafeLinearAllocator::Allocate(size, 16) : nullptr;
}

void DeallocateMemory(void* ptr, int32_t label)
{
    if (label == kMemTempJobAlloc)
    {
        ThreadsafeLinearAllocator* job = g_Manager ? g_Manager->GetJobHeap() : nullptr;
        // The label alone is not enough, as a block with this label may come from the fallback
        // heap; such blocks take the full path below.
        if (job != nullptr && job->ThreadsafeLinearAllocator::Owns(ptr))
            return job->ThreadsafeLinearAllocator::Deallocate(ptr);
    }
    GetMemoryManager().Deallocate(ptr, label);
}

void InitializeMemory()
{
    // The main thread's first call creates the allocators; on other threads this only adds a stack
    // for temporaries.
    GetMemoryManager().AttachThread(0);
}

void CleanupMemory()
{
    // On the main thread this ends normal service, and later requests go to the fallback heap.
    GetMemoryManager().DetachThread();
}
