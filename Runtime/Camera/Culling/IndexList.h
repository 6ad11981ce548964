#pragma once

#include <cstdint>

// A list of visible indices into one renderer list, in per-frame scratch
// memory: culling writes up to reservedSize indices and sets size. Plain
// record: Create and Free pair explicitly (the culling output owns it).
struct IndexList
{
    int32_t* indices = nullptr;
    int32_t size = 0;
    int32_t reservedSize = 0;

    // Room for count indices (temporary memory, 16-byte aligned); size 0.
    void Create(int32_t count);
    void Free();
};
