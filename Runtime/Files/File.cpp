/*
 * Keeps one open file as an entry and an accessor, allocated together and freed together in Close.
 * Opening closes the previous file first and a failed open ends in Close, so after each call
 * either both pointers are set or both are null. Reads and writes go through the accessor and move
 * m_Position by the counts it reports.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileAccessor.h"

#include <cstdio>

namespace
{
const int kRetryAttempts = 5;
const double kRetryPause = 0.2;
} // namespace

File::~File()
{
    Close();
}

bool File::Open(const char* path, int32_t mode, int32_t flags)
{
    FileSystemEntry entry(path);
    return OpenEntry(entry, mode, flags);
}

bool File::OpenEntry(const FileSystemEntry& entry, int32_t mode, int32_t flags)
{
    Close();
    m_Position = 0;
    m_Entry = OrvelNew<FileSystemEntry>(kMemResource, entry);
    m_Accessor = OrvelNew<FileAccessor>(kMemResource);
    if (m_Entry == nullptr || m_Accessor == nullptr)
    {
        // Frees whichever of the two was allocated.
        Close();
        return false;
    }
    int attempts = (flags & kRetryOpen) ? kRetryAttempts : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt)
    {
        if (m_Accessor->Open(*m_Entry, mode, 0))
            return true;
        // Blocks the calling thread between attempts but not after the last: five failures wait 4
        // x 0.2 = 0.8 s.
        if (attempt < attempts)
            Thread::Sleep(kRetryPause);
    }
    Close();
    return false;
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t count = 0;
    // A failed read counts as nothing, whatever the accessor reported, and leaves the position
    // alone.
    if (!m_Accessor->Read(size, buffer, &count))
        count = 0;
    m_Position += count;
    return count;
}

uint64_t File::ReadAt(uint64_t position, void* buffer, uint64_t size)
{
    if (!IsOpen())
        return 0;
    uint64_t count = 0;
    if (!m_Accessor->ReadAt(position, size, buffer, &count))
        count = 0;
    // Reading 50 bytes at 100 gives 150; a failed read still moves the position to 100.
    m_Position = position + count;
    return count;
}

bool File::Write(const void* buffer, uint64_t size)
{
    if (!IsOpen())
        return false;
    uint64_t count = 0;
    bool written = m_Accessor->Write(size, buffer, &count);
    // A partial write counts: if 60 of 100 bytes are written, the position moves by 60 and the
    // result is false.
    m_Position += count;
    return written && count == size;
}

uint64_t File::GetFileLength()
{
    return m_Entry != nullptr ? m_Entry->GetFileLength() : 0;
}

bool File::Lock(int32_t operation)
{
    return m_Entry != nullptr && m_Entry->Lock(operation);
}

bool File::Close()
{
    bool failed = false;
    if (m_Accessor != nullptr && !m_Accessor->Close())
    {
        char message[kFilePathBufferSize + 16];
        // Needs the entry's path, so this must come before the entry is deleted.
        snprintf(message, sizeof(message), "Closing file %s", m_Entry != nullptr ? m_Entry->Path() : "");
        ORVEL_LOG_ERROR(message);
        failed = true;
    }
    OrvelDelete(m_Entry, kMemResource);
    OrvelDelete(m_Accessor, kMemResource);
    m_Entry = nullptr;
    m_Accessor = nullptr;
    // Even after a failure the object is empty, so a second Close returns true.
    return !failed;
}
