#pragma once

#include "Platform/Calvex/Array.h"

// The reference slots an array's elements hold: each element of a reference
// array, the reference fields of each element of a value-type array (a
// record holding an object, like a ray-cast hit's collider). The array's
// destructor releases them and the collector traces them.
namespace calvex
{
using ElementSlotVisitor = void (*)(MObject** slot, void* context);
bool HasElementSlots(const ArrayBase& array) noexcept;
void VisitElementSlots(ArrayBase& array, ElementSlotVisitor visit, void* context);
} // namespace calvex
