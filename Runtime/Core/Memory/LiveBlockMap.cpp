/*
 * Keeps one bit per 16-byte granule and finds it by cutting the address into a root index, a
 * middle index and a granule number. FindWord does that walk for the three public methods; Insert
 * alone asks it to create what is absent, while Erase and Contains take a missing node to mean
 * that the address is not in the set. Nodes are published by compare-and-swap and stay in place
 * until the destructor, so a word pointer from FindWord stays valid as long as the map.
 */
#include "Runtime/Core/Memory/LiveBlockMap.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace
{
// Addresses at or above this are turned away before FindWord, which keeps the root index, address
// >> 34, below 2^14.
constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;

// Installs a zeroed node in an empty slot; a thread that loses the race frees
// its own node and uses the winner's.
template <typename Node> Node* InstallNode(std::atomic<Node*>& slot, std::atomic<uint64_t>& nodeBytes)
{
    Node* node = static_cast<Node*>(LowLevelAllocator::CallocChecked(1, sizeof(Node)));
    if (node == nullptr)
        return nullptr;
    Node* expected = nullptr;
    if (slot.compare_exchange_strong(expected, node, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        nodeBytes.fetch_add(sizeof(Node), std::memory_order_relaxed);
        return node;
    }
    LowLevelAllocator::Free(node);
    return expected;
}
} // namespace

// Needs the map to be idle: the loads are relaxed and the nodes go away under any thread still in
// FindWord.
LiveBlockMap::~LiveBlockMap()
{
    for (auto& rootSlot : m_Root)
    {
        Middle* middle = rootSlot.load(std::memory_order_relaxed);
        if (middle == nullptr)
            continue;
        for (auto& leaf : middle->leaves)
            LowLevelAllocator::Free(leaf.load(std::memory_order_relaxed));
        LowLevelAllocator::Free(middle);
    }
}

std::atomic<uint64_t>* LiveBlockMap::FindWord(uintptr_t address, bool create)
{
    // For 0x400200430 the root index is 1, the middle index 1 and the granule 67, so the bit is
    // number 3 of words[1].
    std::atomic<Middle*>& rootSlot = m_Root[address >> (4 + kLeafBits + kMiddleBits)];
    Middle* middle = rootSlot.load(std::memory_order_acquire);
    if (middle == nullptr && (!create || (middle = InstallNode(rootSlot, m_NodeBytes)) == nullptr))
        return nullptr;
    std::atomic<Leaf*>& middleSlot = middle->leaves[(address >> (4 + kLeafBits)) & ((1u << kMiddleBits) - 1)];
    Leaf* leaf = middleSlot.load(std::memory_order_acquire);
    if (leaf == nullptr && (!create || (leaf = InstallNode(middleSlot, m_NodeBytes)) == nullptr))
        return nullptr;
    size_t granule = (address >> 4) & ((size_t(1) << kLeafBits) - 1);
    return &leaf->words[granule / 64];
}

bool LiveBlockMap::Insert(const void* p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if ((address & 15) != 0 || address >= kAddressLimit)
        return false;
    std::atomic<uint64_t>* word = FindWord(address, true);
    if (word == nullptr)
        return false;
    // Sets one bit atomically, so neighbours sharing the word are kept and inserting an address
    // twice changes nothing.
    word->fetch_or(uint64_t(1) << ((address >> 4) & 63), std::memory_order_release);
    return true;
}

void LiveBlockMap::Erase(const void* p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if ((address & 15) != 0 || address >= kAddressLimit)
        return;
    std::atomic<uint64_t>* word = FindWord(address, false);
    if (word != nullptr)
        word->fetch_and(~(uint64_t(1) << ((address >> 4) & 63)), std::memory_order_release);
}

bool LiveBlockMap::Contains(const void* p) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if ((address & 15) != 0 || address >= kAddressLimit)
        return false;
    // The cast is sound because FindWord changes nothing when create is false.
    std::atomic<uint64_t>* word = const_cast<LiveBlockMap*>(this)->FindWord(address, false);
    return word != nullptr && (word->load(std::memory_order_acquire) >> ((address >> 4) & 63) & 1) != 0;
}
