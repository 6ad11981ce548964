#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// The layout of a value array: which values exist, their identifiers, kinds
// and positions inside the section of their kind. Every ValueArray, mask and
// weight record built from one constant addresses the same value by the same
// section and index. Constants made here are runtime records (never copied
// byte-wise); those inside loaded blobs are relocated with their blob.
namespace trovant
{

// Value type codes; 0, 2, 5 and codes above 9 have no storage.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
};

struct ValueConstant
{
    uint32_t m_ID;     // CRC-32 of the value's name
    uint32_t m_TypeID; // the binding's kind (for clip bindings, a value name's identifier)
    uint32_t m_Type;   // a ValueType code
    uint32_t m_Index;  // position inside the section of its kind

    // The blob passes (BlobSize, BlobWriter): the record as it is in memory.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};
static_assert(sizeof(ValueConstant) == 16);

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_Count, m_ValueArray, "m_ValueArray");
    }
};

// count entries {0, 0, type, i}; count 0 gives no entries and a null offset.
// The record is aligned to 8, the entries to 4.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, memory::Allocator& allocator);
// A copy of the first count entries of source; a count above source's
// copies all of them.
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant& source, uint32_t count,
                                           memory::Allocator& allocator);
// Null does nothing.
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

// The index of the first entry with m_ID id; -1 for a null or empty constant
// or when no entry has it.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);

} // namespace trovant
