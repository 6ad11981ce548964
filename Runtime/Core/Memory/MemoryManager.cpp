// Placeholder routing straight to the system heap until the labelled
// allocators land; keeps the public calls stable for their users.
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* AllocateMemory(size_t size, size_t alignment, int32_t, uint32_t, const char*, int)
{
    void* p = nullptr;
    if (alignment < 16)
        alignment = 16;
    return posix_memalign(&p, alignment, size ? size : 1) == 0 ? p : nullptr;
}

void* AllocateWithLabel(size_t size, int32_t label, size_t alignment, const char* file, int line)
{
    return AllocateMemory(size, alignment, label, 0, file, line);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, int32_t label, uint32_t options,
                          const char* file, int line)
{
    if (ptr == nullptr)
        return AllocateMemory(size, alignment, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    void* p = AllocateMemory(size, alignment, label, options, file, line);
    if (p == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    memcpy(p, ptr, old < size ? old : size);
    free(ptr);
    return p;
}

void FreeWithLabel(void* ptr, int32_t) { free(ptr); }
void FreeWithLabelNothrow(void* ptr, int32_t) noexcept { free(ptr); }
void InitializeMemory() {}
void CleanupMemory() {}

const char* GetMemoryLabelName(int32_t label)
{
    static const char* const kNames[] = {
#define ORVEL_MEMORY_LABEL_NAME(name) #name,
        ORVEL_MEMORY_LABELS(ORVEL_MEMORY_LABEL_NAME)
#undef ORVEL_MEMORY_LABEL_NAME
    };
    return label >= 0 && label < kMemLabelCount ? kNames[label] : "Custom";
}

void MemoryManager::AttachThread(size_t) {}
void MemoryManager::DetachThread() {}
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::ThreadFrameMaintenance() {}
MemoryManager& GetMemoryManager()
{
    static MemoryManager manager;
    return manager;
}
