#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// Hands out 32-bit handles: a 24-bit slot index with an 8-bit generation in
// the top byte. A freed slot keeps its generation; handing it out again raises
// the generation (wrapping at 256), so old handles stop being valid. The most recently freed index
// is reused first; index 0 is never handed out, so 0 is never a handle.
// Not thread-safe.
class HandleAllocator
{
public:
    static constexpr uint32_t kIndexMask = 0x00FFFFFF;
    static constexpr uint32_t kGenerationShift = 24;

    explicit HandleAllocator(int32_t label);

    // A new handle, or 0 when the slot array could not grow (out of memory).
    uint32_t Allocate();
    // The index of a new handle (0 when out of memory).
    uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // Frees a valid handle; handles that are not valid are ignored.
    void Free(uint32_t handle);
    bool IsValid(uint32_t handle) const;
    // Frees every handle in use, in ascending index order.
    void FreeAll();
    // Frees the slot array; the allocator starts over on its next allocation.
    void Clear();

    static uint32_t GetIndex(uint32_t handle) { return handle & kIndexMask; }
    static uint32_t GetGeneration(uint32_t handle) { return handle >> kGenerationShift; }

private:
    bool ReserveSlotZero();

    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead = 1;
};
