#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The 4 KB pages, anywhere in the 48-bit user address space, in which an
// allocator has placed a block header. A page stays marked once marked, so
// marking costs a load after the first block, and any address of a marked
// page may be read. Two levels: a root of 16 GB spans, each with a bitmap
// leaf whose untouched parts the system never backs. Lock-free; any thread.
class HeapPageMap
{
public:
    HeapPageMap() = default;
    ~HeapPageMap();
    HeapPageMap(const HeapPageMap&) = delete;
    HeapPageMap& operator=(const HeapPageMap&) = delete;

    // False when the page cannot be recorded (above 48 bits, or no memory).
    // Inline for the common case of a page marked before.
    bool Mark(const void* p) { return Contains(p) || MarkNew(p); }
    bool Contains(const void* p) const
    {
        uintptr_t address = reinterpret_cast<uintptr_t>(p);
        if (address >= kAddressLimit)
            return false;
        const Leaf* leaf = m_Root[address >> kSpanShift].load(std::memory_order_acquire);
        if (leaf == nullptr)
            return false;
        size_t page = (address >> kPageShift) & (kPagesPerSpan - 1);
        return (leaf->words[page / 64].load(std::memory_order_relaxed) >> (page % 64) & 1) != 0;
    }
    uint64_t GetNodeBytes() const { return m_NodeBytes.load(std::memory_order_relaxed); }

private:
    bool MarkNew(const void* p);

    static constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;
    static constexpr int kPageShift = 12;
    static constexpr int kSpanShift = 34;
    static constexpr size_t kPagesPerSpan = size_t(1) << (kSpanShift - kPageShift);
    struct Leaf
    {
        std::atomic<uint64_t> words[kPagesPerSpan / 64];
    };

    std::atomic<Leaf*> m_Root[size_t(1) << (48 - kSpanShift)] = {};
    std::atomic<uint64_t> m_NodeBytes{0};
};
