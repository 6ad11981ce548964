#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <cstdint>

// The contents of an in-memory file, shared by reference between the memory
// file system's node and every open MemoryFile over it. Each contents object
// has its own recursive lock, so any thread may read or write through it.
// Reads never return bytes past the size; bytes never written read as zeros.
// No contents grow past 1 TiB: writes and sizes beyond it are refused.
class MemoryFileData : public ThreadSharedObject
{
public:
    // One contiguous pointer to the whole contents, valid until UnlockData;
    // the contents stay locked in between (other threads' reads and writes
    // wait). False when the kind cannot give one.
    virtual bool LockData(void*& outPointer) = 0;
    virtual void UnlockData(void* pointer) = 0;
    virtual uint64_t Read(uint64_t position, uint64_t size, void* buffer) = 0;
    virtual uint64_t Write(uint64_t position, uint64_t size, const void* buffer) = 0;
    virtual void SetSize(uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
};

// One contiguous block. Over caller memory that it does not own it never
// grows: writes are cut at the memory's size. Owned memory (its own, or the
// caller's handed over) is freed with the label.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With memory and size: a file of that size over the memory. Without
    // memory: an empty file with room for size bytes.
    SingleBlockMemoryFileData(int32_t label, void* memory, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockData(void*& outPointer) override;
    void UnlockData(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) override;
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;

private:
    bool Grow(uint64_t capacity);

    int32_t m_Label;
    uint8_t* m_Bytes = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
    Mutex m_Lock;
};

// A list of fixed-size blocks, allocated only where written: sparse files
// stay small and growth never copies existing bytes.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(int32_t label, uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    // A single written block is handed out as it is; anything else as a
    // fresh copy that UnlockData frees.
    bool LockData(void*& outPointer) override;
    void UnlockData(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t size, void* buffer) override;
    // Stops early (returning the count written) when memory runs out.
    uint64_t Write(uint64_t position, uint64_t size, const void* buffer) override;
    void SetSize(uint64_t size) override;
    uint64_t GetSize() override;

    // Blocks allocated so far (never-written blocks are not counted).
    size_t GetAllocatedBlockCount();

private:
    bool ResizeBlockList(size_t count);

    int32_t m_Label;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size = 0;
    Mutex m_Lock;
};
