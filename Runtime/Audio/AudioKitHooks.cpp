/*
 * Connects the sound kit to the engine's allocator and file accessors. The install functions
 * register the hooks, which the kit then calls itself. A file handle is a FileAccessor that
 * FileOpen allocates, FileRead and FileSeek use, and FileClose deletes.
 */
#include "Runtime/Audio/AudioKitHooks.h"

#include "Platform/SoundKitLinux/Memory.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileTypes.h"

#include <cstdint>
#include <new>

using namespace skit;

namespace AudioKitHooks
{
namespace
{
void* Allocate(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    // A refusal answers null: the kit reports FMOD_ERR_MEMORY rather than the process stopping.
    return AllocateMemory(size, kDefaultMemoryAlignment, MemoryLabelForKitType(type),
                          kAllocateOptionFailureAllowed, "", __LINE__);
}

void* Reallocate(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return ReallocateWithLabel(ptr, size, kDefaultMemoryAlignment, MemoryLabelForKitType(type),
                               kAllocateOptionFailureAllowed, "", __LINE__);
}

void Free(void* ptr, FMOD_MEMORY_TYPE type, const char*)
{
    if (ptr != nullptr)
        FreeWithLabel(ptr, MemoryLabelForKitType(type));
}
} // namespace

int32_t MemoryLabelForKitType(FMOD_MEMORY_TYPE type)
{
    // The low 16 bits choose the label and higher bits are ignored: 0x10004 is treated as 4. A
    // combination such as 6 matches no case and gets the general label.
    switch (type & 0xFFFFu)
    {
    case 1:
    case 2:
        return kMemFMODStream;
    case 4:
        return kMemFMODSample;
    case 8:
        return kMemFMODExtraDSP;
    default:
        return kMemFMOD;
    }
}

FMOD_RESULT InstallMemoryHooks()
{
    return Memory_Initialize(nullptr, 0, Allocate, Reallocate, Free, FMOD_MEMORY_ALL);
}

FMOD_RESULT InstallFileHooks(System* system)
{
    return system->setFileSystem(FileOpen, FileClose, FileRead, FileSeek, -1);
}

FMOD_RESULT FileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    if (name == nullptr || filesize == nullptr || handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    auto* accessor = new (std::nothrow) FileAccessor();
    if (accessor == nullptr)
        return FMOD_ERR_MEMORY;
    String path = ToAbsolutePath(name);
    if (accessor->OpenPath(path.c_str(), kFileRead, 0))
    {
        // The kit counts file bytes in 32 bits: a larger file is refused, not read short.
        uint64_t length = accessor->GetFileLength();
        if (length <= UINT32_MAX)
        {
            *filesize = static_cast<unsigned int>(length);
            *handle = accessor;
            if (userdata != nullptr)
                *userdata = nullptr;
            return FMOD_OK;
        }
    }
    // Reached both when the file does not open and when it is too long. The caller's handle and
    // size are left unwritten in either case.
    accessor->Close();
    delete accessor;
    return FMOD_ERR_FILE_NOTFOUND;
}

FMOD_RESULT FileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_FILE_BAD;
    auto* accessor = static_cast<FileAccessor*>(handle);
    // The accessor is deleted even if closing failed, so the handle is dead after either answer.
    bool closed = accessor->Close();
    delete accessor;
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT FileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    uint64_t count = 0;
    bool read = static_cast<FileAccessor*>(handle)->Read(sizebytes, buffer, &count);
    // Stored before the result is checked, so the kit learns the count on a failed or short read
    // too.
    if (bytesread != nullptr)
        *bytesread = static_cast<unsigned int>(count);
    if (!read)
        return FMOD_ERR_FILE_BAD;
    // A short read is the end of the file: asking for 4096 bytes with 1000 left reports 1000 and
    // answers FMOD_ERR_FILE_EOF. Asking for 0 bytes answers FMOD_OK.
    return count < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT FileSeek(void* handle, unsigned int pos, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    // The position is absolute from the start of the file. Its 32 bits suffice because FileOpen
    // refuses longer files.
    return static_cast<FileAccessor*>(handle)->Seek(pos, kSeekBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}
} // namespace AudioKitHooks
