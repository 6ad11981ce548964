/*
 * Blends keyed values at the parameter values a state holds at the moment. LocateKeys writes a key
 * index and a fraction onto each axis, BuildCornerTable turns these into flat indices and
 * fractions in tables owned by the state, and the Blend methods read those tables to fetch and mix
 * the entries. Axis results and state tables are overwritten by the next evaluation, so the three
 * steps must run in that order with no other evaluation in between. The count of blending axes
 * travels as a plain argument and has to be the one returned by Prepare for the same tables.
 */
#include "Scripts/CharacterModel/Runtime/KeyGrid.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Puppet
{
namespace
{
// Integer blend along one axis: the difference taken in integers, the sum
// truncated, so each level truncates before the next blends.
int32_t BlendInt(int32_t a, int32_t b, float t)
{
    // Truncation goes towards zero: 10 and 15 at 0.5 give 12.5 and so 12, while -10 and -15 give
    // -12.
    return static_cast<int32_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
}

float BlendFloat(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Integer blend over the blending axes from `axis` down, corners [first, first + 2^(axis+1)).
int32_t NestedInt(const int32_t* v, const float* t, int32_t axis, int32_t first)
{
    if (axis == 0)
        return BlendInt(v[first], v[first + 1], t[0]);
    // Corners with bit `axis` clear come first, those with it set start `half` later. For axis 2,
    // half is 4: corners 0 to 3 are blended into one value, 4 to 7 into another, and t[2] mixes
    // the two.
    const int32_t half = 1 << axis;
    return BlendInt(NestedInt(v, t, axis - 1, first), NestedInt(v, t, axis - 1, first + half), t[axis]);
}

// Walks the corners as NestedInt does, but above axis 0 it weighs both halves instead of adding a
// scaled difference. The two forms can round differently in the last bits, so exchanging them may
// change results.
float NestedFloat(const float* v, const float* t, int32_t axis, int32_t first)
{
    if (axis == 0)
        return BlendFloat(v[first], v[first + 1], t[0]);
    const int32_t half = 1 << axis;
    return NestedFloat(v, t, axis - 1, first + half) * t[axis] +
           NestedFloat(v, t, axis - 1, first) * (1.0f - t[axis]);
}

// The key at or below v on an axis of count (at least one) keys, the
// fraction towards the next one, and whether v lies outside the keys.
int32_t Search(const float* keys, int32_t count, float v, float& fraction, bool& outside)
{
    // The fraction is written only when v lies between two keys, and some paths leave `outside`
    // alone, so the caller must start them at 0 and false. Keys have to ascend, since the scan
    // stops at the first key above v.
    constexpr float e = KeyGrid::kKeyEpsilon;
    if (count == 1)
    {
        // A single key is the answer for every v; the flag alone tells whether v was on it. With a
        // key at 0.5, 0.50005 counts as inside and 0.6 as outside.
        outside = !(keys[0] - e < v && v < keys[0] + e);
        return 0;
    }
    if (v < keys[0] - e)
    {
        outside = true;
        return 0;
    }
    // On the first key the fraction stays 0, which keeps this axis out of the blend.
    if (v < keys[0] + e)
        return 0;
    // Finds the first key that v does not pass by epsilon or more. Because the comparison is
    // negated, a NaN runs through to the end and is treated as beyond the last key.
    int32_t i = 1;
    while (i < count && !(v < keys[i] + e))
        ++i;
    if (i == count)
    {
        outside = true;
        return count - 1;
    }
    if (v > keys[i] - e)
        return i;
    // Here v is clear of both neighbours, so the divisor is positive. With keys 0, 10 and 30 and v
    // at 15, i is 2, the fraction is (15 - 10) / 20 = 0.25 and key 1 is returned.
    fraction = (v - keys[i - 1]) / (keys[i] - keys[i - 1]);
    return i - 1;
}

// Logs the four lines, clears what the table holds of the corners and raises
// at the first one beyond it: the table keeps its last slot for the terminator.
[[noreturn]] void RaiseTooManyCorners(calvex::Array<int16_t>& corners, int64_t cornerCount)
{
    PuppetLog::Log(kTooManyCornersLine);
    PuppetLog::Log(kTooManyCornersCountTemplate, {calvex::Boxed<int64_t>::New(cornerCount)});
    PuppetLog::Log(kTooManyCornersAdvice);
    PuppetLog::Log(kTooManyCornersLine);
    for (int32_t c = 0; c < KeyGrid::kMaxCorners; ++c)
        corners.At(c) = 0;
    calvex::RaiseIndexOutOfRange();
}

[[noreturn]] void RaiseNoIndex(const KeyAxis& axis)
{
    // The identifier's text is UTF-16, while the message format takes a char string, hence the
    // conversion.
    std::string name;
    calvex::Utf16ToUtf8(axis.GetParameterId()->text->View(), name);
    calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), kNoParameterIndexFormat, name.c_str());
}

// The bound check of every keyed read and write, inline: evaluations run per element per frame.
inline void Check(const calvex::ArrayBase& array, int64_t index)
{
    // The cast turns a negative index into a huge unsigned one, so a single comparison rejects
    // both ends.
    if (static_cast<uint64_t>(index) >= array.Length())
        calvex::RaiseIndexOutOfRange();
}

template <class T> T Fetch(const calvex::Array<T>& array, int64_t index)
{
    // The index is checked in 64 bits before it is narrowed; a negative one therefore cannot wrap
    // into the array's range.
    Check(array, index);
    return array[static_cast<uint32_t>(index)];
}

// Raises unless every (x, y) written at offset + m·stride lies in the array.
void CheckStrided(const calvex::Array<float>& array, int32_t pointCount, int32_t offset, int32_t stride)
{
    if (pointCount <= 0)
        return;
    // With a stride of zero or more, the lowest float written is at offset and the highest at last
    // + 1, so two checks cover all points. Three points at offset 4 and stride 5 give last = 14,
    // and indices 4 and 15 are tested. The product is taken in 64 bits so that it cannot overflow.
    const int64_t last = int64_t{offset} + int64_t{pointCount - 1} * stride;
    Check(array, offset);
    Check(array, last + 1);
}

// Packed points (offset 0, stride 2) blended float by float, the common
// one- and two-axis cases written out so that they vectorise.
void BlendPacked(const float* const* sources, const float* weights, int32_t count, int64_t floats, float* out)
{
    if (count == 2)
    {
        const float* a = sources[0];
        const float* b = sources[1];
        for (int64_t k = 0; k < floats; ++k)
            out[k] = weights[0] * a[k] + weights[1] * b[k];
        return;
    }
    if (count == 4)
    {
        const float *a = sources[0], *b = sources[1], *c = sources[2], *d = sources[3];
        for (int64_t k = 0; k < floats; ++k)
            out[k] = weights[0] * a[k] + weights[1] * b[k] + weights[2] * c[k] + weights[3] * d[k];
        return;
    }
    // Handles eight corners and more; a single corner is copied by BlendPoints and does not get
    // here.
    for (int64_t k = 0; k < floats; ++k)
    {
        float sum = 0.0f;
        for (int32_t corner = 0; corner < count; ++corner)
            sum += weights[corner] * sources[corner][k];
        out[k] = sum;
    }
}
} // namespace

void KeyGrid::Reflect(calvex::ClassBuilder<KeyGrid>& r)
{
    r.Field("axes", &KeyGrid::axes, calvex::FA::Public);
    r.Method("NeedsUpdate", &KeyGrid::NeedsUpdate);
    r.Method("LocateKeys", &KeyGrid::LocateKeys);
    r.Method("BuildCornerTable", &KeyGrid::BuildCornerTable);
    r.Method("InterpolateInt", &KeyGrid::InterpolateInt);
    r.Method("InterpolateFloat", &KeyGrid::InterpolateFloat);
    r.Method("InterpolatePoints", &KeyGrid::InterpolatePoints);
}

void KeyGrid::Read(const calvex::Ref<PuppetReader>& reader)
{
    axes = reader->ReadListOf<KeyAxis>();
}

int64_t KeyGrid::CombinationCount() const
{
    int64_t count = 1;
    // Without axes there is one combination, so keyed data has a single entry.
    if (axes.IsNull())
        return count;
    for (uint32_t i = 0; i < axes->Length(); ++i)
    {
        const KeyAxis* axis = (*axes)[i].Get();
        // A zero makes the whole product zero. The cap is tested by division before multiplying:
        // two axes of 50000 keys stop at the second, as 50000 exceeds 2147483647 / 50000 = 42949.
        const int64_t keys = axis == nullptr || axis->keyCount < 0 ? 0 : axis->keyCount;
        // Past the int range no array could match: stop there rather than overflow.
        if (keys != 0 && count > std::numeric_limits<int32_t>::max() / keys)
            return std::numeric_limits<int64_t>::max();
        count *= keys;
    }
    return count;
}

// The cached index is requested with the state's initialisation count, so an index stored under
// another count is looked up again by identifier. With `store` false the axis is left as it was;
// NeedsUpdate asks that way, LocateKeys stores.
int32_t KeyGrid::ParameterIndexOf(PuppetState& state, KeyAxis& axis, bool store)
{
    const int32_t stamp = state.get_InitCount();
    const int32_t cached = axis.GetCachedParameterIndex(stamp);
    if (cached != KeyAxis::kNotResolved)
        return cached;
    const int32_t index = state.GetParamIndex(axis.GetParameterId());
    if (store)
        axis.SetCachedParameterIndex(index, stamp);
    return index;
}

bool KeyGrid::NeedsUpdate(const calvex::Ref<PuppetState>& state)
{
    if (state->IsDirty())
        return true;
    // One changed parameter is enough, so the direction of the loop does not affect the answer. A
    // grid with an empty axis list depends on the dirty flag alone.
    for (int32_t i = axes->GetLength() - 1; i >= 0; --i)
    {
        const int32_t index = ParameterIndexOf(*state, *axes->At(i), false);
        if (state->IsParamChanged(index))
            return true;
    }
    return false;
}

int32_t KeyGrid::LocateKeys(const calvex::Ref<PuppetState>& state, const calvex::Ref<Flags>& outside)
{
    int32_t blending = 0;
    for (uint32_t a = 0; a < axes->Length(); ++a)
    {
        KeyAxis& axis = *(*axes)[a];
        const int32_t index = ParameterIndexOf(*state, axis, true);
        // Raising here leaves the axes before this one with their new keys and the later ones with
        // their old, so the corner table must not be built afterwards.
        if (index < 0)
            RaiseNoIndex(axis);
        const float v = state->GetParamFloat(index);
        const int32_t count = axis.GetKeyCount();
        // An axis without keys keeps -1 and fraction 0. If it is the sole axis, the flat index
        // becomes -1, which the bound check of the Blend methods rejects.
        int32_t key = -1;
        float fraction = 0.0f;
        if (count > 0)
        {
            // Search reads through a raw pointer up to count - 1, so that last key is checked
            // first.
            Check(*axis.GetKeyValues(), count - 1);
            const float* keys = axis.GetKeyValues()->Elements();
            bool outsideKeys = false;
            key = Search(keys, count, v, fraction, outsideKeys);
            if (outsideKeys)
                outside->At(0) = true;
            // BuildCornerTable uses the same test against exactly zero to choose the axes it
            // lists. Both must agree, or the number of fractions would not match the number of
            // corners.
            if (fraction != 0.0f)
                ++blending;
        }
        axis.SetKeyIndex(key);
        axis.SetFraction(fraction);
    }
    return blending;
}

void KeyGrid::BuildCornerTable(const calvex::Ref<PuppetState>&, const calvex::Ref<Corners>& corners,
                               const calvex::Ref<Floats>& fractions, int32_t blending)
{
    // More than 62 blending axes cannot be counted in 64 bits; all of them are far past the table.
    const int64_t cornerCount = blending < 62 ? int64_t{1} << blending : std::numeric_limits<int64_t>::max();
    // Must come before `flat` is filled, which has room for kMaxCorners. Six blending axes give 64
    // corners and pass, seven give 128 and raise.
    if (cornerCount > kMaxCorners)
        RaiseTooManyCorners(*corners, cornerCount);
    const int32_t count = static_cast<int32_t>(cornerCount);
    // Index `count` is the terminator's slot; checking it covers the corners below it too, so 64
    // corners need a table of 65.
    Check(*corners, count);
    // The table holds 16 bits of each flat index; summing modulo 2^32 keeps those bits exact
    // without overflow, however a file's key counts multiply.
    uint32_t flat[kMaxCorners];
    std::fill_n(flat, count, 0u);
    // `stride` is the distance in the keyed data between neighbouring keys of the current axis;
    // `listed` numbers the blending axes alone, so it can lag behind `a`.
    uint32_t stride = 1;
    int32_t listed = 0;
    for (uint32_t a = 0; a < axes->Length(); ++a)
    {
        const KeyAxis& axis = *(*axes)[a];
        const uint32_t key = static_cast<uint32_t>(axis.GetKeyIndex());
        if (axis.GetFraction() == 0.0f)
        {
            for (int32_t c = 0; c < count; ++c)
                flat[c] += key * stride;
        }
        else
        {
            // Bit `listed` of the corner number adds one to the key. Take axes of 3 and 4 keys,
            // both blending at keys 1 and 2: the first axis gives 1, 2, 1, 2, the second adds 6,
            // 6, 9, 9 with stride 3, and the corners are 7, 8, 10, 11.
            for (int32_t c = 0; c < count; ++c)
                flat[c] += (key + ((static_cast<uint32_t>(c) >> listed) & 1u)) * stride;
            Check(*fractions, listed);
            (*fractions)[static_cast<uint32_t>(listed++)] = axis.GetFraction();
        }
        // Axes resting on a key also widen the stride, as their keys take up room in the data all
        // the same.
        stride *= static_cast<uint32_t>(axis.GetKeyCount());
    }
    for (int32_t c = 0; c < count; ++c)
        (*corners)[static_cast<uint32_t>(c)] = static_cast<int16_t>(flat[c]);
    (*corners)[static_cast<uint32_t>(count)] = kCornerEnd;
    // The closing -1 takes one slot more than there are blending axes and cannot be mistaken for a
    // fraction, which lies between 0 and 1.
    Check(*fractions, listed);
    (*fractions)[static_cast<uint32_t>(listed)] = -1.0f;
}

// Bit j of a corner picks fraction j or its complement, matching the bit order of
// BuildCornerTable. Fractions 0.25 and 0.5 give 0.375, 0.125, 0.375 and 0.125, which add up to 1.
// `weights` needs room for 2^blending floats; with no blending axis the single weight is 1.
void KeyGrid::CornerWeights(const Floats& fractions, int32_t blending, float* weights)
{
    const int32_t count = 1 << blending;
    for (int32_t c = 0; c < count; ++c)
    {
        float w = 1.0f;
        for (int32_t j = 0; j < blending; ++j)
        {
            const float t = fractions[static_cast<uint32_t>(j)];
            w *= ((c >> j) & 1) != 0 ? t : 1.0f - t;
        }
        weights[c] = w;
    }
}

int32_t KeyGrid::Prepare(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                         const calvex::Ref<Flags>& outside)
{
    const int32_t blending = grid->LocateKeys(state, outside);
    // Reads the keys and fractions that LocateKeys has just put on the axes, so the two calls
    // cannot be swapped.
    grid->BuildCornerTable(state, state->GetCornerTable(), state->GetFractionList(), blending);
    return blending;
}

int32_t KeyGrid::InterpolateInt(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                const calvex::Ref<Flags>& outside, const calvex::Ref<Ints>& values)
{
    // Inside the class this name finds the static member with three parameters, not the two-value
    // helper at the top.
    return BlendInt(state, Prepare(state, grid, outside), values);
}

int32_t KeyGrid::BlendInt(const calvex::Ref<PuppetState>& state, int32_t blending,
                          const calvex::Ref<Ints>& values)
{
    Corners& corners = *state->GetCornerTable();
    const Floats& fractions = *state->GetFractionList();
    const int32_t count = 1 << blending;
    // Sized for the six axes that BuildCornerTable lets through; a larger `blending` would overrun
    // it.
    int32_t v[kMaxCorners];
    for (int32_t c = 0; c < count; ++c)
        v[c] = Fetch(*values, corners[static_cast<uint32_t>(c)]);
    // Has to return before the nested blend, whose recursion ends at axis 0 and would start at -1
    // here.
    if (blending == 0)
        return v[0];
    // Truncating per level matters: corners 0, 1, 1, 2 at fractions 0.5 and 0.5 give 0 and 1, then
    // 0, where a weighted sum would give 1.
    if (blending <= 4)
        return NestedInt(v, fractions.Elements(), blending - 1, 0);
    float weights[kMaxCorners];
    CornerWeights(fractions, blending, weights);
    float sum = 0.0f;
    for (int32_t c = 0; c < count; ++c)
        sum += weights[c] * static_cast<float>(v[c]);
    return static_cast<int32_t>(sum + 0.5f);
}

float KeyGrid::InterpolateFloat(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                const calvex::Ref<Flags>& outside, const calvex::Ref<Floats>& values)
{
    return BlendFloat(state, Prepare(state, grid, outside), values);
}

float KeyGrid::BlendFloat(const calvex::Ref<PuppetState>& state, int32_t blending,
                          const calvex::Ref<Floats>& values)
{
    Corners& corners = *state->GetCornerTable();
    const Floats& fractions = *state->GetFractionList();
    const int32_t count = 1 << blending;
    float v[kMaxCorners];
    for (int32_t c = 0; c < count; ++c)
        v[c] = Fetch(*values, corners[static_cast<uint32_t>(c)]);
    if (blending == 0)
        return v[0];
    // Up to four axes are nested as for integers, more are summed by weight; nothing is rounded to
    // whole numbers on either path.
    if (blending <= 4)
        return NestedFloat(v, fractions.Elements(), blending - 1, 0);
    float weights[kMaxCorners];
    CornerWeights(fractions, blending, weights);
    float sum = 0.0f;
    for (int32_t c = 0; c < count; ++c)
        sum += weights[c] * v[c];
    return sum;
}

void KeyGrid::InterpolatePoints(const calvex::Ref<PuppetState>& state, const calvex::Ref<KeyGrid>& grid,
                                const calvex::Ref<Flags>& outside, int32_t pointCount,
                                const calvex::Ref<PointArrays>& points,
                                const calvex::Ref<Floats>& destination, int32_t offset, int32_t stride)
{
    BlendPoints(state, Prepare(state, grid, outside), pointCount, points, destination, offset, stride);
}

void KeyGrid::BlendPoints(const calvex::Ref<PuppetState>& state, int32_t blending, int32_t pointCount,
                          const calvex::Ref<PointArrays>& points, const calvex::Ref<Floats>& destination,
                          int32_t offset, int32_t stride)
{
    Corners& corners = *state->GetCornerTable();
    const int32_t count = 1 << blending;
    const float* sources[kMaxCorners];
    for (int32_t c = 0; c < count; ++c)
    {
        const int16_t flat = corners[static_cast<uint32_t>(c)];
        Check(*points, flat);
        Floats& source = *(*points)[static_cast<uint32_t>(flat)];
        // The last y read is at 2 * pointCount - 1. All sources and then the destination are
        // checked before the first write, so a failed check leaves the destination unchanged.
        if (pointCount > 0)
            Check(source, int64_t{2} * pointCount - 1);
        sources[c] = source.Elements();
    }
    CheckStrided(*destination, pointCount, offset, stride);
    float* out = destination->Elements();
    // On a key in every axis with packed points, source and destination have the same layout and
    // one copy does.
    if (blending == 0 && offset == 0 && stride == 2)
    {
        std::copy(sources[0], sources[0] + 2 * pointCount, out);
        return;
    }
    if (blending == 0)
    {
        for (int32_t m = 0; m < pointCount; ++m)
            std::copy(sources[0] + 2 * m, sources[0] + 2 * m + 2, out + offset + int64_t{m} * stride);
        return;
    }
    // The weights depend on the corners alone, so they are computed once and shared by all points.
    float weights[kMaxCorners];
    CornerWeights(*state->GetFractionList(), blending, weights);
    if (offset == 0 && stride == 2)
    {
        BlendPacked(sources, weights, count, int64_t{2} * pointCount, out);
        return;
    }
    for (int32_t m = 0; m < pointCount; ++m)
    {
        float x = 0.0f;
        float y = 0.0f;
        for (int32_t c = 0; c < count; ++c)
        {
            x += weights[c] * sources[c][2 * m];
            y += weights[c] * sources[c][2 * m + 1];
        }
        // With offset 2 and stride 5, point 1 goes to floats 7 and 8; those between the points
        // keep their content.
        float* target = out + offset + static_cast<int64_t>(m) * stride;
        target[0] = x;
        target[1] = y;
    }
}
} // namespace Puppet
