/*
 * Checks how value records are laid out, created, copied and masked. A ValueArrayConstant lists
 * typed entries, and the value, mask and weight records are created from it with one section per
 * stored kind. The tests build constants from type codes, act on the records and then read the
 * sections directly. These tests free what they create themselves, records first and constants
 * last.
 */
#include "Runtime/Animation/Runtime/ValueArray.h"

#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace trovant;
using math::float4;

using AnimationRuntimeValueArray = AnimationRuntimeTest;

// The field order is the order of the braces in CountsOf and in the expected lists, so the three
// must change together.
struct Counts
{
    uint32_t bools, ints, floats, positions, quaternions, scales;
};

// Values, masks and weights name their counts alike, so one template reads all three.
template <typename Record> Counts CountsOf(const Record& r)
{
    return {r.m_BoolCount,     r.m_IntCount,        r.m_FloatCount,
            r.m_PositionCount, r.m_QuaternionCount, r.m_ScaleCount};
}

void ExpectCounts(const Counts& got, const Counts& want)
{
    EXPECT_EQ(got.bools, want.bools);
    EXPECT_EQ(got.ints, want.ints);
    EXPECT_EQ(got.floats, want.floats);
    EXPECT_EQ(got.positions, want.positions);
    EXPECT_EQ(got.quaternions, want.quaternions);
    EXPECT_EQ(got.scales, want.scales);
}

// One entry of every code 0 to 10: codes 4 and 9 share the bools, the
// codes without storage are skipped; masks and weights have no bools.
TEST_F(AnimationRuntimeValueArray, SectionsFollowTheTypeCodes)
{
    // Of these eleven entries seven are stored: codes 4 and 9 as bools and 1, 3, 6, 7 and 8 one
    // each. Codes 0, 2, 5 and 10 take no storage.
    ValueArrayConstant* constant = BuildValueConstant({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(*constant, allocator);
    ExpectCounts(CountsOf(*values), {2, 1, 1, 1, 1, 1});
    ExpectCounts(CountsOf(*mask), {0, 1, 1, 1, 1, 1});
    ExpectCounts(CountsOf(*weights), {0, 1, 1, 1, 1, 1});
    // A section without entries is a null pointer, so code that walks one must go by its count.
    EXPECT_TRUE(mask->m_BoolValues.IsNull());
    EXPECT_TRUE(weights->m_BoolValues.IsNull());

    // Initial values.
    EXPECT_FALSE(values->m_BoolValues[0]);
    EXPECT_FALSE(values->m_BoolValues[1]);
    EXPECT_EQ(values->m_IntValues[0], 0);
    EXPECT_EQ(values->m_FloatValues[0], 0.0f);
    EXPECT_EQ(values->m_PositionValues[0], (float4{0, 0, 0, 0}));
    // Rotations start as the identity and scales as one, so an entry that is never written leaves
    // a transform unchanged; zeros would not.
    EXPECT_EQ(values->m_QuaternionValues[0], (float4{0, 0, 0, 1}));
    EXPECT_EQ(values->m_ScaleValues[0], (float4{1, 1, 1, 1}));
    EXPECT_FALSE(mask->m_PositionValues[0]);
    EXPECT_EQ(weights->m_QuaternionValues[0], 0.0f);

    // Each record at 8, each section at its element's alignment.
    EXPECT_EQ(allocator.AlignmentOf(values), 8u);
    // The four-component kinds need 16, while bools need 1 and ints and floats 4.
    EXPECT_EQ(allocator.AlignmentOf(values->m_BoolValues.Get()), 1u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_IntValues.Get()), 4u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_FloatValues.Get()), 4u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_PositionValues.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_QuaternionValues.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(values->m_ScaleValues.Get()), 16u);
    EXPECT_EQ(allocator.AlignmentOf(mask), 8u);
    // A mask holds one bool and a weight one float per value, whatever the kind, so their scale
    // sections need just 1 and 4 instead of 16.
    EXPECT_EQ(allocator.AlignmentOf(mask->m_ScaleValues.Get()), 1u);
    EXPECT_EQ(allocator.AlignmentOf(weights->m_ScaleValues.Get()), 4u);

    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(AnimationRuntimeValueArray, EmptyConstantGivesEmptyRecords)
{
    ValueArrayConstant* constant = CreateValueArrayConstant(1, 0, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ExpectCounts(CountsOf(*values), {0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(values->m_BoolValues.IsNull() && values->m_IntValues.IsNull() &&
                values->m_FloatValues.IsNull() && values->m_PositionValues.IsNull() &&
                values->m_QuaternionValues.IsNull() && values->m_ScaleValues.IsNull());
    EXPECT_EQ(allocator.LiveCount(), 3u); // the constant and the two records: no sections
    // Inverting a mask whose sections are null must do nothing.
    InvertValueArrayMask(*mask);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(constant, allocator);
    // Destroying null is allowed for each of the three record types, so callers need no check.
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayMask(nullptr, allocator);
    DestroyValueArrayWeight(nullptr, allocator);
}

TEST_F(AnimationRuntimeValueArray, CopiesTakeTheOverlapOrTheMask)
{
    // Three floats and a position against two floats and an int: the sections overlap in two
    // floats and nothing else.
    ValueArrayConstant* three = BuildValueConstant({1, 1, 1, 6}, allocator);
    ValueArrayConstant* two = BuildValueConstant({1, 1, 3}, allocator);
    ValueArray* source = CreateValueArray(*three, allocator);
    ValueArray* destination = CreateValueArray(*two, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        source->m_FloatValues[i] = float(i + 1);
    source->m_PositionValues[0] = {5, 5, 5, 0};
    destination->m_IntValues[0] = 42;
    // Each section copies as many entries as both records have, here two of the three floats. The
    // source's position has no place in the destination and is dropped.
    CopyValueArray(*source, *destination);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 2.0f);
    EXPECT_EQ(destination->m_IntValues[0], 42); // no ints in the source

    // Masked: only entries whose mask is 1.
    ValueArray* masked = CreateValueArray(*three, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*three, allocator);
    mask->m_FloatValues[1] = true;
    mask->m_PositionValues[0] = true;
    CopyValueArrayMasked(*source, *masked, *mask);
    EXPECT_EQ(masked->m_FloatValues[0], 0.0f);
    EXPECT_EQ(masked->m_FloatValues[1], 2.0f);
    EXPECT_EQ(masked->m_FloatValues[2], 0.0f);
    EXPECT_EQ(masked->m_PositionValues[0], (float4{5, 5, 5, 0}));

    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(masked, allocator);
    DestroyValueArray(destination, allocator);
    DestroyValueArray(source, allocator);
    DestroyValueArrayConstant(two, allocator);
    DestroyValueArrayConstant(three, allocator);
}

// Gather and scatter copy entries of equal type and skip -1 and mismatches.
TEST_F(AnimationRuntimeValueArray, IndexMapsSkipUnmappedAndMismatchedEntries)
{
    // Entries are numbered across the constant, values within their section: controller entry 3 is
    // the second float, so it reads m_FloatValues[1].
    ValueArrayConstant* controller = BuildValueConstant({1, 3, 4, 1, 7}, allocator);
    ValueArrayConstant* animation = BuildValueConstant({1, 1, 3, 9, 7}, allocator);
    ValueArray* parameters = CreateValueArray(*controller, allocator);
    ValueArray* values = CreateValueArray(*animation, allocator);
    parameters->m_FloatValues[0] = 1.5f;
    parameters->m_FloatValues[1] = 2.5f;
    parameters->m_IntValues[0] = 7;
    parameters->m_BoolValues[0] = true;
    parameters->m_QuaternionValues[0] = {0, 1, 0, 0};

    // animation entry i <- controller entry map[i]: float <- float 3, float
    // unmapped, int <- int, trigger <- bool (codes differ), quaternion <- quaternion.
    const int32_t gather[] = {3, -1, 1, 2, 4};
    CopyValuesByIndexMap(*controller, *parameters, *animation, *values, gather);
    EXPECT_EQ(values->m_FloatValues[0], 2.5f);
    EXPECT_EQ(values->m_FloatValues[1], 0.0f);
    EXPECT_EQ(values->m_IntValues[0], 7);
    // Bool and trigger share a section, so the copy would fit; it is skipped because the type
    // codes are compared, not the storage.
    EXPECT_FALSE(values->m_BoolValues[0]);
    EXPECT_EQ(values->m_QuaternionValues[0], (float4{0, 1, 0, 0}));

    // controller entry i -> animation entry map[i].
    ValueArray* scattered = CreateValueArray(*animation, allocator);
    // A scatter map has one element per controller entry, so the direction is reversed: entry 0
    // writes 1.5 to animation entry 1, the second float. The last two entries are unmapped.
    const int32_t scatter[] = {1, 2, 3, -1, -1};
    CopyValuesByIndexMapReverse(*controller, *parameters, *animation, *scattered, scatter);
    EXPECT_EQ(scattered->m_FloatValues[1], 1.5f);
    EXPECT_EQ(scattered->m_IntValues[0], 7);
    EXPECT_FALSE(scattered->m_BoolValues[0]); // bool into trigger: skipped
    // The quaternion was not mapped, so it keeps its initial identity.
    EXPECT_EQ(scattered->m_QuaternionValues[0], math::kQuatIdentity);

    DestroyValueArray(scattered, allocator);
    DestroyValueArray(values, allocator);
    DestroyValueArray(parameters, allocator);
    DestroyValueArrayConstant(animation, allocator);
    DestroyValueArrayConstant(controller, allocator);
}

TEST_F(AnimationRuntimeValueArray, MaskOperations)
{
    // The bool at the end has no place in a mask, which is why m_BoolCount stays 0 after
    // inverting.
    ValueArrayConstant* constant = BuildValueConstant({1, 1, 3, 6, 7, 8, 4}, allocator);
    ValueArrayMask* a = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* b = CreateValueArrayMask(*constant, allocator);
    a->m_FloatValues[0] = true;
    a->m_IntValues[0] = true;
    a->m_QuaternionValues[0] = true;

    InvertValueArrayMask(*a);
    EXPECT_FALSE(a->m_FloatValues[0]);
    EXPECT_TRUE(a->m_FloatValues[1]);
    EXPECT_TRUE(a->m_PositionValues[0]);
    EXPECT_EQ(a->m_BoolCount, 0u);
    // A second inversion must give back the starting mask, including the entries that were never
    // set by hand.
    InvertValueArrayMask(*a);
    const bool restored[] = {a->m_FloatValues[0],    a->m_FloatValues[1],      a->m_IntValues[0],
                             a->m_PositionValues[0], a->m_QuaternionValues[0], a->m_ScaleValues[0]};
    const bool start[] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(restored[i], start[i]) << i;

    SetValueArrayMask(*b, true);
    b->m_IntValues[0] = false;
    // The result goes into the first argument. Float 0 is set in both masks and survives, float 1
    // is clear in a, and the int is clear in b.
    AndValueArrayMask(*b, *a);
    EXPECT_TRUE(b->m_FloatValues[0]);
    EXPECT_FALSE(b->m_FloatValues[1]);
    EXPECT_FALSE(b->m_IntValues[0]);
    EXPECT_TRUE(b->m_QuaternionValues[0]);

    // The destination comes first here, unlike in CopyValueArray, where the source does. The int
    // that b had cleared is set again from a, which proves the direction.
    CopyValueArrayMask(*b, *a);
    EXPECT_TRUE(b->m_IntValues[0]);
    ClearValueArrayMask(*b);
    EXPECT_FALSE(b->m_FloatValues[0] || b->m_IntValues[0] || b->m_QuaternionValues[0]);

    ValueArrayWeight* weights = CreateValueArrayWeight(*constant, allocator);
    // One call fills the sections of different kinds; the int and scale weights are read as
    // samples.
    SetValueArrayWeight(*weights, 0.75f);
    EXPECT_EQ(weights->m_IntValues[0], 0.75f);
    EXPECT_EQ(weights->m_ScaleValues[0], 0.75f);

    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArrayMask(b, allocator);
    DestroyValueArrayMask(a, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

} // namespace
