/*
 * Routes sample memory through a process-wide pair of user hooks, or through malloc and free when
 * none are set.
 */
#include "Platform/SoundKitLinux/Memory.h"

#include <cstdlib>

namespace skit
{
namespace
{
constexpr FMOD_MEMORY_TYPE kSampleMemory = 4;
FMOD_MEMORY_ALLOCCALLBACK g_Alloc = nullptr;
FMOD_MEMORY_FREECALLBACK g_Free = nullptr;
} // namespace

FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE)
{
    // A fixed pool is not offered; hooks must come as a set or not at all.
    if (poolmem != nullptr || poollen != 0)
        return FMOD_ERR_UNSUPPORTED;
    // Alloc without free, or the reverse, is refused. A realloc hook is checked but not kept.
    if ((useralloc == nullptr) != (userfree == nullptr) || (userrealloc != nullptr && useralloc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    g_Alloc = useralloc;
    g_Free = userfree;
    return FMOD_OK;
}

void* AllocSampleMemory(size_t bytes)
{
    // The hook takes an unsigned int, so 4,294,967,296 bytes would be cut to 0; larger requests
    // fail for malloc too.
    if (bytes > 0xFFFFFFFFu)
        return nullptr;
    if (g_Alloc != nullptr)
        return g_Alloc(static_cast<unsigned int>(bytes), kSampleMemory, "sample");
    return std::malloc(bytes);
}

void FreeSampleMemory(void* ptr)
{
    if (ptr == nullptr)
        return;
    // Uses the hook set now, so hooks must not change while blocks are alive.
    if (g_Free != nullptr)
        g_Free(ptr, kSampleMemory, "sample");
    else
        std::free(ptr);
}
} // namespace skit
