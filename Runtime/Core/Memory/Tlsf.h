#pragma once

#include <cstddef>
#include <cstdint>

// A two-level segregated-fit pool: the control structure sits at the start of
// the pool memory and the rest is handed out with good-fit O(1) searches.
// Blocks carry an 8-byte size word; free neighbours merge on free. Not
// thread-safe: the owner locks around it.
class Tlsf
{
public:
    static constexpr int kSecondLevelLog2 = 5;
    static constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
    static constexpr int kAlignLog2 = 3;
    static constexpr size_t kAlignSize = size_t(1) << kAlignLog2;
    static constexpr int kFirstLevelMax = 32;
    static constexpr int kFirstLevelShift = kSecondLevelLog2 + kAlignLog2;
    static constexpr int kFirstLevelCount = kFirstLevelMax - kFirstLevelShift + 1;
    static constexpr size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
    static constexpr size_t kBlockSizeMax = size_t(1) << kFirstLevelMax;
    static constexpr size_t kBlockOverhead = 8;
    static constexpr size_t kBlockSizeMin = 24;
    static constexpr size_t kControlSize = 6536;
    static constexpr size_t kPoolOverhead = 2 * kBlockOverhead;
    static constexpr size_t kMinimumPoolSize = kControlSize + kPoolOverhead + kBlockSizeMin;

    // A block: the previous block's last word (valid only while that block
    // is free), the size word with the two flag bits, and the free-list
    // links, which overlap the user data of a used block.
    struct Block
    {
        Block* prevPhysical;
        size_t size;
        Block* nextFree;
        Block* prevFree;
    };
    using Walker = void (*)(void* p, size_t size, bool used, void* user);

    // Builds a pool in the given memory; null (printed) when the size is out
    // of range.
    static Tlsf* Create(void* memory, size_t bytes);

    void* Allocate(size_t size);
    void* AllocateAligned(size_t alignment, size_t size);
    // Grows into a free next block or trims in place; else moves within the
    // pool to a block of the given alignment. Null leaves the block as it was.
    void* Reallocate(void* p, size_t size, size_t alignment);
    void Free(void* p);
    static size_t BlockSize(const void* p);

    // True when the free lists and bitmaps agree with the blocks they list.
    bool Check() const;
    void WalkPool(Walker walker, void* user) const;

private:
    Tlsf();
    void AddPool(void* memory, size_t bytes);
    Block* LocateFree(size_t size);
    void* PrepareUsed(Block* block, size_t size);
    void RemoveFree(Block* block, int fl, int sl);
    void InsertFree(Block* block, int fl, int sl);
    void Remove(Block* block);
    void Insert(Block* block);
    Block* MergePrevious(Block* block);
    Block* MergeNext(Block* block);
    void TrimFree(Block* block, size_t size);
    void TrimUsed(Block* block, size_t size);
    Block* TrimFreeLeading(Block* block, size_t size);
    Block* Null() { return &m_Null; }
    const Block* Null() const { return &m_Null; }

    Block m_Null;
    uint32_t m_FirstLevelBitmap;
    uint32_t m_SecondLevelBitmap[kFirstLevelCount];
    Block* m_Blocks[kFirstLevelCount][kSecondLevelCount];
};
