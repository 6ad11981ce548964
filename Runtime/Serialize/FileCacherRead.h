#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a file in blocks through the asynchronous read manager, with two
// block buffers: while one block is parsed the next one is read ahead into
// the other. The read manager must be running while this exists. A block the
// file cannot supply comes back empty, which the cached reader reports.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const char* path, uint64_t blockSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, uint64_t position, uint64_t size) override;
    void LockBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(int32_t block) override;
    uint64_t GetCacheBlockSize() const override { return m_BlockSize; }
    const char* GetSourceName() const override { return m_Path.c_str(); }
    uint64_t GetLength() const override { return m_FileSize; }

private:
    struct Slot
    {
        uint8_t* buffer = nullptr;
        int32_t block = -1;
        bool locked = false;
        AsyncReadCommand command;
    };

    static bool InFlight(const Slot& slot)
    {
        return slot.command.status.load() == AsyncReadCommand::kInProgress;
    }
    void StartRead(Slot& slot, int32_t block);

    uint64_t m_BlockSize;
    uint64_t m_FileSize = 0;
    String m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_DirectCommand;
};
