/*
 * Checks the arithmetic that blends animation value records: weighted sums, layers, reference
 * subtraction and loop correction. The fixture creates and owns the records most tests use, and
 * when a test ends it verifies that the masked-out entry of each array kept its content before
 * freeing them. A weighted blend runs in two stages: AccumulateValueArray is called once per input
 * and updates the output, the weights and the ready mask together, then FinishValueArrayBlend
 * turns the sums into final values. Expected rotations come from Eigen or from a formula worked
 * out in the test, and the other results from numbers written in the cases.
 */
#include "Runtime/Animation/Runtime/ValueArrayBlend.h"

#include "Tests/Runtime/Animation/Runtime/CountingAllocator.h"
#include "Tests/Runtime/Animation/Runtime/EigenReference.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using namespace trovant;
using math::float4;

// Arithmetic on not-a-number gives not-a-number, so a masked-out entry that leaks into a result
// shows up. Ints have no such value, so they carry a marker instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t kUnreadInt = 0x7EADBEEF;
const float4 kNaN4{kNaN, kNaN, kNaN, kNaN};

// One value of each blended kind at index 0, and at index 1 a second one
// that every mask leaves out: it holds not-a-number (or a marker int) in
// every record and must keep it through every operation.
struct Values
{
    float f = 0.0f;
    int32_t i = 0;
    float4 p, q{0, 0, 0, 1}, s{1, 1, 1, 1};
};

class AnimationRuntimeValueBlend : public AnimationRuntimeTest
{
protected:
    // Each code appears twice, so each section has an index 0 to blend and an index 1 to leave
    // alone. The codes are 1 for floats, 3 for ints, 6 for positions, 7 for quaternions and 8 for
    // scales.
    void SetUp() override { m_Constant = BuildValueConstant({1, 1, 3, 3, 6, 6, 7, 7, 8, 8}, allocator); }
    void TearDown() override
    {
        // Inputs and defaults are in this list as well as outputs, so an operation that wrote to
        // entry 1 of any of them fails the test without an explicit check there.
        for (ValueArray* a : m_Arrays)
        {
            ExpectUnreadKept(*a);
            DestroyValueArray(a, allocator);
        }
        for (ValueArrayMask* m : m_Masks)
            DestroyValueArrayMask(m, allocator);
        for (ValueArrayWeight* w : m_Weights)
            DestroyValueArrayWeight(w, allocator);
        // The constant goes last, after the records created from it.
        DestroyValueArrayConstant(m_Constant, allocator);
        AnimationRuntimeTest::TearDown();
    }

    // The fixture keeps ownership, so callers must not destroy the record. The reference stays
    // valid when m_Arrays grows, since the vector holds pointers and the records themselves do not
    // move.
    ValueArray& Array(const Values& v)
    {
        ValueArray* a = CreateValueArray(*m_Constant, allocator);
        Set(*a, v);
        a->m_FloatValues[1] = kNaN;
        a->m_IntValues[1] = kUnreadInt;
        a->m_PositionValues[1] = a->m_QuaternionValues[1] = a->m_ScaleValues[1] = kNaN4;
        m_Arrays.push_back(a);
        return *a;
    }
    // Writes entry 0 alone; Array then fills entry 1 with the unread markers.
    static void Set(ValueArray& a, const Values& v)
    {
        a.m_FloatValues[0] = v.f;
        a.m_IntValues[0] = v.i;
        a.m_PositionValues[0] = v.p;
        a.m_QuaternionValues[0] = v.q;
        a.m_ScaleValues[0] = v.s;
    }
    // Entry 0 of every section set to value, entry 1 clear.
    ValueArrayMask& Mask(bool value)
    {
        ValueArrayMask* m = CreateValueArrayMask(*m_Constant, allocator);
        m->m_FloatValues[0] = m->m_IntValues[0] = m->m_PositionValues[0] = m->m_QuaternionValues[0] =
            m->m_ScaleValues[0] = value;
        m_Masks.push_back(m);
        return *m;
    }
    ValueArrayWeight& Weights()
    {
        m_Weights.push_back(CreateValueArrayWeight(*m_Constant, allocator));
        return *m_Weights.back();
    }

    static void ExpectUnreadKept(const ValueArray& a)
    {
        // Not-a-number is unequal even to itself, so an equality check would fail on an entry that
        // was kept.
        EXPECT_TRUE(std::isnan(a.m_FloatValues[1]));
        EXPECT_EQ(a.m_IntValues[1], kUnreadInt);
        for (const float4* v : {&a.m_PositionValues[1], &a.m_QuaternionValues[1], &a.m_ScaleValues[1]})
            EXPECT_TRUE(std::isnan(v->x) && std::isnan(v->y) && std::isnan(v->z) && std::isnan(v->w));
    }

    ValueArrayConstant* m_Constant = nullptr;
    std::vector<ValueArray*> m_Arrays;
    std::vector<ValueArrayMask*> m_Masks;
    std::vector<ValueArrayWeight*> m_Weights;
};

// Compares component by component, so q and -q count as different although they are the same
// rotation. Tests that use it for rotations therefore also fix the sign.
void ExpectNear4(const float4& a, const float4& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// A quaternion stores the sine and cosine of half the angle: 0.38268343 and 0.9238795 are those of
// 22.5 degrees.
const float4 kTurnY{0.0f, 0.38268343f, 0.0f, 0.9238795f}; // 45 degrees about y
const float4 kTurnX{0.25881904f, 0.0f, 0.0f, 0.9659258f}; // 30 degrees about x

TEST_F(AnimationRuntimeValueBlend, WeightedSums)
{
    struct Input
    {
        Values v;
        float weight;
    };
    const Values defaults{10.0f, 99, {1, 1, 1, 0}, kTurnX, {2, 2, 2, 1}};
    // In the second case the weights sum to 0.6, so the defaults fill the missing 0.4: the float
    // is 0.3 * 1 + 0.3 * 3 + 0.4 * 10 = 5.2 and the scale 0.6 * 1 + 0.4 * 2 = 1.4. The int ignores
    // that share: 0.4 is the largest weight, yet the result is 1 from the first input, not 99. The
    // first case feeds a quaternion of length 2 and expects it normalised.
    const struct Case
    {
        const char* name;
        std::vector<Input> inputs;
        bool withDefaults;
        Values want;
    } cases[] = {
        {"one input of weight 1 gives the input",
         {{{3.0f, 4, {1, 2, 3, 0}, {0, 0, 0, 2}, {2, 3, 4, 1}}, 1.0f}},
         true,
         {3.0f, 4, {1, 2, 3, 0}, {0, 0, 0, 1}, {2, 3, 4, 1}}},
        {"0.3 and 0.3 take 0.4 of the defaults",
         {{{1.0f, 1, {1, 0, 0, 0}, kTurnY, {1, 1, 1, 1}}, 0.3f},
          {{3.0f, 2, {0, 1, 0, 0}, kTurnY, {1, 1, 1, 1}}, 0.3f}},
         true,
         {0.3f * 1 + 0.3f * 3 + 4, 1, {0.3f + 0.4f, 0.3f + 0.4f, 0.4f, 0}, {}, {1.4f, 1.4f, 1.4f, 1.0f}}},
        {"an int takes the first of the largest weights",
         {{{0, 1, {}, kTurnY, {}}, 0.4f}, {{0, 2, {}, kTurnY, {}}, 0.6f}, {{0, 3, {}, kTurnY, {}}, 0.6f}},
         false,
         {0, 2, {}, kTurnY, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The output, ready mask and weights carry state from one accumulate call to the next, so
        // each case needs its own set. A clear ready mask means that nothing has been summed yet.
        ValueArray& output = Array({});
        ValueArrayMask& ready = Mask(false);
        ValueArrayWeight& weights = Weights();
        const ValueArrayMask& inputMask = Mask(true);
        // The order of the inputs matters: with int weights 0.4, 0.6 and 0.6 the second input
        // wins, because the third only equals it.
        for (const Input& in : c.inputs)
            AccumulateValueArray(output, weights, ready, Array(in.v), inputMask, in.weight);
        FinishValueArrayBlend(output, ready, weights, c.withDefaults ? &Array(defaults) : nullptr);
        EXPECT_NEAR(output.m_FloatValues[0], c.want.f, 1e-5f);
        EXPECT_EQ(output.m_IntValues[0], c.want.i);
        ExpectNear4(output.m_PositionValues[0], c.want.p, 1e-5f);
        ExpectNear4(output.m_ScaleValues[0], c.want.s, 1e-5f);
        // A zero quaternion is no rotation, so here it marks a case whose expected rotation is
        // computed below.
        if (c.want.q == float4{})
        {
            // 0.6 of kTurnY and 0.4 of kTurnX, normalised: checked against Eigen.
            const Eigen::Vector4d sum = 0.6 * Eigen::Vector4d(kTurnY.x, kTurnY.y, kTurnY.z, kTurnY.w) +
                                        0.4 * Eigen::Vector4d(kTurnX.x, kTurnX.y, kTurnX.z, kTurnX.w);
            const Eigen::Vector4d n = sum.normalized();
            ExpectNear4(output.m_QuaternionValues[0],
                        {float(n.x()), float(n.y()), float(n.z()), float(n.w())});
        }
        else
            ExpectNear4(output.m_QuaternionValues[0], c.want.q);
    }
}

// Floats are summed four at a time: every lane, and the ones past the last
// full four, must give the scalar sum, and values a mask leaves out keep
// their bits in sums and weights.
TEST_F(AnimationRuntimeValueBlend, FloatSumsOfEveryLaneEqualTheScalarSum)
{
    // Eleven gives two full groups of four and three values left over, so both the grouped and the
    // remaining path run.
    constexpr uint32_t kCount = 11;
    ValueArrayConstant* floats = BuildValueConstant({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, allocator);
    ValueArray* output = CreateValueArray(*floats, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(*floats, allocator);
    ValueArrayMask* ready = CreateValueArrayMask(*floats, allocator);
    ValueArray* input = CreateValueArray(*floats, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*floats, allocator);
    float wantSum[kCount], wantWeight[kCount];
    bool started[kCount] = {};
    // Sums and weights start as not-a-number, so the first feed of a value has to start from zero
    // instead of adding to what is there. Value 2 must still hold these bits at the end.
    for (uint32_t k = 0; k < kCount; ++k)
        output->m_FloatValues[k] = weights->m_FloatValues[k] = wantSum[k] = wantWeight[k] = kNaN;
    const float inputWeights[] = {0.3f, 0.45f, 0.25f};
    for (uint32_t n = 0; n < 3; ++n)
    {
        for (uint32_t k = 0; k < kCount; ++k)
        {
            // Value 2 is never fed; the others start at different inputs.
            mask->m_FloatValues[k] = k != 2 && (k + n) % 3 != 0;
            // Inputs that are left out hold not-a-number, so a lane that ignored its mask would
            // spoil its sum.
            input->m_FloatValues[k] = mask->m_FloatValues[k] ? float(k) * 1.7f - float(n) : kNaN;
            if (!mask->m_FloatValues[k])
                continue;
            // The scalar reference starts a sum at its first feed. Value 0 is left out of input 0
            // and fed by the other two, so its weight ends as 0.45 + 0.25.
            if (!started[k])
                wantSum[k] = wantWeight[k] = 0.0f;
            started[k] = true;
            wantWeight[k] += inputWeights[n];
            wantSum[k] += inputWeights[n] * input->m_FloatValues[k];
        }
        AccumulateValueArray(*output, *weights, *ready, *input, *mask, inputWeights[n]);
    }
    for (uint32_t k = 0; k < kCount; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(ready->m_FloatValues[k], started[k]);
        // Comparing bytes allows no rounding difference and also works for value 2, whose expected
        // result is not-a-number.
        EXPECT_EQ(std::memcmp(&output->m_FloatValues[k], &wantSum[k], sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&weights->m_FloatValues[k], &wantWeight[k], sizeof(float)), 0);
    }
    // These records are freed by hand because they are not in the fixture's lists; its unread
    // check reads sections that a constant with nothing but floats does not have.
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(input, allocator);
    DestroyValueArrayMask(ready, allocator);
    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArray(output, allocator);
    DestroyValueArrayConstant(floats, allocator);
}

TEST_F(AnimationRuntimeValueBlend, OppositeRotationsAlignAndEmptySumsBecomeIdentity)
{
    ValueArray& output = Array({});
    ValueArrayMask& ready = Mask(false);
    ValueArrayWeight& weights = Weights();
    const ValueArrayMask& inputMask = Mask(true);
    AccumulateValueArray(output, weights, ready, Array({0, 0, {}, kTurnY, {}}), inputMask, 0.25f);
    // The negated quaternion is the same rotation, but adding it as it stands would cancel the
    // first to zero. It has to be flipped to the side of the running sum, which gives 0.25 + 0.25
    // = 0.5 of kTurnY. The sum is checked before finishing, so it is not normalised yet.
    AccumulateValueArray(output, weights, ready, Array({0, 0, {}, -kTurnY, {}}), inputMask, 0.25f);
    ExpectNear4(output.m_QuaternionValues[0], 0.5f * kTurnY);
    EXPECT_FLOAT_EQ(weights.m_QuaternionValues[0], 0.5f);

    // A rotation fed only with weight 0 sums to zero: finished, the identity.
    ValueArray& nothing = Array({});
    ValueArrayMask& nothingReady = Mask(false);
    ValueArrayWeight& nothingWeights = Weights();
    AccumulateValueArray(nothing, nothingWeights, nothingReady, Array({0, 0, {}, kTurnY, {}}), inputMask,
                         0.0f);
    FinishValueArrayBlend(nothing, nothingReady, nothingWeights, nullptr);
    // A zero sum has no length to divide by, so the finish has to substitute the identity instead
    // of normalising.
    EXPECT_EQ(nothing.m_QuaternionValues[0], math::kQuatIdentity);
}

TEST_F(AnimationRuntimeValueBlend, Layers)
{
    const Values defaults{0.0f, 5, {0, 0, 0, 0}, kTurnX, {1, 1, 1, 1}};
    const Values base{1.0f, 6, {0, 0, 4, 0}, kTurnY, {2, 2, 2, 1}};
    const Values input{2.0f, 7, {2, 0, 0, 0}, math::kQuatIdentity, {3, 3, 3, 1}};
    // An override moves from the start value towards the input: at 0.5 the untouched float goes
    // from default 0 to 1, the written one from base 1 to 1.5. An int switches only above half, so
    // 0.5 keeps it and 0.51 takes 7. Additive adds linear values, 1 + 2 = 3, but the int is
    // replaced, not summed.
    const struct Case
    {
        const char* name;
        bool untouched, additive;
        float weight;
        Values want;
    } cases[] = {
        {"override 0.5 over an untouched value starts from the defaults",
         true,
         false,
         0.5f,
         {1.0f, 5, {1, 0, 0, 0}, {}, {2, 2, 2, 1}}},
        {"override 0.51 takes the int",
         true,
         false,
         0.51f,
         {1.02f, 7, {1.02f, 0, 0, 0}, {}, {2.02f, 2.02f, 2.02f, 1}}},
        {"override 0.5 over a written value",
         false,
         false,
         0.5f,
         {1.5f, 6, {1, 0, 2, 0}, {}, {2.5f, 2.5f, 2.5f, 1}}},
        {"override 1 copies the input", false, false, 1.0f, input},
        {"additive identity rotation leaves the base",
         false,
         true,
         1.0f,
         {3.0f, 7, {2, 0, 4, 0}, kTurnY, {5, 5, 5, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The output holds the base even in the untouched cases, so a result built from it instead
        // of the defaults would differ.
        ValueArray& output = Array(base);
        ValueArrayMask& untouched = Mask(c.untouched);
        BlendValueArrayLayer(Array(defaults), Array(input), Mask(true), c.additive, output, untouched,
                             c.weight);
        EXPECT_NEAR(output.m_FloatValues[0], c.want.f, 1e-6f);
        EXPECT_EQ(output.m_IntValues[0], c.want.i);
        ExpectNear4(output.m_PositionValues[0], c.want.p);
        ExpectNear4(output.m_ScaleValues[0], c.want.s);
        // The layer must clear the flags of what it wrote, so that a following layer blends over
        // this result and not over the defaults again.
        EXPECT_FALSE(untouched.m_FloatValues[0] || untouched.m_IntValues[0] ||
                     untouched.m_PositionValues[0] || untouched.m_QuaternionValues[0] ||
                     untouched.m_ScaleValues[0]);
        if (c.want.q == float4{})
        {
            // Halfway (or 0.51 of the way) from the base rotation to the identity.
            const float4 from = c.untouched ? defaults.q : base.q;
            // The expected rotation is a straight blend of components, normalised afterwards, not
            // a spherical interpolation.
            const float4 lerp = from + c.weight * (math::kQuatIdentity - from);
            ExpectNear4(output.m_QuaternionValues[0], lerp * (1.0f / std::sqrt(math::Dot4(lerp, lerp))));
        }
        else
            ExpectNear4(output.m_QuaternionValues[0], c.want.q);
    }
}

TEST_F(AnimationRuntimeValueBlend, ReferenceAndLoopBlend)
{
    const Values start{1.0f, 1, {1, 0, 0, 0}, kTurnY, {1, 1, 1, 1}};
    const Values stop{3.0f, 2, {0, 0, 2, 0}, kTurnX, {2, 2, 2, 1}};
    const Values value{10.0f, 3, {5, 5, 5, 0}, kTurnY, {4, 4, 4, 1}};

    // The reference removed: linear values subtract, rotations conj(ref) value.
    ValueArray& additive = Array(value);
    // The stop record serves as the reference: the float gives 10 - 3 = 7 and the position's z 5 -
    // 2 = 3. The scale's w drops to 0, and the int stays as it was.
    SubtractValueArrayReference(Array(stop), additive, Mask(true));
    EXPECT_FLOAT_EQ(additive.m_FloatValues[0], 7.0f);
    EXPECT_EQ(additive.m_IntValues[0], 3);
    ExpectNear4(additive.m_PositionValues[0], {5, 5, 3, 0});
    ExpectNear4(additive.m_ScaleValues[0], {2, 2, 2, 0});
    // The order of the factors matters, since rotations about y and x do not commute.
    const Eigen::Quaterniond relative =
        eigen_reference::Rotation(stop.q).conjugate() * eigen_reference::Rotation(value.q);
    eigen_reference::ExpectSameRotation(additive.m_QuaternionValues[0], relative, 1e-6);

    // t = 0 changes nothing; t = 1 adds the whole start - stop difference.
    ValueArray& still = Array(value);
    ApplyValueArrayLoopBlend(Array(start), Array(stop), still, Mask(true), 0.0f);
    EXPECT_EQ(still.m_FloatValues[0], value.f);
    ExpectNear4(still.m_PositionValues[0], value.p);
    ExpectNear4(still.m_QuaternionValues[0], value.q);

    ValueArray& bent = Array(value);
    ApplyValueArrayLoopBlend(Array(start), Array(stop), bent, Mask(true), 1.0f);
    // The float gives 10 + (1 - 3) = 8. Position and scale shift by the same start - stop rule,
    // and the int is left alone.
    EXPECT_FLOAT_EQ(bent.m_FloatValues[0], 8.0f);
    EXPECT_EQ(bent.m_IntValues[0], 3);
    ExpectNear4(bent.m_PositionValues[0], {6, 5, 3, 0});
    ExpectNear4(bent.m_ScaleValues[0], {3, 3, 3, 1});
    // The correction conj(stop) start multiplies on the right, so a value equal to stop would
    // become exactly start, which closes the loop.
    const Eigen::Quaterniond corrected = eigen_reference::Rotation(value.q) *
                                         eigen_reference::Rotation(stop.q).conjugate() *
                                         eigen_reference::Rotation(start.q);
    eigen_reference::ExpectSameRotation(bent.m_QuaternionValues[0], corrected, 1e-6);
}

} // namespace
