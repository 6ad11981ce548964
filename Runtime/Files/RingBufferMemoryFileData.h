#pragma once

#include "Runtime/Files/MemoryFileData.h"

#include <cstdint>

// Contents streamed from one writer thread to one reader thread. Writes
// always append; the reader frees what it has consumed with ReleaseBefore,
// and released blocks are reused. With flow control on, a writer more than
// 7 blocks ahead of the reader waits until the reader releases a block,
// flow control is switched off, or the contents are destroyed (a waiting
// writer is let go and the destructor waits for it to leave).
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(int32_t label, uint64_t blockSize);
    ~RingBufferMemoryFileData() override;

    // No contiguous view: false.
    bool LockData(void*& outPointer) override;
    void UnlockData(void* pointer) override;
    // Nothing before the released offset or past what was written.
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) override;
    // Appends at the current end whatever the position; returns the count.
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetSize(uint64_t size) override;
    // Stream offset of the end of the written data.
    uint64_t GetSize() override;

    void SetFlowControl(bool enabled);
    // Frees the blocks that end before the offset; a block ending exactly at
    // it is kept.
    void ReleaseBefore(uint64_t offset);

    // Stream offset of the first byte still held.
    uint64_t GetBaseOffset();

private:
    struct WakeUp;

    uint8_t* GetWritePointer(uint64_t offset, uint64_t* inOutLength);

    int32_t m_Label;
    uint64_t m_BaseOffset = 0;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_Written = 0;
    uint64_t m_BlockSize;
    Mutex m_Lock;
    bool m_Closing = false;
    bool m_FlowControlOff = true;
    WakeUp* m_WakeUp;
};
