#pragma once

#include <cstddef>
#include <vector>

namespace Vesperine
{
// Holds the strings the scanner hands to the parser for one parse: copies go
// into one 32 KB block while it has room, and further ones into heap blocks
// of their own (program code alone exceeds the block). Everything is freed
// together when the allocator goes.
class TokenStringAllocator
{
public:
    static constexpr size_t kBlockSize = 32 * 1024;

    TokenStringAllocator();
    ~TokenStringAllocator();
    TokenStringAllocator(const TokenStringAllocator&) = delete;
    TokenStringAllocator& operator=(const TokenStringAllocator&) = delete;

    // A zero-terminated copy of length bytes, valid until the allocator goes;
    // null when memory ran out.
    const char* Copy(const char* text, size_t length);
    size_t GetHeapBlockCount() const { return m_HeapBlocks.size(); }

private:
    char* m_Block;
    size_t m_Used = 0;
    std::vector<char*> m_HeapBlocks;
};
} // namespace Vesperine
