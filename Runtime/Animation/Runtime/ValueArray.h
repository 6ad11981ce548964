#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/Float4.h"
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// The flat typed store of an evaluation's animated values and controller
// parameters, laid out from a ValueArrayConstant, and beside it the masks
// (which values an evaluation wrote) and weights (how much weight a value has
// received while mixing). The three records share one layout of six sections
// in this order, each a count and a self-relative offset to its elements:
// bools (codes 4 and 9), ints (3), floats (1), positions (6), quaternions
// (7), scales (8). Masks and weights never have a bool section.
//
// Each record and each non-empty section is a block of the allocator passed
// in: the record aligned to 8, sections to their element (bools and mask
// entries 1, ints, floats and weights 4, float4 16). Records are never copied
// byte-wise; records of one constant address a value by the same section and
// index, and the operations below expect records of one constant.
namespace trovant
{

template <typename Bool, typename Int, typename Float, typename Vector> struct ValueSections
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<Bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<Int> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<Float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<Vector> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<Vector> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<Vector> m_ScaleValues;

    // The blob passes (BlobSize, BlobWriter), for the default values a controller constant holds.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_BoolCount, m_BoolValues, "m_BoolValues");
        transfer.TransferBlobArray(m_IntCount, m_IntValues, "m_IntValues");
        transfer.TransferBlobArray(m_FloatCount, m_FloatValues, "m_FloatValues");
        transfer.TransferBlobArray(m_PositionCount, m_PositionValues, "m_PositionValues");
        transfer.TransferBlobArray(m_QuaternionCount, m_QuaternionValues, "m_QuaternionValues");
        transfer.TransferBlobArray(m_ScaleCount, m_ScaleValues, "m_ScaleValues");
    }
};

// Bools and triggers one byte (0 or 1), ints i32, floats f32, the rest float4.
using ValueArray = ValueSections<bool, int32_t, float, math::float4>;
// One entry (0 or 1) per int, float, position, quaternion and scale.
using ValueArrayMask = ValueSections<bool, bool, bool, bool>;
// One weight per int, float, position, quaternion and scale.
using ValueArrayWeight = ValueSections<float, float, float, float>;

// Quaternions (0, 0, 0, 1), scales (1, 1, 1, 1), everything else zero.
ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* array, memory::Allocator& allocator);
// Every section: the first min(source, destination count) elements.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
// Elements whose mask entry is 1 (bools only through a mask's bool section,
// which masks made here leave empty).
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);
// Gather: for each destination entry i, map[i] names a source entry or is -1;
// entries of equal type code copy their element, others are skipped.
void CopyValuesByIndexMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const int32_t* map);
// Scatter: for each source entry i, map[i] names a destination entry or is -1.
void CopyValuesByIndexMapReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const int32_t* map);

// Every entry 0.
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);
void SetValueArrayMask(ValueArrayMask& mask, bool value);
void ClearValueArrayMask(ValueArrayMask& mask);
// Entry i of destination takes source's, for i below destination's counts.
void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
// Entry i of destination stays 1 only where source's is 1 as well.
void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source);
void InvertValueArrayMask(ValueArrayMask& mask);

// Every weight 0.
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator);
void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator);
void SetValueArrayWeight(ValueArrayWeight& weights, float value);

} // namespace trovant
