#pragma once

#include "Runtime/Files/Archive/ArchiveSource.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystemEntry.h"

// An archive file opened through the engine file system, so that any
// handler's paths (local files, memory files, mounted archives) can hold an
// archive. The entry is locked exclusively while the source is open (the
// lock is advisory and its refusal is not an error). One thread at a time.
class ArchiveFileAccessorSource : public ArchiveSource
{
public:
    ArchiveFileAccessorSource() = default;
    ~ArchiveFileAccessorSource() override;
    ArchiveFileAccessorSource(const ArchiveFileAccessorSource&) = delete;
    ArchiveFileAccessorSource& operator=(const ArchiveFileAccessorSource&) = delete;

    bool Open(const char* path);
    void Close();

    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count) override;
    bool GetFinalSize(uint64_t& size) override;

private:
    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
    bool m_Open = false;
    bool m_Locked = false;
};
