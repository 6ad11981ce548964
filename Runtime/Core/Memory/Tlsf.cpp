/*
 * Keeps the pool's free blocks in lists by size class, with two levels of bitmaps that lead to a
 * list whose blocks are large enough. A request is rounded by AdjustRequest, LocateFree unlinks a
 * block, and PrepareUsed cuts off the surplus and marks it used. Free merges a block with its free
 * neighbours before listing it, so two free blocks are never adjacent between calls. A block's
 * list follows from its size, so it must be unlinked before its size changes.
 */
#include "Runtime/Core/Memory/Tlsf.h"

#include "Runtime/Core/Logging/LogString.h"

#include <algorithm>
#include <cstring>
#include <new>

// The first block is placed by this constant: 32 bytes for m_Null, 104 for the bitmaps and 25 * 32
// * 8 = 6400 for the list heads.
static_assert(sizeof(Tlsf) == Tlsf::kControlSize, "the control structure keeps its published size");

namespace
{
using Block = Tlsf::Block;

// Block sizes are multiples of 8, which leaves the low bits for flags: a free block of 40 bytes
// after a used one stores 41.
constexpr size_t kFreeBit = 1;
constexpr size_t kPrevFreeBit = 2;
constexpr size_t kStartOffset = 16; // offset of the user data in a block

int FindLastSet(size_t v)
{
    return v ? 63 - __builtin_clzll(v) : -1;
}
int FindFirstSet(uint32_t v)
{
    return v ? __builtin_ctz(v) : -1;
}

size_t SizeOf(const Block* b)
{
    return b->size & ~(kFreeBit | kPrevFreeBit);
}
void SetSize(Block* b, size_t size)
{
    b->size = size | (b->size & (kFreeBit | kPrevFreeBit));
}
bool IsLast(const Block* b)
{
    return SizeOf(b) == 0;
}
bool IsFree(const Block* b)
{
    return (b->size & kFreeBit) != 0;
}
void SetFree(Block* b)
{
    b->size |= kFreeBit;
}
void SetUsed(Block* b)
{
    b->size &= ~kFreeBit;
}
bool IsPrevFree(const Block* b)
{
    return (b->size & kPrevFreeBit) != 0;
}
void SetPrevFree(Block* b)
{
    b->size |= kPrevFreeBit;
}
void SetPrevUsed(Block* b)
{
    b->size &= ~kPrevFreeBit;
}

Block* FromPointer(const void* p)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) - kStartOffset);
}
void* ToPointer(Block* b)
{
    return reinterpret_cast<char*>(b) + kStartOffset;
}
Block* OffsetToBlock(const void* p, ptrdiff_t offset)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(p)) + offset);
}
// The next block overlaps the last 8 bytes of this one's data: with b at 0x1000 and size 24, the
// data ends at 0x1028 and the next block starts at 0x1020.
Block* Next(const Block* b)
{
    return OffsetToBlock(ToPointer(const_cast<Block*>(b)), ptrdiff_t(SizeOf(b) - Tlsf::kBlockOverhead));
}
// Writes into the last data word of b, so b must be free or have just absorbed a free block there.
Block* LinkNext(Block* b)
{
    Block* next = Next(b);
    next->prevPhysical = b;
    return next;
}
void MarkFree(Block* b)
{
    SetPrevFree(LinkNext(b));
    SetFree(b);
}
void MarkUsed(Block* b)
{
    SetPrevUsed(Next(b));
    SetUsed(b);
}

size_t AlignUp(size_t v, size_t alignment)
{
    return (v + alignment - 1) & ~(alignment - 1);
}
char* AlignPointer(char* p, size_t alignment)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(p), alignment));
}

// The request size as blocks hold it: aligned, at least the minimum; 0 when
// the request cannot be served.
size_t AdjustRequest(size_t size, size_t alignment)
{
    if (size == 0 || size >= Tlsf::kBlockSizeMax)
        return 0;
    // With alignment 8, 25 becomes 32, and 1 is raised to the minimum of 24.
    size_t aligned = AlignUp(size, alignment);
    return aligned < Tlsf::kBlockSizeMax ? std::max(aligned, Tlsf::kBlockSizeMin) : 0;
}

// From 256 up, each power of two is cut into 32 ranges. For 1000 the top bit is 9, so sl = (1000
// >> 4) ^ 32 = 30 and fl = 9 - 7 = 2, the list for 992 to 1007.
void MappingInsert(size_t size, int* fl, int* sl)
{
    if (size < Tlsf::kSmallBlockSize)
    {
        *fl = 0;
        *sl = int(size / (Tlsf::kSmallBlockSize / Tlsf::kSecondLevelCount));
        return;
    }
    int f = FindLastSet(size);
    *sl = int((size >> (f - Tlsf::kSecondLevelLog2)) ^ (size_t(1) << Tlsf::kSecondLevelLog2));
    *fl = f - (Tlsf::kFirstLevelShift - 1);
}

// Rounds up to the next list so that any block found there fits.
void MappingSearch(size_t size, int* fl, int* sl)
{
    // 1000 becomes 1015 and maps to the list that starts at 1008, because the list of 1000 itself
    // may hold a block of 992. Below 256 a list holds a single size.
    if (size >= Tlsf::kSmallBlockSize)
        size += (size_t(1) << (FindLastSet(size) - Tlsf::kSecondLevelLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// The remainder pays 8 bytes for its size word and must keep 24: a request for 32 splits a block
// of 64 into 32 and 24, but takes a block of 56 whole.
bool CanSplit(const Block* b, size_t size)
{
    return SizeOf(b) >= sizeof(Block) + size;
}

// The remainder's size word lies in old user data, so its previous-free bit may hold anything
// here; the callers must set or clear it.
Block* Split(Block* b, size_t size)
{
    Block* remaining = OffsetToBlock(ToPointer(b), ptrdiff_t(size - Tlsf::kBlockOverhead));
    size_t remainingSize = SizeOf(b) - (size + Tlsf::kBlockOverhead);
    SetSize(remaining, remainingSize);
    SetSize(b, size);
    MarkFree(remaining);
    return remaining;
}

Block* Absorb(Block* previous, Block* b)
{
    previous->size += SizeOf(b) + Tlsf::kBlockOverhead;
    LinkNext(previous);
    return previous;
}
} // namespace

Tlsf::Tlsf()
{
    // The end marker of the lists links to itself, so linking and unlinking can write through a
    // neighbour without a null test.
    m_Null = Block{nullptr, 0, Null(), Null()};
    m_FirstLevelBitmap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        m_SecondLevelBitmap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            m_Blocks[i][j] = Null();
    }
}

Tlsf* Tlsf::Create(void* memory, size_t bytes)
{
    size_t rounded = bytes & ~(kAlignSize - 1);
    if (rounded < kMinimumPoolSize || rounded > kMinimumPoolSize + (kBlockSizeMax - kBlockSizeMin))
    {
        ConsolePrintf("tlsf_create: Pool size must be at least %d bytes.\n", int(kMinimumPoolSize));
        return nullptr;
    }
    Tlsf* tlsf = new (memory) Tlsf();
    tlsf->AddPool(static_cast<char*>(memory) + kControlSize, bytes - kControlSize);
    return tlsf;
}

void Tlsf::AddPool(void* memory, size_t bytes)
{
    size_t poolBytes = (bytes - kPoolOverhead) & ~(kAlignSize - 1);
    // The block starts 8 bytes before the pool, so its prevPhysical overlaps the last list head.
    // Clearing the previous-free flag below keeps MergePrevious from reading it.
    Block* block = OffsetToBlock(memory, -ptrdiff_t(kBlockOverhead));
    block->size = 0;
    SetSize(block, poolBytes);
    SetFree(block);
    SetPrevUsed(block);
    Insert(block);
    // A used block of size 0 ends the pool; MergeNext never absorbs it and WalkPool stops at it.
    Block* sentinel = LinkNext(block);
    sentinel->size = 0;
    SetUsed(sentinel);
    SetPrevFree(sentinel);
}

void Tlsf::RemoveFree(Block* block, int fl, int sl)
{
    Block* previous = block->prevFree;
    Block* next = block->nextFree;
    next->prevFree = previous;
    previous->nextFree = next;
    if (m_Blocks[fl][sl] != block)
        return;
    m_Blocks[fl][sl] = next;
    if (next != Null())
        return;
    m_SecondLevelBitmap[fl] &= ~(1u << sl);
    if (m_SecondLevelBitmap[fl] == 0)
        m_FirstLevelBitmap &= ~(1u << fl);
}

void Tlsf::InsertFree(Block* block, int fl, int sl)
{
    Block* current = m_Blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = Null();
    current->prevFree = block;
    m_Blocks[fl][sl] = block;
    m_FirstLevelBitmap |= 1u << fl;
    m_SecondLevelBitmap[fl] |= 1u << sl;
}

void Tlsf::Remove(Block* block)
{
    int fl, sl;
    MappingInsert(SizeOf(block), &fl, &sl);
    RemoveFree(block, fl, sl);
}

void Tlsf::Insert(Block* block)
{
    int fl, sl;
    MappingInsert(SizeOf(block), &fl, &sl);
    InsertFree(block, fl, sl);
}

Tlsf::Block* Tlsf::MergePrevious(Block* block)
{
    // Without this test prevPhysical could be user data of a used block.
    if (!IsPrevFree(block))
        return block;
    Block* previous = block->prevPhysical;
    Remove(previous);
    return Absorb(previous, block);
}

Tlsf::Block* Tlsf::MergeNext(Block* block)
{
    Block* next = Next(block);
    if (!IsFree(next))
        return block;
    Remove(next);
    return Absorb(block, next);
}

void Tlsf::TrimFree(Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    LinkNext(block);
    SetPrevFree(remaining);
    Insert(remaining);
}

void Tlsf::TrimUsed(Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return;
    Block* remaining = Split(block, size);
    // The block stays in use, so it is not linked from the remainder, which would overwrite its
    // last data word. The remainder may border a free block and is merged before it is listed.
    SetPrevUsed(remaining);
    remaining = MergeNext(remaining);
    Insert(remaining);
}

Tlsf::Block* Tlsf::TrimFreeLeading(Block* block, size_t size)
{
    if (!CanSplit(block, size))
        return block;
    // The leading block gets 8 bytes less, so that the remainder's data starts exactly size bytes
    // further on: a gap of 48 leaves a leading block of 40.
    Block* remaining = Split(block, size - kBlockOverhead);
    SetPrevFree(remaining);
    LinkNext(block);
    Insert(block);
    return remaining;
}

Tlsf::Block* Tlsf::LocateFree(size_t size)
{
    if (size == 0)
        return nullptr;
    int fl, sl;
    MappingSearch(size, &fl, &sl);
    // Rounding up a size just below 4 GB can carry past the last level.
    if (fl >= kFirstLevelCount)
        return nullptr;
    // Keeps the lists from sl up. If none has a block, the lowest list of a higher level will do,
    // since its blocks are all larger.
    uint32_t slMap = m_SecondLevelBitmap[fl] & (~0u << sl);
    if (slMap == 0)
    {
        uint32_t flMap = fl + 1 < 32 ? m_FirstLevelBitmap & (~0u << (fl + 1)) : 0;
        if (flMap == 0)
            return nullptr;
        fl = FindFirstSet(flMap);
        slMap = m_SecondLevelBitmap[fl];
    }
    sl = FindFirstSet(slMap);
    Block* block = m_Blocks[fl][sl];
    RemoveFree(block, fl, sl);
    return block;
}

void* Tlsf::PrepareUsed(Block* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // Trimming comes first because MarkUsed clears the previous-free flag of the block that then
    // follows. In the other order the remainder would keep the flag and, once freed, merge into a
    // used block.
    TrimFree(block, size);
    MarkUsed(block);
    return ToPointer(block);
}

void* Tlsf::Allocate(size_t size)
{
    size_t adjusted = AdjustRequest(size, kAlignSize);
    return PrepareUsed(LocateFree(adjusted), adjusted);
}

void* Tlsf::AllocateAligned(size_t alignment, size_t size)
{
    size_t adjusted = AdjustRequest(size, kAlignSize);
    const size_t gapMinimum = sizeof(Block);
    // Leaves room for the largest gap, alignment + 24, and for splitting it off.
    size_t withGap = AdjustRequest(adjusted + alignment + gapMinimum, alignment);
    size_t searched = (adjusted != 0 && alignment > kAlignSize) ? withGap : adjusted;
    if (alignment > kAlignSize && withGap == 0)
        return nullptr;
    Block* block = LocateFree(searched);
    if (block == nullptr)
        return nullptr;
    char* p = static_cast<char*>(ToPointer(block));
    char* aligned = AlignPointer(p, alignment);
    size_t gap = size_t(aligned - p);
    // A gap too small to form a block is widened: with alignment 64 and p at 0x1030 the gap to
    // 0x1040 is only 16, so aligned moves on to 0x1080 and the gap becomes 80.
    if (gap != 0 && gap < gapMinimum)
    {
        size_t offset = std::max(gapMinimum - gap, alignment);
        aligned = AlignPointer(aligned + offset, alignment);
        gap = size_t(aligned - p);
    }
    if (gap != 0)
        block = TrimFreeLeading(block, gap);
    return PrepareUsed(block, adjusted);
}

void Tlsf::Free(void* p)
{
    if (p == nullptr)
        return;
    Block* block = FromPointer(p);
    MarkFree(block);
    block = MergePrevious(block);
    block = MergeNext(block);
    Insert(block);
}

void* Tlsf::Reallocate(void* p, size_t size, size_t alignment)
{
    if (p == nullptr)
        return AllocateAligned(alignment, size);
    // For a non-null p this is the one null result after which the block is gone.
    if (size == 0)
    {
        Free(p);
        return nullptr;
    }
    Block* block = FromPointer(p);
    Block* next = Next(block);
    size_t current = SizeOf(block);
    size_t combined = current + SizeOf(next) + kBlockOverhead;
    size_t adjusted = AdjustRequest(size, kAlignSize);
    if (adjusted == 0)
        return nullptr;
    bool aligned = (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0;
    if (!aligned || (adjusted > current && (!IsFree(next) || adjusted > combined)))
    {
        void* moved = AllocateAligned(alignment, size);
        if (moved != nullptr)
        {
            memcpy(moved, p, std::min(current, size));
            Free(p);
        }
        return moved;
    }
    if (adjusted > current)
    {
        // Takes the whole free neighbour; MarkUsed then corrects the flag in the block after it,
        // and TrimUsed gives back the surplus.
        MergeNext(block);
        MarkUsed(block);
    }
    TrimUsed(block, adjusted);
    return p;
}

size_t Tlsf::BlockSize(const void* p)
{
    return SizeOf(FromPointer(p));
}

bool Tlsf::Check() const
{
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            bool flSet = (m_FirstLevelBitmap & (1u << i)) != 0;
            bool slSet = (m_SecondLevelBitmap[i] & (1u << j)) != 0;
            const Block* block = m_Blocks[i][j];
            if (!flSet && slSet)
                return false;
            if (!slSet)
            {
                if (block != Null())
                    return false;
                continue;
            }
            if (block == Null())
                return false;
            for (; block != Null(); block = block->nextFree)
            {
                int fl, sl;
                MappingInsert(SizeOf(block), &fl, &sl);
                if (!IsFree(block) || IsPrevFree(block) || IsFree(Next(block)) || !IsPrevFree(Next(block)) ||
                    SizeOf(block) < kBlockSizeMin || fl != i || sl != j)
                    return false;
            }
        }
    }
    return true;
}

void Tlsf::WalkPool(Walker walker, void* user) const
{
    const char* pool = reinterpret_cast<const char*>(this) + kControlSize;
    // The step to the next block is read after the walker returns, so the walker must not allocate
    // or free in this pool.
    for (Block* block = OffsetToBlock(pool, -ptrdiff_t(kBlockOverhead)); !IsLast(block); block = Next(block))
        walker(ToPointer(block), SizeOf(block), !IsFree(block), user);
}
