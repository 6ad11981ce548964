#pragma once

#include "Platform/LightingKitLinux/KitMemory.h"

#include <cstdint>

// Installs itself as the kit's allocator for its lifetime and counts the
// blocks still live, so a test can see that a refused read left nothing.
namespace lkit::test
{
class CountingKitAllocator final : public IMemoryAllocator
{
public:
    CountingKitAllocator() { SetMemoryAllocator(this); }
    ~CountingKitAllocator() override { SetMemoryAllocator(nullptr); }

    void* Allocate(size_t size, size_t alignment, const char* what) override
    {
        void* memory = m_Plain.Allocate(size, alignment, what);
        if (memory)
        {
            ++m_Live;
            ++m_Total;
            if ((reinterpret_cast<uintptr_t>(memory) & (alignment - 1)) != 0)
                ++m_Misaligned;
        }
        return memory;
    }
    void Free(void* memory, const char* what) override
    {
        --m_Live;
        m_Plain.Free(memory, what);
    }

    int64_t Live() const { return m_Live; }
    int64_t Total() const { return m_Total; }
    int64_t Misaligned() const { return m_Misaligned; }

private:
    AnsiAllocator m_Plain;
    int64_t m_Live = 0;
    int64_t m_Total = 0;
    int64_t m_Misaligned = 0;
};
} // namespace lkit::test
