#pragma once

#include "Runtime/Serialize/OffsetPtr.h"

// One entry of a constant's list of sub-records: a count beside an offset
// pointer to an array of these, each pointing at its own record, so records
// of different sizes can be listed and shared. Laid out exactly as a bare
// offset pointer.
namespace trovant
{
template <typename T> struct ConstantRef
{
    OffsetPtr<T> m_Ptr;

    T* Get() const { return m_Ptr.Get(); }
    void Set(T* target) { m_Ptr.Set(target); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferOffsetPtr(m_Ptr, "data");
    }
};
static_assert(sizeof(ConstantRef<int>) == sizeof(OffsetPtr<int>));
} // namespace trovant
