#pragma once

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/OrvelDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <pthread.h>
#include <utility>

// The process-wide memory router. Every engine allocation names a label and
// is freed with it; requests never throw: exhaustion is reported once and
// answers null.

enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    kAllocateOptionFailureAllowed = 1, // a failed request answers null without the report
};

constexpr size_t kDefaultMemoryAlignment = 16;

void* AllocateMemory(size_t size, size_t alignment, int32_t label, uint32_t options, const char* file,
                     int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                          const char* file, int line);
// The common case of AllocateMemory, behind AllocateWithLabel: alignment 16
// or less under the job temporaries while the manager is active. Null (also
// when out of memory) leaves the request to AllocateMemory, which tries again
// and reports a failure.
void* AllocateMemoryFast(size_t size, int32_t label);
// The free path behind FreeWithLabel once the inlined heap path declined.
void DeallocateMemory(void* ptr, int32_t label);

// The default heap behind each fixed label of the engine's manager while it
// is active, else null; requests below kInlinedRequestLimit (which cannot
// overflow any size computation) are made and freed there inline.
extern OrvelDefaultAllocator<LowLevelAllocator>* g_InlinedLabelHeaps[kMemLabelCount];
constexpr size_t kInlinedRequestLimit = size_t(1) << 40;

inline OrvelDefaultAllocator<LowLevelAllocator>* InlinedLabelHeap(int32_t label)
{
    return uint32_t(label) < uint32_t(kMemLabelCount) ? g_InlinedLabelHeaps[label] : nullptr;
}

// The calling thread's stack allocator when it is attached to the
// process-wide manager (threads detach before the main thread retires the
// allocators); the inlined TempAlloc paths below serve only these threads.
inline StackAllocator* ActiveThreadStack()
{
    return t_TLSAllocatorThread.inlined;
}

// Temporary blocks of the calling thread's stack and blocks of the default
// heaps are made and freed inline; every other request is routed by the
// manager.
inline void* AllocateWithLabel(size_t size, int32_t label, size_t alignment, const char* file, int line)
{
    if (alignment <= kDefaultMemoryAlignment)
    {
        if (label == kMemTempAlloc)
        {
            if (StackAllocator* stack = ActiveThreadStack())
                if (void* p = stack->TryAllocate(size))
                    return p;
        }
        else if (OrvelDefaultAllocator<LowLevelAllocator>* heap = InlinedLabelHeap(label))
        {
            if (size - 1 < kInlinedRequestLimit)
                if (void* p = heap->AllocateBlock(size, kDefaultMemoryAlignment))
                    return p;
        }
        else if (void* p = AllocateMemoryFast(size, label))
        {
            return p;
        }
    }
    return AllocateMemory(size, alignment, label, kAllocateOptionNone, file, line);
}

inline void FreeWithLabel(void* ptr, int32_t label)
{
    if (label == kMemTempAlloc)
    {
        if (StackAllocator* stack = ActiveThreadStack())
            if (stack->TryDeallocateTop(ptr))
                return;
    }
    else if (OrvelDefaultAllocator<LowLevelAllocator>* heap = InlinedLabelHeap(label))
    {
        if (heap->OwnsBlock(ptr))
            return heap->ReleaseBlock(ptr);
    }
    DeallocateMemory(ptr, label);
}

// The same for destructors: nothing escapes it.
inline void FreeWithLabelNothrow(void* ptr, int32_t label) noexcept
{
    FreeWithLabel(ptr, label);
}

class BaseAllocator;
class ThreadsafeLinearAllocator;
struct LowLevelAllocator;
template <class LowLevel> class OrvelDefaultAllocator;

// The router itself: each label names one allocator; requests go there,
// frees find their block's owner even under a wrong label. The manager and its
// allocators live in its own arena; the process-wide one is never destroyed,
// one made by a test is destroyed once its threads detached and its blocks
// are freed, with every allocator it made. Threads attach their
// temporary allocator at start and detach it at their end; a block size of 0
// picks the default. The first main-thread attach creates the allocators; the
// main thread's detach retires them: the fallback heap serves new requests
// and the retired allocators still take back the blocks they made.
class MemoryManager
{
public:
    MemoryManager();
    // A manager whose main thread is the given one rather than the engine's
    // (for a manager driven by a thread of its own).
    explicit MemoryManager(pthread_t mainThread);
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, int32_t label, uint32_t options, const char* file,
                   int line);
    // The default heap behind a label above 3 while the manager is active,
    // else null: its blocks are made and freed without a virtual call.
    OrvelDefaultAllocator<LowLevelAllocator>* GetLabelHeap(int32_t label) const
    {
        return uint32_t(label) < uint32_t(kMemLabelCount) ? m_LabelHeaps[label] : nullptr;
    }
    // The job temporaries while the manager is active, else null: their
    // blocks are made and freed without a virtual call.
    ThreadsafeLinearAllocator* GetJobHeap() const { return m_JobHeap; }
    void* Reallocate(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                     const char* file, int line);
    void Deallocate(void* ptr, int32_t label);
    // Frees through whichever allocator owns the block; a block nobody owns
    // is reported and left alone.
    void DeallocateByOwner(void* ptr);
    BaseAllocator* FindOwner(const void* ptr) const;
    // Null for a custom label without an allocator and for labels out of range.
    BaseAllocator* GetAllocator(int32_t label) const;

    void AttachThread(size_t blockSize);
    void DetachThread();
    void FrameMaintenance(bool cleanup);
    void ThreadFrameMaintenance();
    // Replaces the calling thread's temporary block; false while any of its
    // blocks is live or when the thread has none.
    bool ResizeThreadTempBlock(size_t size);

    void ReportOutOfMemory(size_t size, size_t alignment, int32_t label, int line, const char* file);
    // Writes the overview line of every registered allocator into text
    // (always terminated); answers the length written.
    size_t WriteMemoryOverview(char* text, size_t capacity) const;

    // Called around the marking phase of the unused-asset collection.
    void OnUnusedAssetMarkingBegin() {}
    void OnUnusedAssetMarkingEnd() {}
    // Gives freed memory that is kept for the next loads back to the system (the reservations' free
    // regions beyond their floor, the system heap's free pages); called once unused assets are unloaded.
    void ReturnFreedMemory();

    bool IsActive() const { return m_Active != 0; }
    int32_t GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetRegisteredAllocator(int32_t index) const;
    BaseAllocator* GetFallbackAllocator() const { return m_Fallback; }
    TLSAllocator<StackAllocator>* GetThreadTempAllocator() const { return m_ThreadTemp; }

    static constexpr int32_t kMaxAllocators = 16;
    static constexpr size_t kArenaBytes = 800 * 1024;

private:
    template <typename T, typename... Args> T* Place(Args&&... args);
    void CreateAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void RegisterHeap(OrvelDefaultAllocator<LowLevelAllocator>* heap);
    bool IsMainThread() const;
    void* ReallocateTemporary(void* ptr, size_t size, size_t alignment, int32_t label);
    void* MoveBlock(void* ptr, BaseAllocator* owner, size_t size, size_t alignment, int32_t label,
                    uint32_t options, const char* file, int line);

    int32_t m_AllocatorCount = 0;
    int32_t m_RetiredCount = 0;
    uint8_t m_Created = 0;
    uint8_t m_Active = 0;
    bool m_OwnMainThread = false;
    pthread_t m_MainThread{};
    TLSAllocator<StackAllocator>* m_ThreadTemp = nullptr;
    BaseAllocator* m_Fallback = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    // The registered heaps whose frame maintenance is their peak sample,
    // taken for all in one pass; a bit per registered allocator marks them.
    const PerThreadStatistics* m_SampledHeaps[kMaxAllocators] = {};
    int32_t m_SampledHeapCount = 0;
    uint32_t m_SampledAllocators = 0;
    mutable Mutex m_Mutex;
    uintptr_t m_CustomSlots[kCustomMemoryLabelSlots];
    BaseAllocator* m_Labels[kMemLabelCount] = {};
    OrvelDefaultAllocator<LowLevelAllocator>* m_LabelHeaps[kMemLabelCount] = {};
    ThreadsafeLinearAllocator* m_JobHeap = nullptr;
    BaseAllocator* m_Placed[kMaxAllocators] = {};
    int32_t m_PlacedCount = 0;
    size_t m_ArenaUsed = 0;
    alignas(64) unsigned char m_Arena[kArenaBytes];
};
MemoryManager& GetMemoryManager();

// Attach (and detach) the calling thread's temporary allocator; the first call
// on the main thread (the one start-up recorded) creates the allocators.
void InitializeMemory();
void CleanupMemory();

#define ORVEL_MALLOC(label, size) AllocateWithLabel((size), (label), kDefaultMemoryAlignment, "", __LINE__)
#define ORVEL_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (label), (align), "", __LINE__)
#define ORVEL_REALLOC(label, ptr, size)                                                                      \
    ReallocateWithLabel((ptr), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, "", __LINE__)
#define ORVEL_FREE(label, ptr) FreeWithLabel((ptr), (label))

// Construct and destroy one object in labelled memory. Null when out of memory.
template <typename T, typename... Args> T* OrvelNew(int32_t label, Args&&... args)
{
    void* p = AllocateWithLabel(sizeof(T), label, alignof(T) > 16 ? alignof(T) : 16, "", 0);
    return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T> void OrvelDelete(T* object, int32_t label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, label);
}
