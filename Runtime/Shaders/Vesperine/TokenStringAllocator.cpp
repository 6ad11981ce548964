/*
 * Copies text into zero-terminated strings, from a shared block or the heap, and frees them all in
 * the destructor.
 */
#include "Runtime/Shaders/Vesperine/TokenStringAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

namespace Vesperine
{
TokenStringAllocator::TokenStringAllocator()
    : m_Block(static_cast<char*>(ORVEL_MALLOC(kMemShader, kBlockSize)))
{
}

TokenStringAllocator::~TokenStringAllocator()
{
    for (char* block : m_HeapBlocks)
        ORVEL_FREE(kMemShader, block);
    if (m_Block != nullptr)
        ORVEL_FREE(kMemShader, m_Block);
}

const char* TokenStringAllocator::Copy(const char* text, size_t length)
{
    char* target;
    // Strictly less keeps a byte for the terminator: with 10 bytes left, 9 characters fit and 10
    // go to the heap. Without the block, copies go to the heap.
    if (m_Block != nullptr && length < kBlockSize - m_Used)
    {
        target = m_Block + m_Used;
        m_Used += length + 1;
    }
    else
    {
        target = static_cast<char*>(ORVEL_MALLOC(kMemShader, length + 1));
        if (target == nullptr)
            return nullptr;
        m_HeapBlocks.push_back(target);
    }
    if (length != 0)
        std::memcpy(target, text, length);
    target[length] = 0;
    return target;
}
} // namespace Vesperine
