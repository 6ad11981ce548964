#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <cstdint>
#include <vector>

// The linked graph of a material: the linked bytes and the kit handle made
// from them, shared by reference between materials and generation records
// (counts change on both threads). Freed with the label "Substance".
class SubstanceLinkedData : public ThreadSharedObject
{
public:
    std::vector<uint8_t> linkedBytes;
    void* kitHandle = nullptr;
    int32_t activeBudgetStep = 0;
    int32_t inactiveBudgetStep = 4;
};
