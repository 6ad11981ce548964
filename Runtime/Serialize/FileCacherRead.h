#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Transfer/CacheReaderBase.h"

// Reads a file in blocks through the asynchronous read manager, with two
// block buffers: while one block is parsed the next one is read ahead into
// the other. A file that is about to be read completely can instead be read
// whole (ReadWholeFile): its pieces are all requested at once, so the read
// thread stays ahead of the parse, and blocks are then served from memory
// with no round trip to the read thread. The read manager must be running
// while this exists. A block the file cannot supply comes back empty, which
// the cached reader reports.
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

    // False (blocks are still read one by one) when the memory cannot be had. Idempotent.
    bool ReadWholeFile();
    // Back to block reads; frees the file's memory.
    void ReleaseWholeFile();
    bool IsReadWhole() const { return m_Whole.data != nullptr; }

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
    // Waits for the pieces that hold [position, position + size); false when one of them failed.
    bool WaitForWholeRange(uint64_t position, uint64_t size);

    // The file in memory, read in pieces of a whole number of blocks.
    struct WholeFile
    {
        uint8_t* data = nullptr;
        uint64_t pieceSize = 0;
        size_t pieceCount = 0;
        AsyncReadCommand* pieces = nullptr;
        uint64_t readyEnd = 0; // the bytes before it are known read
    };

    uint64_t m_BlockSize;
    uint64_t m_FileSize = 0;
    String m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_DirectCommand;
    WholeFile m_Whole; // data null while reading by blocks
};
