#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The set of live block addresses of one allocator, over the whole 48-bit
// user address space: a bitmap of 16-byte granules in three levels whose
// lower levels are created on first use. Insert, Erase and Contains are
// lock-free and may run on any thread; nodes live until the map is destroyed.
class LiveBlockMap
{
public:
    LiveBlockMap() = default;
    ~LiveBlockMap();
    LiveBlockMap(const LiveBlockMap&) = delete;
    LiveBlockMap& operator=(const LiveBlockMap&) = delete;

    // False when the address cannot be recorded (not 16-aligned, above 48
    // bits, or no memory for a node); the block is then not owned.
    bool Insert(const void* p);
    void Erase(const void* p);
    bool Contains(const void* p) const;
    // Bytes taken by the lower levels.
    uint64_t GetNodeBytes() const { return m_NodeBytes.load(std::memory_order_relaxed); }

private:
    static constexpr int kLeafBits = 17;   // address bits 4-20
    static constexpr int kMiddleBits = 13; // address bits 21-33
    static constexpr int kRootBits = 14;   // address bits 34-47
    struct Leaf
    {
        std::atomic<uint64_t> words[(size_t(1) << kLeafBits) / 64];
    };
    struct Middle
    {
        std::atomic<Leaf*> leaves[size_t(1) << kMiddleBits];
    };

    std::atomic<uint64_t>* FindWord(uintptr_t address, bool create);

    std::atomic<Middle*> m_Root[size_t(1) << kRootBits] = {};
    std::atomic<uint64_t> m_NodeBytes{0};
};
