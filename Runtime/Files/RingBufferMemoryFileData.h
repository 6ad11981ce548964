#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Files/MemoryFileData.h"

#include <atomic>

// Contents streamed from one writer thread to one reader thread through a
// ring of fixed-size blocks. Writes append; the reader releases what it has
// used with ReleaseBefore, and released blocks are reused. With flow control
// on, a writer more than 7 blocks ahead waits until the reader releases a
// block or flow control is switched off.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(int32_t label, uint64_t blockSize);
    ~RingBufferMemoryFileData() override;

    bool LockData(void*& data) override;
    void UnlockData(void* data) override;
    // Nothing before the released part or beyond what was written.
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) override;
    // Appends at the end, whatever the position.
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetSize(uint64_t size) override;
    // Stream offset of the end of what was written.
    uint64_t GetSize() override;

    // Drops whole blocks that end before the offset.
    void ReleaseBefore(uint64_t offset);
    void SetFlowControl(bool enabled);

private:
    uint8_t* GetWritePointer(uint64_t offset, uint64_t& length);

    int32_t m_Label;
    uint64_t m_BaseOffset = 0;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_Written = 0;
    uint64_t m_BlockSize;
    Mutex m_Lock;
    std::atomic<bool> m_Closing{false};
    std::atomic<bool> m_FlowControlOff{true};
    Semaphore m_WakeUp;
};
