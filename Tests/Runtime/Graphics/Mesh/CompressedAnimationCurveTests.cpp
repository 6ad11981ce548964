#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"

#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
uint32_t Word(const PackedBitVectorQuat& packed, uint32_t index)
{
    uint32_t word;
    std::memcpy(&word, packed.m_Data.data() + 4 * index, 4);
    return word;
}

Quaternionf Normalized(Quaternionf q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

QuaternionCurve::Key Key(float time, Quaternionf value, Quaternionf in, Quaternionf out)
{
    QuaternionCurve::Key key(time, value);
    key.inSlope = in;
    key.outSlope = out;
    return key;
}

std::vector<float> Times(const QuaternionCurve& curve)
{
    std::vector<float> times;
    for (const QuaternionCurve::Key& key : curve.GetKeys())
        times.push_back(key.time);
    return times;
}
} // namespace

// The identity packs to code 3, x in 9 bits and y, z in 10, each at the
// middle of its range; w is rebuilt just below 1.
TEST(PackedBitVectorQuatTests, TheIdentityPacksToItsDocumentedBits)
{
    PackedBitVectorQuat packed;
    const Quaternionf identity = Quaternionf::Identity();
    packed.PackQuats(&identity, 1);
    ASSERT_EQ(packed.m_Data.size(), 4u);
    EXPECT_EQ(Word(packed, 0), 3u | (255u << 3) | (511u << 12) | (511u << 22));
    Quaternionf out;
    ASSERT_TRUE(packed.UnpackQuats(&out));
    EXPECT_FLOAT_EQ(out.x, float(255.0 / 255.5 - 1.0));
    EXPECT_FLOAT_EQ(out.y, float(511.0 / 511.5 - 1.0));
    EXPECT_FLOAT_EQ(out.z, out.y);
    EXPECT_LT(out.w, 1.0f);
    EXPECT_GT(out.w, 0.99999f);
}

// Every largest component, either sign, ties, and the others at the ends
// of their range come back within one step of their bits, one after the
// other at every position of the array.
TEST(PackedBitVectorQuatTests, QuaternionsRoundTripWithTheLargestAndItsSignRebuilt)
{
    const float h = std::sqrt(0.5f);
    const struct
    {
        Quaternionf q;
        uint32_t code;
    } cases[] = {
        {{1, 0, 0, 0}, 0},
        {{0, -1, 0, 0}, 5},
        {{0, 0, 1, 0}, 2},
        {{0, 0, 0, -1}, 7},
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0},
        {{-0.5f, 0.5f, 0.5f, 0.5f}, 4},
        {{0.5f, -0.5f, 0.5f, -0.5f}, 0},
        {{0, h, 0, -h}, 1},
        {{-h, 0, -h, 0}, 4},
        {Normalized({0.1f, -0.2f, 0.3f, 0.9f}), 3},
        {Normalized({-0.9f, 0.3f, -0.2f, 0.1f}), 4},
    };
    const uint32_t count = uint32_t(std::size(cases));
    std::vector<Quaternionf> values;
    for (const auto& c : cases)
        values.push_back(c.q);
    PackedBitVectorQuat packed;
    packed.PackQuats(values.data(), count);
    ASSERT_EQ(packed.m_NumItems, count);
    ASSERT_EQ(packed.m_Data.size(), 4u * count);
    std::vector<Quaternionf> out(count);
    ASSERT_TRUE(packed.UnpackQuats(out.data()));
    for (uint32_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Word(packed, i) & 7u, cases[i].code);
        // One step of its bits for a stored component; the rebuilt largest
        // takes up the others' errors.
        const int largest = int(cases[i].code % 4);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(out[i][c], cases[i].q[c], c == largest ? 0.015 : 2.0 / 511 + 1e-6)
                << "component " << c;
    }
}

// Short bytes are refused with nothing written; bits whose three components
// are longer than a unit give a largest component of 0, not NaN; a NaN is
// never taken as the largest and packs as the bottom of its range.
TEST(PackedBitVectorQuatTests, DamagedBitsAreRefusedOrGiveFiniteValues)
{
    PackedBitVectorQuat packed;
    const Quaternionf two[2] = {Quaternionf::Identity(), Quaternionf::Identity()};
    packed.PackQuats(two, 2);
    packed.m_Data.resize_uninitialized(7);
    Quaternionf out[2] = {{9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_FALSE(packed.UnpackQuats(out));
    EXPECT_EQ(out[0].x, 9.0f);

    packed.m_NumItems = 1;
    const uint32_t allOnes = 3u | (511u << 3) | (1023u << 12) | (1023u << 22);
    std::memcpy(packed.m_Data.data(), &allOnes, 4);
    ASSERT_TRUE(packed.UnpackQuats(out));
    EXPECT_EQ(out[0].x, 1.0f);
    EXPECT_EQ(out[0].w, 0.0f);

    const Quaternionf nan{std::nanf(""), 0, 0, 1};
    packed.PackQuats(&nan, 1);
    EXPECT_EQ(Word(packed, 0) & 7u, 3u);
    EXPECT_EQ((Word(packed, 0) >> 3) & 511u, 0u);
}

// Times pack as hundredths differences, values as quaternions, slopes in
// 6 bits with the out-slopes only when they differ; decoding rebuilds the
// keys, wrap modes and path.
TEST(CompressedAnimationCurveTests, ARotationCurveRoundTripsItsKeysSlopesAndModes)
{
    const Quaternionf a = Quaternionf::Identity(), b = Normalized({0, 0.5f, 0, 1}),
                      c = Normalized({0.5f, 0, 0, 1});
    const Quaternionf zero{0, 0, 0, 0}, slope{0, 1, 0, -1};
    for (bool sameSlopes : {true, false})
    {
        SCOPED_TRACE(sameSlopes);
        QuaternionCurve curve;
        curve.GetKeys().push_back(Key(0, a, zero, zero));
        curve.GetKeys().push_back(Key(0.5f, b, slope, sameSlopes ? slope : zero));
        curve.GetKeys().push_back(Key(1.25f, c, zero, sameSlopes ? zero : slope));
        curve.SetStoredInfinity(0, 1);

        CompressedAnimationCurve compressed;
        compressed.CompressQuatCurve(curve, "Root/Arm");
        uint32_t times[3];
        compressed.m_Times.UnpackInts(times);
        EXPECT_EQ(std::vector<uint32_t>(times, times + 3), (std::vector<uint32_t>{0, 50, 75}));
        EXPECT_EQ(compressed.m_Slopes.m_NumItems, sameSlopes ? 12u : 24u);
        EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6u);

        // Through the stored form.
        CompressedAnimationCurve stored;
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(stored, WriteToBytes(compressed)));
        QuaternionCurve decoded;
        String path;
        ASSERT_TRUE(stored.DecompressQuatCurve(decoded, path));
        EXPECT_EQ(path, "Root/Arm");
        EXPECT_EQ(Times(decoded), (std::vector<float>{0, 0.5f, 1.25f}));
        EXPECT_EQ(decoded.GetPreInfinity(), 0);
        EXPECT_EQ(decoded.GetPostInfinity(), 1);
        for (size_t k = 0; k < 3; ++k)
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(decoded.GetKey(k).value[i], curve.GetKey(k).value[i], 2.0 / 511 + 1e-6);
                // Slopes span [-1, 1] in 63 steps.
                EXPECT_NEAR(decoded.GetKey(k).inSlope[i], curve.GetKey(k).inSlope[i], 2.0 / 63 / 2 + 1e-6);
                EXPECT_NEAR(decoded.GetKey(k).outSlope[i], curve.GetKey(k).outSlope[i], 2.0 / 63 / 2 + 1e-6);
            }
    }
}

// A curve starting before 0 is measured from its first key.
TEST(CompressedAnimationCurveTests, KeysBeforeZeroComeBackStartingAtZero)
{
    QuaternionCurve curve;
    curve.GetKeys().push_back(QuaternionCurve::Key(-0.5f, Quaternionf::Identity()));
    curve.GetKeys().push_back(QuaternionCurve::Key(0.25f, Quaternionf::Identity()));
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve(curve, "");
    QuaternionCurve decoded;
    String path("old");
    ASSERT_TRUE(compressed.DecompressQuatCurve(decoded, path));
    EXPECT_EQ(Times(decoded), (std::vector<float>{0, 0.75f}));
    EXPECT_EQ(path, "");
}

// Vectors that disagree on the key count, or hold fewer bytes than their
// items, are refused and the curve is left as it was.
TEST(CompressedAnimationCurveTests, InconsistentVectorsAreRefusedAndTheCurveKept)
{
    QuaternionCurve source;
    source.GetKeys().push_back(QuaternionCurve::Key(0, Quaternionf::Identity()));
    source.GetKeys().push_back(QuaternionCurve::Key(1, Normalized({0, 1, 0, 1})));
    CompressedAnimationCurve good;
    good.CompressQuatCurve(source, "bone");

    const struct
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
    } cases[] = {
        {"one value short", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"value bytes short", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize_uninitialized(7); }},
        {"times past their bytes", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }},
        {"slopes neither 4 nor 8 per key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 6; }},
        {"slope bit size over 32", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 40; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedAnimationCurve damaged;
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(damaged, WriteToBytes(good)));
        c.damage(damaged);
        QuaternionCurve curve;
        curve.GetKeys().push_back(QuaternionCurve::Key(7, Quaternionf::Identity()));
        String path("kept");
        EXPECT_FALSE(damaged.DecompressQuatCurve(curve, path));
        EXPECT_EQ(Times(curve), (std::vector<float>{7}));
        EXPECT_EQ(path, "kept");
    }
}
