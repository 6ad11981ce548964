/*
 * Creates, copies, frees and searches tables of value entries. A table is two allocations, the
 * record and its entry array, so it must be destroyed with the allocator that made it.
 */
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"

#include <algorithm>

namespace trovant
{
namespace
{

ValueArrayConstant* CreateEntries(uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = memory::NewRecord<ValueArrayConstant>(allocator);
    constant->m_Count = count;
    constant->m_ValueArray.Set(memory::AllocateArray<ValueConstant>(allocator, count, 4));
    return constant;
}

} // namespace

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator)
{
    ValueArrayConstant* constant = CreateEntries(count, allocator);
    for (uint32_t i = 0; i < count; ++i)
        constant->m_ValueArray[i] = {0, 0, type, i};
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator)
{
    // Never more entries than the source holds.
    count = std::min(count, source.m_Count);
    ValueArrayConstant* constant = CreateEntries(count, allocator);
    // With no entries the offset is null, so there is nothing to copy from or to.
    if (count != 0)
        std::copy_n(source.m_ValueArray.Get(), count, constant->m_ValueArray.Get());
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, because the record holds the only offset that leads to them.
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    memory::DeleteRecord(allocator, constant);
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    // Duplicates resolve to the lowest index. The result is the entry's place in this table, not
    // its m_Index.
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (constant->m_ValueArray[i].m_ID == id)
            return int32_t(i);
    return -1;
}

} // namespace trovant
