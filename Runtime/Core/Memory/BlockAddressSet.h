#pragma once

#include <cstddef>
#include <cstdint>

// A set of block addresses for one thread's bookkeeping (no lock): open
// addressing over the system heap, growing as needed. Insert answers false
// when it cannot grow; the address is then not recorded.
class BlockAddressSet
{
public:
    BlockAddressSet() = default;
    ~BlockAddressSet();
    BlockAddressSet(const BlockAddressSet&) = delete;
    BlockAddressSet& operator=(const BlockAddressSet&) = delete;

    bool Insert(const void* p);
    // Whether the address was present.
    bool Erase(const void* p);
    bool Contains(const void* p) const;
    size_t Size() const { return m_Size; }

private:
    size_t SlotOf(uintptr_t address) const;
    bool Grow();

    uintptr_t* m_Slots = nullptr;
    size_t m_Capacity = 0; // a power of two, or 0
    size_t m_Size = 0;
};
