#pragma once

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/BufferList.h"

namespace WidgetKit
{
// What the grid and the table share: the list of children they lay out,
// the shift of every child towards a pivot, and the comparisons they sort by.
namespace ChildLayout
{
using TransformList = BufferList<calvex::Ref<OrvelEngine::Transform>>;

// Refills the list with the direct children in transform order; with
// activeOnly only those whose object exists and is active in the hierarchy.
void Collect(const calvex::Ref<OrvelEngine::Transform>& parent, bool activeOnly, TransformList& list);
// Moves every child (laid out or not) by (-x, -y): a child with a running or
// idle spring gets its spring's target moved instead, so the spring still lands right.
void ShiftChildren(const calvex::Ref<OrvelEngine::Transform>& parent, float x, float y);
// Names compared without regard to case first, then lower case before upper,
// then by code unit; a missing object sorts as an empty name.
int32_t CompareNames(const calvex::Ref<OrvelEngine::Transform>& a,
                     const calvex::Ref<OrvelEngine::Transform>& b);
// A total order, NaN before every number, so sorting always ends.
int32_t CompareFloats(float a, float b);
} // namespace ChildLayout
} // namespace WidgetKit
