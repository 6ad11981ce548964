#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <cstdint>

// The engine's memory and file services as the sound-system kit's hooks.
// Memory comes from the engine's allocator, 16-byte aligned, labelled by the
// kit's memory type ("FMODStream", "FMODSample", "FMODExtraDSP", else "FMOD").
// Files are opened for reading through the engine's file accessors (so
// archives and memory files resolve as everywhere else), their names made
// absolute. Both may be called from the kit's own threads.
namespace AudioKitHooks
{
// Memory_Initialize with the memory hooks; call before the first system exists.
skit::FMOD_RESULT InstallMemoryHooks();
// setFileSystem with the file hooks; call before the system's init.
skit::FMOD_RESULT InstallFileHooks(skit::System* system);

int32_t MemoryLabelForKitType(skit::FMOD_MEMORY_TYPE type);

skit::FMOD_RESULT FileOpen(const char* name, int unicode, unsigned int* filesize, void** handle,
                           void** userdata);
skit::FMOD_RESULT FileClose(void* handle, void* userdata);
skit::FMOD_RESULT FileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread,
                           void* userdata);
skit::FMOD_RESULT FileSeek(void* handle, unsigned int pos, void* userdata);
} // namespace AudioKitHooks
