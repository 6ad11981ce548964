#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"

#include <cstddef>
#include <cstdint>

// A bump allocator over a chain of blocks of the engine's memory (label
// "Animation", 16-byte aligned): an animation clip builds its muscle clip and
// every array inside it here and frees them all at once. A block is a 24-byte
// header followed by its data from the next 16-byte boundary, so a block of
// capacity C takes C + 39 bytes. The first request opens a block of the
// block size (4096 bytes); a request that does not fit the last block opens
// one of max(block size, size + alignment - 1). Deallocate does nothing;
// Release and destruction free every block. Allocate answers null only when
// a block cannot be made (or its size overflows). One owner, one thread.
namespace trovant::memory
{

class ChainedAllocator final : public Allocator
{
public:
    static constexpr size_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(size_t blockSize = kDefaultBlockSize) : m_BlockSize(blockSize) {}
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;
    ~ChainedAllocator() { Release(); }

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

    // Opens a block for a build whose size is known: the first block of the chain gets capacity exactly
    // size, a later one max(block size, size); the current position moves to its start. Nothing for 0;
    // false when the block cannot be made.
    bool ReserveBlock(size_t size);
    // Frees every block; the chain is empty afterwards.
    void Release();

    size_t GetBlockCount() const;
    // The capacity of the last block, 0 for an empty chain.
    size_t GetLastBlockCapacity() const;
    // Whether pointer lies in the data of one of the blocks.
    bool Owns(const void* pointer) const;

private:
    struct Block
    {
        Block* next;
        uint8_t* begin;
        size_t capacity;
    };
    static_assert(sizeof(Block) == 24, "the block header is 24 bytes");

    Block* AppendBlock(size_t capacity);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    uint8_t* m_Current = nullptr;
    size_t m_BlockSize;
};

} // namespace trovant::memory
