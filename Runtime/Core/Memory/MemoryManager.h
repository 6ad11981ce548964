#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// The process-wide memory router. Every engine allocation names a label and
// is freed with it; requests never throw: exhaustion is reported once and
// answers null.

enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    kAllocateOptionFailureAllowed = 1, // a failed request answers null without the report
};

void* AllocateMemory(size_t size, size_t alignment, int32_t label, uint32_t options, const char* file, int line);
void* AllocateWithLabel(size_t size, int32_t label, size_t alignment, const char* file, int line);
void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                          const char* file, int line);
void FreeWithLabel(void* ptr, int32_t label);
void FreeWithLabelNothrow(void* ptr, int32_t label) noexcept;

// The router itself. Threads attach their temporary allocator at start and
// detach it at their end; a block size of 0 picks the default.
class MemoryManager
{
public:
    void AttachThread(size_t blockSize);
    void DetachThread();
    void FrameMaintenance(bool cleanup);
    void ThreadFrameMaintenance();
};
MemoryManager& GetMemoryManager();

// Attach (and detach) the calling thread's temporary allocator; the first call
// on the main thread creates the allocators.
void InitializeMemory();
void CleanupMemory();

constexpr size_t kDefaultMemoryAlignment = 16;

#define ORVEL_MALLOC(label, size) AllocateWithLabel((size), (label), kDefaultMemoryAlignment, "", __LINE__)
#define ORVEL_MALLOC_ALIGNED(label, size, align) AllocateWithLabel((size), (label), (align), "", __LINE__)
#define ORVEL_REALLOC(label, ptr, size)                                                                     \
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
