/*
 * Constructs a clip constant in allocator memory, with -1 in every index entry.
 */
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"

#include <new>

namespace trovant
{

ClipMuscleConstant::ClipMuscleConstant()
{
    for (int32_t& index : m_IndexArray)
        index = -1;
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator)
{
    void* storage = allocator.Allocate(sizeof(ClipMuscleConstant), 16);
    // Placement new is needed because raw storage holds none of the defaults.
    return storage == nullptr ? nullptr : new (storage) ClipMuscleConstant();
}

} // namespace trovant
