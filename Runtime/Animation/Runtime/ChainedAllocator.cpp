/*
 * Serves requests by moving one position forward through the last block of a linked chain.
 * AppendBlock makes every block, called by Allocate when space runs out or by ReserveBlock ahead
 * of a build. The unused tail of the block before it is then never handed out.
 */
#include "Runtime/Animation/Runtime/ChainedAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdint>

namespace trovant::memory
{

namespace
{
constexpr size_t kHeaderBytes = 24;
constexpr size_t kBlockOverhead = kHeaderBytes + 15; // the header and the worst padding to 16 bytes
} // namespace

ChainedAllocator::Block* ChainedAllocator::AppendBlock(size_t capacity)
{
    // Without this check the sum below could wrap and give a block smaller than its recorded
    // capacity.
    if (capacity > SIZE_MAX - kBlockOverhead)
        return nullptr;
    void* memory = AllocateMemory(capacity + kBlockOverhead, 16, kMemAnimation, kAllocateOptionFailureAllowed,
                                  __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    // Memory at 0x1000 gives 0x1027, masked to 0x1020: data starts 32 bytes in, past the header.
    const uintptr_t data = (reinterpret_cast<uintptr_t>(memory) + kHeaderBytes + 15) & ~uintptr_t(15);
    block->next = nullptr;
    block->begin = reinterpret_cast<uint8_t*>(data);
    block->capacity = capacity;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    m_Current = block->begin;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || size > SIZE_MAX - alignment)
        return nullptr;
    // Makes m_Last valid for the arithmetic below; a first request too big for this block goes on
    // to open a second.
    if (m_First == nullptr && AppendBlock(m_BlockSize) == nullptr)
        return nullptr;
    // Counts the worst padding even when the position is already aligned: 16 bytes at alignment 16
    // need 31 left.
    const size_t need = size + alignment - 1;
    const size_t left = size_t(m_Last->begin + m_Last->capacity - m_Current);
    if (need > left && AppendBlock(std::max(m_BlockSize, need)) == nullptr)
        return nullptr;
    const uintptr_t at = (reinterpret_cast<uintptr_t>(m_Current) + alignment - 1) & ~uintptr_t(alignment - 1);
    m_Current = reinterpret_cast<uint8_t*>(at) + size;
    return reinterpret_cast<void*>(at);
}

bool ChainedAllocator::ReserveBlock(size_t size)
{
    if (size == 0)
        return true;
    return AppendBlock(m_First == nullptr ? size : std::max(m_BlockSize, size)) != nullptr;
}

void ChainedAllocator::Release()
{
    for (Block* block = m_First; block != nullptr;)
    {
        // Read before the free, because the header lies inside the memory being released.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_Current = nullptr;
}

size_t ChainedAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}

size_t ChainedAllocator::GetLastBlockCapacity() const
{
    return m_Last == nullptr ? 0 : m_Last->capacity;
}

bool ChainedAllocator::Owns(const void* pointer) const
{
    const auto* p = static_cast<const uint8_t*>(pointer);
    // Tests the full capacity, so bytes not yet handed out count too.
    for (const Block* block = m_First; block != nullptr; block = block->next)
        if (p >= block->begin && p < block->begin + block->capacity)
            return true;
    return false;
}

} // namespace trovant::memory
