/*
 * Builds, frees, copies and combines the typed value, mask and weight records that a
 * ValueArrayConstant describes. Creation counts the constant's entries by type code and then gives
 * each section its storage; destruction walks the same sections in the same order. Whole-record
 * operations run section by section and trust the counts stored in the records, while the
 * index-map copies go entry by entry and find each element through its type code and m_Index.
 * Nothing is kept between calls, so the caller must pair each record with the allocator that made
 * it.
 */
#include "Runtime/Animation/Runtime/ValueArray.h"

#include <algorithm>
#include <type_traits>

namespace trovant
{
namespace
{

using math::float4;

// f(count, values) for the six sections in record order.
template <typename Record, typename F> void ForEachSection(Record& r, F&& f)
{
    // Creation and destruction both walk this list, so a section left out here would get no
    // storage and one added here is both allocated and freed.
    f(r.m_BoolCount, r.m_BoolValues);
    f(r.m_IntCount, r.m_IntValues);
    f(r.m_FloatCount, r.m_FloatValues);
    f(r.m_PositionCount, r.m_PositionValues);
    f(r.m_QuaternionCount, r.m_QuaternionValues);
    f(r.m_ScaleCount, r.m_ScaleValues);
}

// f(destination count, destination entries, source entries) for the five
// sections of a mask or weight record that are not bools.
template <typename T, typename F>
void ForFiveSections(ValueSections<T, T, T, T>& d, const ValueSections<T, T, T, T>& s, F&& f)
{
    // The count comes from the destination alone, so the source must hold at least as many entries
    // in each of these sections. In-place operations pass one record as both arguments.
    f(d.m_IntCount, d.m_IntValues.Get(), s.m_IntValues.Get());
    f(d.m_FloatCount, d.m_FloatValues.Get(), s.m_FloatValues.Get());
    f(d.m_PositionCount, d.m_PositionValues.Get(), s.m_PositionValues.Get());
    f(d.m_QuaternionCount, d.m_QuaternionValues.Get(), s.m_QuaternionValues.Get());
    f(d.m_ScaleCount, d.m_ScaleValues.Get(), s.m_ScaleValues.Get());
}

// A record with the constant's section counts (bools only when asked), each
// non-empty section allocated at its element's alignment and zeroed.
template <typename Record>
Record* CreateSections(const ValueArrayConstant& constant, memory::Allocator& allocator, bool withBools)
{
    Record* record = memory::NewRecord<Record>(allocator);
    // First pass: only count. Entries typed float, bool, float, position give a float count of 2,
    // a position count of 1 and, with withBools, a bool count of 1. An entry's m_Index must stay
    // below the count its section reaches here, since later element copies do not check it.
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        switch (constant.m_ValueArray[i].m_Type)
        {
        case kBoolType:
        case kTriggerType:
            // Triggers share the bool section, so a bool and a trigger together need two elements
            // there.
            record->m_BoolCount += withBools ? 1 : 0;
            break;
        case kIntType:
            ++record->m_IntCount;
            break;
        case kFloatType:
            ++record->m_FloatCount;
            break;
        case kPositionType:
            ++record->m_PositionCount;
            break;
        case kQuaternionType:
            ++record->m_QuaternionCount;
            break;
        case kScaleType:
            ++record->m_ScaleCount;
            break;
        // An entry of another type code gets no storage; CopyElement ignores such codes too.
        default:
            break;
        }
    }
    // Runs only once the counts are final, because each array is sized from them. The offset
    // pointer is taken by reference: its offset is relative to its own address, so setting a copy
    // would leave the record unchanged.
    ForEachSection(*record,
                   [&](uint32_t count, auto& values)
                   {
                       using T = std::remove_pointer_t<decltype(values.Get())>;
                       T* elements = memory::AllocateArray<T>(allocator, count, alignof(T));
                       std::fill_n(elements, count, T{});
                       values.Set(elements);
                   });
    return record;
}

// A null record is accepted and does nothing.
template <typename Record> void DestroySections(Record* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    // Sections go before the record, since the offsets that lead to them are stored inside it.
    ForEachSection(*record,
                   [&](uint32_t, auto& values)
                   {
                       if (!values.IsNull())
                           allocator.Deallocate(values.Get());
                   });
    memory::DeleteRecord(allocator, record);
}

// Elements whose mask entry is false keep the destination's old value: source {5, 6}, destination
// {1, 2} and mask {1, 0} give {5, 2}.
template <typename T> void CopyMasked(uint32_t count, const T* source, T* destination, const bool* mask)
{
    for (uint32_t i = 0; i < count; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// One element of the kind of type from source index s to destination index d.
void CopyElement(uint32_t type, const ValueArray& source, uint32_t s, ValueArray& destination, uint32_t d)
{
    // Neither index is checked against the section counts; both must come from entries of the
    // constants the two records were made from.
    switch (type)
    {
    case kFloatType:
        destination.m_FloatValues[d] = source.m_FloatValues[s];
        break;
    case kIntType:
        destination.m_IntValues[d] = source.m_IntValues[s];
        break;
    case kBoolType:
    case kTriggerType:
        destination.m_BoolValues[d] = source.m_BoolValues[s];
        break;
    case kPositionType:
        destination.m_PositionValues[d] = source.m_PositionValues[s];
        break;
    case kQuaternionType:
        destination.m_QuaternionValues[d] = source.m_QuaternionValues[s];
        break;
    case kScaleType:
        destination.m_ScaleValues[d] = source.m_ScaleValues[s];
        break;
    default:
        break;
    }
}

// The type codes must match exactly, so a bool is not copied to a trigger although both live in
// the bool section. With equal float types and m_Index 2 and 0, float 2 of the source lands in
// float 0 of the destination.
void CopyEntry(const ValueConstant& from, const ValueArray& source, const ValueConstant& to,
               ValueArray& destination)
{
    if (from.m_Type == to.m_Type)
        CopyElement(from.m_Type, source, from.m_Index, destination, to.m_Index);
}

} // namespace

ValueArray* CreateValueArray(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    ValueArray* array = CreateSections<ValueArray>(constant, allocator, true);
    // CreateSections leaves zeros, but a zero quaternion is no rotation and a zero scale would
    // collapse whatever it is applied to, so these two sections are overwritten with neutral
    // values.
    std::fill_n(array->m_QuaternionValues.Get(), array->m_QuaternionCount, math::kQuatIdentity);
    std::fill_n(array->m_ScaleValues.Get(), array->m_ScaleCount, float4{1.0f, 1.0f, 1.0f, 1.0f});
    return array;
}

void DestroyValueArray(ValueArray* array, memory::Allocator& allocator)
{
    DestroySections(array, allocator);
}

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    // With 3 source and 5 destination elements, the first 3 are copied and the last 2 keep their
    // values. The offset pointers are passed by reference because a self-relative offset is only
    // valid at its own address.
    auto copy = [](uint32_t sourceCount, const auto& from, uint32_t destinationCount, auto& to)
    { std::copy_n(from.Get(), std::min(sourceCount, destinationCount), to.Get()); };
    copy(source.m_BoolCount, source.m_BoolValues, destination.m_BoolCount, destination.m_BoolValues);
    copy(source.m_IntCount, source.m_IntValues, destination.m_IntCount, destination.m_IntValues);
    copy(source.m_FloatCount, source.m_FloatValues, destination.m_FloatCount, destination.m_FloatValues);
    copy(source.m_PositionCount, source.m_PositionValues, destination.m_PositionCount,
         destination.m_PositionValues);
    copy(source.m_QuaternionCount, source.m_QuaternionValues, destination.m_QuaternionCount,
         destination.m_QuaternionValues);
    copy(source.m_ScaleCount, source.m_ScaleValues, destination.m_ScaleCount, destination.m_ScaleValues);
}

// Each section is limited by the destination's and the mask's counts, not the source's, so the
// source must be at least as long as the smaller of the two.
void CopyValueArrayMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask)
{
    CopyMasked(std::min(destination.m_PositionCount, mask.m_PositionCount), source.m_PositionValues.Get(),
               destination.m_PositionValues.Get(), mask.m_PositionValues.Get());
    CopyMasked(std::min(destination.m_QuaternionCount, mask.m_QuaternionCount),
               source.m_QuaternionValues.Get(), destination.m_QuaternionValues.Get(),
               mask.m_QuaternionValues.Get());
    CopyMasked(std::min(destination.m_ScaleCount, mask.m_ScaleCount), source.m_ScaleValues.Get(),
               destination.m_ScaleValues.Get(), mask.m_ScaleValues.Get());
    CopyMasked(std::min(destination.m_FloatCount, mask.m_FloatCount), source.m_FloatValues.Get(),
               destination.m_FloatValues.Get(), mask.m_FloatValues.Get());
    CopyMasked(std::min(destination.m_IntCount, mask.m_IntCount), source.m_IntValues.Get(),
               destination.m_IntValues.Get(), mask.m_IntValues.Get());
    CopyMasked(std::min(destination.m_BoolCount, mask.m_BoolCount), source.m_BoolValues.Get(),
               destination.m_BoolValues.Get(), mask.m_BoolValues.Get());
}

void CopyValuesByIndexMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const int32_t* map)
{
    // The map needs one item per destination entry. With map {2, -1}, destination entry 0 takes
    // source entry 2 and entry 1 keeps its value. One source entry may feed several destinations.
    for (uint32_t i = 0; i < destinationConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyEntry(sourceConstant.m_ValueArray[map[i]], source, destinationConstant.m_ValueArray[i],
                      destination);
}

void CopyValuesByIndexMapReverse(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                 const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                 const int32_t* map)
{
    // Here the map has one item per source entry. If two source entries name the same destination
    // entry and both match its type, the later one wins.
    for (uint32_t i = 0; i < sourceConstant.m_Count; ++i)
        if (map[i] != -1)
            CopyEntry(sourceConstant.m_ValueArray[i], source, destinationConstant.m_ValueArray[map[i]],
                      destination);
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateSections<ValueArrayMask>(constant, allocator, false);
}

void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator)
{
    DestroySections(mask, allocator);
}

void SetValueArrayMask(ValueArrayMask& mask, bool value)
{
    // The mask stands in for both arguments and the callback ignores the source. A bool section,
    // if the mask had one, would stay as it is.
    ForFiveSections(mask, mask,
                    [&](uint32_t count, bool* entries, const bool*) { std::fill_n(entries, count, value); });
}

void ClearValueArrayMask(ValueArrayMask& mask)
{
    SetValueArrayMask(mask, false);
}

void CopyValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForFiveSections(destination, source,
                    [](uint32_t count, bool* to, const bool* from) { std::copy_n(from, count, to); });
}

void AndValueArrayMask(ValueArrayMask& destination, const ValueArrayMask& source)
{
    ForFiveSections(destination, source,
                    [](uint32_t count, bool* to, const bool* from)
                    {
                        // An entry can only go from 1 to 0 here, so ANDing several masks in turn
                        // leaves the entries set in all of them: {1, 1, 0} with {1, 0, 1} gives
                        // {1, 0, 0}.
                        for (uint32_t i = 0; i < count; ++i)
                            to[i] = to[i] && from[i];
                    });
}

void InvertValueArrayMask(ValueArrayMask& mask)
{
    ForFiveSections(mask, mask,
                    [](uint32_t count, bool* entries, const bool*)
                    {
                        // Flips each entry in place, so a second call restores the mask.
                        for (uint32_t i = 0; i < count; ++i)
                            entries[i] = !entries[i];
                    });
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant& constant, memory::Allocator& allocator)
{
    return CreateSections<ValueArrayWeight>(constant, allocator, false);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, memory::Allocator& allocator)
{
    DestroySections(weights, allocator);
}

void SetValueArrayWeight(ValueArrayWeight& weights, float value)
{
    // Overwrites rather than adds, so any weight gathered earlier is lost.
    ForFiveSections(weights, weights,
                    [&](uint32_t count, float* entries, const float*)
                    { std::fill_n(entries, count, value); });
}

} // namespace trovant
