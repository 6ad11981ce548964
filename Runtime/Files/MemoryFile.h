#pragma once

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/IFile.h"

#include <cstdint>

class MemoryFileData;

// An open view onto in-memory contents, holding one reference to them: the
// contents outlive a deleted or moved node while the view is open. Mode 0
// reads only; modes 1 and 3 write only; mode 2 does both. Used by one thread
// at a time.
class MemoryFile : public IFile
{
public:
    // Without data, makes empty block-list contents of its own (label).
    MemoryFile(int32_t label, MemoryFileData* data, int32_t mode);
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool IsValid() override;
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount) override;
    bool Read(uint64_t size, void* buffer, uint64_t* outCount) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* outCount) override;
    // Origin 3 counts back from the end; a target past the end is refused.
    bool Seek(int64_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    bool SetFileLength(uint64_t length) override;
    uint64_t GetFileLength() override;

    MemoryFileData* GetData() const { return m_Data; }

private:
    MemoryFileData* m_Data;
    int32_t m_Mode;
    int32_t m_Label;
    uint64_t m_Position = 0;
};

// An entry without path or handler that reads (and, in a writing mode,
// writes) the caller's memory as a file. Without ownership the file cannot
// grow past `size`; with it, closing the entry frees the memory with the label.
FileSystemEntry CreateMemoryFileEntry(int32_t label, int32_t mode, void* memory, uint64_t size,
                                      bool takeOwnership);
