#pragma once

#include "Scripts/CharacterModel/Runtime/KeyAxis.h"

#include <cstdint>

// The parameter axes that key a deformer's or drawable's data, axis 0
// first. Keyed data holds one entry per combination of keys, axis 0 varying
// fastest, and is blended for a state's current parameter values: each axis
// finds the key at or below its value (within 0.0001 a key is taken as is;
// beyond the first or last key the value clamps there and the caller's
// one-element outside flag is set, never cleared), the corners around the
// value are listed in the state's corner table (bit j of a corner picks the
// upper key of the j-th blending axis) and their values blended. At most six
// axes blend at once; a seventh raises IndexOutOfRangeException, with
// nothing written past the table. Reads of keyed data are bound-checked.
// Main thread only; one evaluation at a time per state.
namespace Puppet
{
class PuppetState;

class KeyGrid : public StreamRecord
{
    CALVEX_CLASS(KeyGrid, StreamRecord);

public:
    using Flags = calvex::Array<bool>;
    using Floats = calvex::Array<float>;
    using Ints = calvex::Array<int32_t>;
    using Corners = calvex::Array<int16_t>;
    using PointArrays = calvex::Array<calvex::Ref<Floats>>;

    static constexpr float kKeyEpsilon = 0.0001f;
    static constexpr int32_t kMaxCorners = 64;
    static constexpr int16_t kCornerEnd = 32767;

    calvex::Ref<calvex::Array<calvex::Ref<KeyAxis>>> axes;

    // One list, each element a KeyAxis.
    void Read(const calvex::Ref<PuppetReader>& reader) override;
    // The product of the axes' key counts (1 without axes), in 64 bits so a
    // file's counts cannot overflow it; a null axis counts as no keys.
    int64_t CombinationCount() const;

    // Whether the keyed values may have changed since the last update: the
    // state is dirty, or a parameter of an axis changed.
    bool NeedsUpdate(const calvex::Ref<PuppetState>& state);
    // Selects key index and fraction on every axis; returns the number of
    // blending axes. Raises when a parameter has no index.
    int32_t LocateKeys(const calvex::Ref<PuppetState>& state, const calvex::Ref<Flags>& outside);
    // Lists the 2^blending corners' flat indices (then 32767) and the
    // blending axes' fractions (then -1), from the last LocateKeys.
    void BuildCornerTable(const calvex::Ref<PuppetState>& state, const calvex::Ref<Corners>& corners,
                          const calvex::Ref<Floats>& fractions, int32_t blending);

    // Locate, list and blend in one: values hold one entry per combination.
    // Integers truncate at every level up to four blending axes; from five
    // they are summed by weight and rounded by adding 0.5 before truncating.
    static int32_t InterpolateInt(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                  const calvex::Ref<Flags>& outside, const calvex::Ref<Ints>& values);
    static float InterpolateFloat(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                  const calvex::Ref<Flags>& outside, const calvex::Ref<Floats>& values);
    // Blends pointCount (x, y) points of every combination's array into
    // destination[offset + m·stride] and the float after it; nothing else
    // of the destination is written.
    static void InterpolatePoints(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                  const calvex::Ref<Flags>& outside, int32_t pointCount,
                                  const calvex::Ref<PointArrays>& points,
                                  const calvex::Ref<Floats>& destination, int32_t offset, int32_t stride);

    // The same in two steps, for data of one grid that several keyed arrays
    // share: Prepare locates the keys and lists the corners in the state's
    // tables, returning the number of blending axes; each Blend then blends
    // one array at those corners, valid until the next evaluation on the state.
    static int32_t Prepare(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                           const calvex::Ref<Flags>& outside);
    static int32_t BlendInt(const calvex::Ref<PuppetState>& state, int32_t blending,
                            const calvex::Ref<Ints>& values);
    static float BlendFloat(const calvex::Ref<PuppetState>& state, int32_t blending,
                            const calvex::Ref<Floats>& values);
    static void BlendPoints(const calvex::Ref<PuppetState>& state, int32_t blending, int32_t pointCount,
                            const calvex::Ref<PointArrays>& points, const calvex::Ref<Floats>& destination,
                            int32_t offset, int32_t stride);

    // The product weight of every corner of the last table (up to 64).
    static void CornerWeights(const Floats& fractions, int32_t blending, float* weights);

private:
    int32_t ParameterIndexOf(PuppetState& state, KeyAxis& axis, bool store);
};
} // namespace Puppet
