#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <cstddef>

// The kit's memory hooks: sample data and mixing buffers are allocated
// through the hooks given to Memory_Initialize, else with malloc. Set the
// hooks before the first System is created; they are process-wide.
namespace skit
{
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                              FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                              FMOD_MEMORY_TYPE memtypeflags);

// Sample memory of the kit (type 4), 16-byte aligned when the hooks align.
void* AllocSampleMemory(size_t bytes);
void FreeSampleMemory(void* ptr);
} // namespace skit
