#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ProceduralKit
{
struct Handle;
}

// The linked graph of a material: the linked bytes and the kit handle made
// from them, shared by reference between materials and generation records
// (counts change on both threads). Freed with the label "Substance"; the
// last release gives the handle back through the installed system.
class SubstanceLinkedData : public ThreadSharedObject
{
public:
    static SubstanceLinkedData* Create();

    std::vector<uint8_t> linkedBytes;
    ProceduralKit::Handle* kitHandle = nullptr;
    std::atomic<int32_t> inFlight{0};
    int32_t activeBudgetStep = 0;
    int32_t inactiveBudgetStep = 4;

protected:
    ~SubstanceLinkedData() override;
};
