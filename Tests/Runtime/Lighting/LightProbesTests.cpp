/*
 * Tests the light probe asset: its records, the tetrahedral cells between the probes, its stored
 * form and the light that renderers get from it. Many tests build a small grid asset whose records
 * are numbered i * 100 + j, so a result shows which probe it came from. A position query starts at
 * a hint cell, walks to the cell that holds the point and blends the corner records by weight.
 * Cells with a negative last index are outer cells, where a parameter t slides a hull triangle
 * along its rays.
 */
#include "Runtime/Lighting/LightProbes.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Utilities/GrowableBuffer.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/ObjectProbes.h"
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Lighting/LightProbeTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
class LightProbesTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The capture must be in place before the callback can run, and TearDown undoes the two
        // steps in reverse order for the same reason.
        LogCapture::Current() = &m_Log;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        // Clears the slot here too, since a failed ASSERT leaves a test early and would keep a
        // pointer to its settings in the table.
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        SceneFixture::TearDown();
    }

    LightProbes* MakeProbes(const char* name = "Probes")
    {
        auto* probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        probes->SetName(name);
        return probes;
    }
    // Probes on a jittered grid of n^3 cubes, record i holding i * 100 + j.
    LightProbes* MakeGridProbes(int n, float jitter = 0.0f, uint32_t seed = 1)
    {
        LightProbes* probes = MakeProbes();
        // A grid of n cubes per side has (n + 1)^3 probes: 8 for n = 1 and 27 for n = 2. One
        // record is made per probe.
        EXPECT_TRUE(
            probes->SetData(MakeGridCells(n, jitter, seed), NumberedRecords((n + 1) * (n + 1) * (n + 1))));
        return probes;
    }

    LogCapture m_Log;
};

// Walks depth first, so a name comes before the names of its children. A null iterator, as for a
// node without children, ends the loop.
void CollectNames(TypeTreeIterator it, std::vector<std::string>& names)
{
    for (; !it.IsNull(); it = it.NextSibling())
    {
        names.push_back(it.Name());
        CollectNames(it.FirstChild(), names);
    }
}

// Byte 0 lies in the first half of the hash and byte 15 in the second, so two hashes can agree in
// the first eight bytes and still differ.
Hash128 HashOf(uint8_t first, uint8_t last)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[15] = last;
    return hash;
}

TEST_F(LightProbesTest, RealtimeCoefficientsAreTakenOnlyWithOneRecordPerProbe)
{
    LightProbes* probes = MakeGridProbes(1);
    LightProbeData data = MakeGridCells(1, 0.0f, 1);
    // Two probes are added that no cell uses. The hull rays grow with them, because SetData
    // rejects cells whose ray array is too short.
    data.m_Positions.resize(10, Vector3f(0, 0, 0));
    data.m_Tetrahedralization.m_HullRays.resize(10, Vector3f(0, 0, 0));
    ASSERT_TRUE(probes->SetData(std::move(data), NumberedRecords(10)));
    std::vector<RealtimeProbeCoefficients> ten(10), nine(9), eleven(11);
    ten[0].values[0] = 1.0f;
    // The rows build on each other, so their order matters. The arrays of nine and eleven hold
    // zeros at probe 0: had either been taken, the expected 1.0 would read 0.
    const struct
    {
        const RealtimeProbeCoefficients* array;
        uint32_t count;
        float expectedC0; // probe 0's coefficient 0 afterwards
    } cases[] = {
        {ten.data(), 10, 1.0f},                        // taken
        {nine.data(), 9, 1.0f},                        // ignored: the ten stay
        {eleven.data(), 11, 1.0f},                     // ignored
        {nullptr, 10, 0.0f},                           // cleared
        {ten.data(), 10, 1.0f},    {nullptr, 3, 0.0f}, // cleared whatever the count
    };
    for (const auto& c : cases)
    {
        probes->SetRealtimeCoefficients(c.array, c.count);
        SphericalHarmonicsL2 out;
        probes->GetProbeCoefficients(0, out, 1.0f);
        EXPECT_FLOAT_EQ(out.sh[0], 0.0f + c.expectedC0) << c.count;
    }

    LightProbes* empty = MakeProbes("Empty");
    empty->SetRealtimeCoefficients(ten.data(), 10); // ignored: no positions
    SphericalHarmonicsL2 out;
    empty->GetProbeCoefficients(0, out, 1.0f);
    EXPECT_FLOAT_EQ(out.sh[0], 0.0f) << "an asset without positions takes no array of ten";
    DestroyObjectInstance(empty);
    DestroyObjectInstance(probes);
}

TEST_F(LightProbesTest, ProbeCoefficientsAddTheScaledRealtimePartAlsoBeyondTheBakedRecords)
{
    LightProbes* probes = MakeProbes();
    LightProbeData data = MakeGridCells(1, 0.0f, 1);
    const uint32_t count = data.GetProbeCount();
    // Probes 3 to 7 have no baked record, so their baked part counts as zero, and probe 5 below
    // shows the realtime part alone.
    probes->SetData(std::move(data), NumberedRecords(3)); // fewer records than probes
    std::vector<RealtimeProbeCoefficients> realtime(count);
    for (int i = 0; i < 12; ++i)
        realtime[5].values[i] = float(i + 1);
    probes->SetRealtimeCoefficients(realtime.data(), count);

    SphericalHarmonicsL2 out;
    EXPECT_TRUE(probes->GetProbeCoefficients(5, out, 2.0f));
    // Per channel c0, c1, c2, c3 go to coefficients 0, 3, 1, 2.
    const float expected[27] = {2, 6, 8, 4, 0,  0,  0,  0,  0, 10, 14, 16, 12, 0,
                                0, 0, 0, 0, 18, 22, 24, 20, 0, 0,  0,  0,  0};
    for (int i = 0; i < 27; ++i)
        EXPECT_FLOAT_EQ(out.sh[i], expected[i]) << i;

    EXPECT_TRUE(probes->GetProbeCoefficients(1, out, 2.0f));
    // Record 1 holds 104 at coefficient 4. The scale 2 applies to the realtime part, which is zero
    // for this probe, so the baked value is not doubled.
    EXPECT_FLOAT_EQ(out.sh[4], 104.0f) << "a baked record comes as stored";
    for (int32_t index : {-1, int32_t(count), 1000})
    {
        // An index outside the probes still returns true, with the whole output overwritten by
        // zeros; out held probe 1's values before the first round.
        EXPECT_TRUE(probes->GetProbeCoefficients(index, out, 1.0f));
        for (float value : out.sh)
            EXPECT_EQ(value, 0.0f) << index;
    }
    DestroyObjectInstance(probes);
}

TEST_F(LightProbesTest, ProbeSetLookupFindsTheExactHash)
{
    LightProbes* probes = MakeProbes();
    LightProbeData data;
    const struct
    {
        Hash128 hash;
        int32_t offset;
    } sets[] = {{HashOf(7, 1), 10}, {HashOf(7, 2), 20}, {HashOf(3, 0), 30}, {HashOf(200, 9), 40}};
    // The sets are stored unsorted by first byte (7, 7, 3, 200), and two share their first half,
    // so the lookup must neither rely on the stored order nor stop at the first eight bytes.
    for (const auto& set : sets)
        data.m_ProbeSets.push_back({StoredHash128{set.hash}, set.offset, 5});
    probes->SetData(std::move(data), dynamic_array<SphericalHarmonicsL2>(kMemDynamicArray));
    probes->RebuildProbeSetLookup();
    for (const auto& set : sets)
        EXPECT_EQ(probes->GetProbeSetLookup().FindOffset(set.hash), set.offset);
    EXPECT_EQ(probes->GetProbeSetLookup().FindOffset(HashOf(7, 3)), -1) << "same first eight bytes";
    EXPECT_EQ(probes->GetProbeSetLookup().FindOffset(HashOf(1, 1)), -1);
    DestroyObjectInstance(probes);
}

TEST_F(LightProbesTest, StoredFormHasTheFieldNamesAndSizesOfTheFormat)
{
    LightProbes* probes = MakeGridProbes(1);
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*probes, tree, 0);
    std::vector<std::string> names;
    CollectNames(tree.Root(), names);
    for (const char* name :
         {"m_Data", "m_Tetrahedralization", "m_Tetrahedra", "indices[3]", "neighbors[0]", "matrix", "e00",
          "e23", "m_HullRays", "m_ProbeSets", "m_Hash", "m_Offset", "m_Positions",
          "m_NonTetrahedralizedProbeSetIndexMap", "m_BakedCoefficients", "sh[ 5]", "sh[10]", "sh[26]"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // The coefficient names pad their index to two characters, so a single digit carries a space,
    // unlike the names of the corner indices. A reader that matches fields by name depends on this
    // spelling.
    EXPECT_EQ(std::find(names.begin(), names.end(), "sh[5]"), names.end());

    const dynamic_array<uint8_t> bytes = WriteToBytes(*probes);
    const LightProbeData& data = probes->GetData();
    // The name takes 4 bytes of length, 6 characters and 2 of padding. Each array adds a 4-byte
    // count, and two arrays are empty: the probe sets and the index map. A cell is 4 indices, 4
    // neighbours and a 3 x 4 matrix, so 20 values of 4 bytes = 80. A record is 27 floats = 108
    // bytes.
    const size_t expected = 12 /* "Probes" */ + 4 + 80 * data.m_Tetrahedralization.m_Tetrahedra.size() + 4 +
                            12 * data.m_Positions.size() + 4 + 4 + 12 * data.m_Positions.size() + 4 + 4 +
                            108 * probes->GetBakedCoefficients().size();
    EXPECT_EQ(bytes.size(), expected);

    LightProbes* read = MakeProbes("Read");
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*read, bytes));
    read->AfterLoad(0);
    EXPECT_TRUE(m_Log.entries.empty());
    ASSERT_EQ(read->GetData().GetCellCount(), data.GetCellCount());
    EXPECT_EQ(std::memcmp(read->GetData().m_Tetrahedralization.m_Tetrahedra.data(),
                          data.m_Tetrahedralization.m_Tetrahedra.data(), 80 * size_t(data.GetCellCount())),
              0);
    // This is the last value of the last of the 8 records, 7 * 100 + 26, so a shift earlier in the
    // stream would show here.
    EXPECT_EQ(read->GetBakedCoefficients()[7].sh[26], 726.0f);
    DestroyObjectInstance(read);
    DestroyObjectInstance(probes);
}

// Damaged cell data: one error naming the asset, no cells kept, zero from
// every query and no read outside the arrays.
TEST_F(LightProbesTest, DamagedCellsAreDroppedWithOneErrorAtLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        void (*damage)(LightProbeData&, float);
    } cases[] = {
        {"corner past the probes",
         [](LightProbeData& d, float) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[1] = 99; }},
        {"negative corner",
         [](LightProbeData& d, float) { d.m_Tetrahedralization.m_Tetrahedra[2].indices[0] = -4; }},
        {"outer corner past the probes",
         [](LightProbeData& d, float) { d.m_Tetrahedralization.m_Tetrahedra.back().indices[2] = 1 << 30; }},
        {"neighbour past the cells",
         [](LightProbeData& d, float) { d.m_Tetrahedralization.m_Tetrahedra[1].neighbors[3] = 5000; }},
        {"negative neighbour",
         [](LightProbeData& d, float) { d.m_Tetrahedralization.m_Tetrahedra.back().neighbors[0] = -1; }},
        {"short hull rays", [](LightProbeData& d, float) { d.m_Tetrahedralization.m_HullRays.resize(3); }},
        {"NaN position", [](LightProbeData& d, float n) { d.m_Positions[4].y = n; }},
    };
    for (const auto& c : cases)
    {
        LightProbes* probes = MakeProbes("Broken");
        // 27 probes make 26 the highest valid corner, and the 8 * 6 = 48 tetrahedra plus the outer
        // cells stay far below neighbour 5000. Each round breaks one thing in freshly built data.
        LightProbeData data = MakeGridCells(2, 0.1f, 3);
        c.damage(data, nan);
        m_Log.entries.clear();
        EXPECT_FALSE(probes->SetData(std::move(data), NumberedRecords(27))) << c.name;
        ASSERT_EQ(m_Log.entries.size(), 1u) << c.name;
        EXPECT_NE(m_Log.entries[0].message.find("LightProbes \"Broken\""), std::string::npos) << c.name;
        EXPECT_EQ(probes->GetData().GetCellCount(), 0) << c.name;
        // Hint, weights and output start with other values than the expected ones, so the checks
        // show that the query wrote them.
        int32_t hint = 3;
        float weights[4] = {1, 1, 1, 1};
        float t = 0.0f;
        SphericalHarmonicsL2 out;
        out.sh[0] = 5.0f;
        probes->GetInterpolatedProbe(Vector3f(0.5f, 0.5f, 0.5f), hint, weights, t, out, 1.0f);
        EXPECT_EQ(hint, -1) << c.name;
        for (float value : out.sh)
            EXPECT_EQ(value, 0.0f) << c.name;
        for (float w : weights)
            EXPECT_EQ(w, 0.0f) << c.name;
        DestroyObjectInstance(probes);
    }
}

TEST_F(LightProbesTest, AProbePositionGivesThatProbeAloneAndBadHintsStartAtCellZero)
{
    LightProbes* probes = MakeGridProbes(2, 0.05f, 7);
    const LightProbeData& data = probes->GetData();
    const int32_t probe = 13; // the centre of the 3 x 3 x 3 grid, inside the hull
    int32_t hint = -1;
    float weights[4];
    float t = 0.0f;
    SphericalHarmonicsL2 out;
    probes->GetInterpolatedProbe(data.m_Positions[probe], hint, weights, t, out, 1.0f);
    ASSERT_GE(hint, 0);
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[hint];
    // Several cells share this probe, and rounding can decide which one the walk ends in, so the
    // corner is found by its index instead of assumed.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(weights[k], cell.indices[k] == probe ? 1.0f : 0.0f, 1e-5f) << k;
    for (int i = 0; i < 27; ++i)
        EXPECT_NEAR(out.sh[i], float(probe * 100 + i), 0.01f) << i;

    const Vector3f p(0.7f, 1.3f, 0.4f);
    int32_t fromZero = 0, steps0 = 0;
    float w0[4], t0 = 0.0f;
    data.FindCell(p, fromZero, w0, t0, steps0);
    for (int32_t bad : {-5, data.GetCellCount(), data.GetCellCount() + 3})
    {
        int32_t cellIndex = bad, steps = 0;
        float w[4], tt = 0.0f;
        data.FindCell(p, cellIndex, w, tt, steps);
        EXPECT_EQ(cellIndex, fromZero) << bad;
        // Equal step counts, not just equal cells, point to a walk that began at cell 0; one from
        // elsewhere could reach the same cell by another route.
        EXPECT_EQ(steps, steps0) << bad;
    }
    DestroyObjectInstance(probes);
}

TEST_F(LightProbesTest, OutsideTheHullThePointLiesOnTheDisplacedTriangle)
{
    LightProbes* probes = MakeGridProbes(2, 0.08f, 11);
    const LightProbeData& data = probes->GetData();
    // The six points lie outside the cube from 0 to 2: beyond faces and, for the last two,
    // diagonally beyond a corner. Jitter moves inner probes only, so the hull is exactly that
    // cube.
    const Vector3f points[] = {{3.0f, 1.0f, 1.0f}, {-1.5f, 0.3f, 1.7f}, {1.0f, -4.0f, 0.2f},
                               {0.9f, 1.1f, 2.6f}, {5.0f, 6.0f, 7.0f},  {-2.0f, -2.0f, -2.0f}};
    for (const Vector3f& p : points)
    {
        int32_t hint = 0;
        float w[4];
        float t = 0.0f;
        SphericalHarmonicsL2 out;
        probes->GetInterpolatedProbe(p, hint, w, t, out, 1.0f);
        ASSERT_GE(hint, 0);
        const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[hint];
        ASSERT_LT(cell.indices[3], 0) << "an outer cell";
        EXPECT_EQ(w[3], 0.0f);
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-5f);
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(w[k], 0.0f);
        // In an outer cell the corners slide along their hull rays by t. The first check puts p in
        // the plane of the moved triangle, the second rebuilds p from the weights. The limits grow
        // with t because rounding errors do.
        Vector3f moved[3];
        for (int k = 0; k < 3; ++k)
            moved[k] =
                data.m_Positions[cell.indices[k]] + data.m_Tetrahedralization.m_HullRays[cell.indices[k]] * t;
        const Vector3f n = Cross(moved[2] - moved[0], moved[1] - moved[0]);
        EXPECT_LT(std::fabs(Dot(p - moved[0], n / Magnitude(n))), 1e-4f * std::max(1.0f, std::fabs(t)))
            << p.x << " " << p.y << " " << p.z;
        const Vector3f onTriangle = moved[0] * w[0] + moved[1] * w[1] + moved[2] * w[2];
        EXPECT_LT(Magnitude(onTriangle - p), 1e-3f * std::max(1.0f, std::fabs(t)));
    }
    DestroyObjectInstance(probes);
}

// One outer cell over the triangle (0,0,0), (1,0,0), (0,1,0) facing +z, with
// the polynomial's coefficients given directly.
LightProbeData SingleOuterCell(int32_t kind, float a, float b, float c)
{
    LightProbeData data;
    data.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    data.m_Tetrahedralization.m_HullRays = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    Tetrahedron cell;
    cell.indices[0] = 0;
    cell.indices[1] = 2; // clockwise from +z
    cell.indices[2] = 1;
    // The last index marks the kind of cell: -1 selects the cubic, -2 the quadratic. The
    // polynomial sits in the fourth column of the matrix.
    cell.indices[3] = kind;
    cell.matrix.Get(0, 3) = a;
    cell.matrix.Get(1, 3) = b;
    cell.matrix.Get(2, 3) = c;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    return data;
}

TEST_F(LightProbesTest, OuterCellParametersSolveTheirPolynomial)
{
    // The cubic is t^3 + a t^2 + b t + c and the quadratic a t^2 + b t + c. The largest real root
    // wins: -6, 11, -6 has the roots 1, 2, 3 and gives 3. For a quadratic without a real root, or
    // with a and b both tiny, t is 0.
    const struct
    {
        const char* name;
        int32_t kind;
        float a, b, c;
        float t;
    } cases[] = {
        {"quadratic, |a| and |b| tiny", -2, 5e-6f, -5e-6f, 3.0f, 0.0f},
        {"quadratic, linear", -2, 0.0f, 2.0f, -3.0f, 1.5f},
        {"quadratic, two roots", -2, 1.0f, -3.0f, 2.0f, 2.0f},
        {"quadratic, no root", -2, 1.0f, 0.0f, 1.0f, 0.0f},
        {"cubic, all zero (u = 0)", -1, 0.0f, 0.0f, 0.0f, 0.0f},
        {"cubic, triple root at 1 (u = 0)", -1, -3.0f, 3.0f, -1.0f, 1.0f},
        {"cubic, roots 1, 2, 3", -1, -6.0f, 11.0f, -6.0f, 3.0f},
        {"cubic, double root (D at rounding)", -1, -4.0f, 5.0f, -2.0f, 2.0f},
        {"cubic, one real root", -1, 0.0f, 1.0f, -2.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const LightProbeData data = SingleOuterCell(c.kind, c.a, c.b, c.c);
        const Vector3f p(0.25f, 0.25f, 0.5f);
        float w[4];
        float t = -99.0f;
        data.GetOuterCellWeights(data.m_Tetrahedralization.m_Tetrahedra[0], p, w, t);
        EXPECT_TRUE(std::isfinite(t)) << c.name;
        // The limit is wide because at a double or triple root a small rounding error in the
        // polynomial shifts the root much more.
        EXPECT_NEAR(t, c.t, 2e-3f) << c.name;
        // The rays are parallel, so the weights are those of the hull triangle.
        const Vector3f tri[3] = {data.m_Positions[0], data.m_Positions[2], data.m_Positions[1]};
        // p lies above (0.25, 0.25), so the weights are 0.5, 0.25 and 0.25, whatever t is. The
        // corner order follows cell.indices: 0, 2, 1.
        const Vector3f expected = TriangleBarycentric(tri, Vector3f(p.x, p.y, 0.0f));
        EXPECT_NEAR(w[0], expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(w[1], expected.y, 1e-5f) << c.name;
        EXPECT_NEAR(w[2], expected.z, 1e-5f) << c.name;
        EXPECT_EQ(w[3], 0.0f) << c.name;
    }
    // All-zero coefficients give t = 0, so the triangle stays at z = 0 and the point at z = -1
    // lies on its inner side.
    const LightProbeData data = SingleOuterCell(-1, 0, 0, 0);
    float w[4];
    float t = 0.0f;
    data.GetOuterCellWeights(data.m_Tetrahedralization.m_Tetrahedra[0], Vector3f(0.2f, 0.2f, -1.0f), w, t);
    EXPECT_EQ(w[3], -1.0f) << "the inner side sends the walk to neighbour 3";
}

// Inside the hull, the walk from any hint ends in the cell a search over
// every cell finds.
TEST_F(LightProbesTest, WalkOverAJitteredTetrahedralisationMatchesBruteForce)
{
    LightProbes* probes = MakeGridProbes(4, 0.12f, 5);
    const LightProbeData& data = probes->GetData();
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(0.01f, 3.99f);
    // The range takes in hints below 0 and past the last cell, for which FindCell starts at cell
    // 0.
    std::uniform_int_distribution<int32_t> start(-3, data.GetCellCount() + 3);
    int32_t checked = 0;
    for (int i = 0; i < 400; ++i)
    {
        const Vector3f p(coordinate(random), coordinate(random), coordinate(random));
        int32_t cell = start(random), steps = 0;
        float w[4], t = 0.0f;
        data.FindCell(p, cell, w, t, steps);
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, data.GetCellCount());
        EXPECT_LT(steps, data.GetCellCount()) << i;
        const int32_t expected = BruteForceCell(data, p);
        ASSERT_GE(expected, 0);
        float we[4], te = 0.0f;
        const Tetrahedron& found = data.m_Tetrahedralization.m_Tetrahedra[cell];
        const Tetrahedron& truth = data.m_Tetrahedralization.m_Tetrahedra[expected];
        EvaluateCell(data, expected, p, we, te);
        // On a shared face either cell is right: compare the blend, not the index.
        Vector3f blended(0, 0, 0), blendedTruth(0, 0, 0);
        // An outer cell has three corners; its fourth index is a negative marker and must not be
        // used on m_Positions.
        for (int k = 0; k < (found.indices[3] < 0 ? 3 : 4); ++k)
            blended = blended + data.m_Positions[found.indices[k]] * w[k];
        for (int k = 0; k < (truth.indices[3] < 0 ? 3 : 4); ++k)
            blendedTruth = blendedTruth + data.m_Positions[truth.indices[k]] * we[k];
        // Inside a tetrahedron the weights rebuild p itself from the corner positions, so both
        // sums should agree even when the cells differ.
        EXPECT_LT(Magnitude(blended - blendedTruth), 2e-3f) << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_GE(w[k], -1e-4f) << i;
        ++checked;
    }
    EXPECT_EQ(checked, 400);
    DestroyObjectInstance(probes);
}

TEST_F(LightProbesTest, RenderersTakeTheSceneProbesByIndexOrInterpolated)
{
    LightProbes* probes = MakeGridProbes(2, 0.0f, 1);
    auto* settings =
        static_cast<LightmapSettings*>(ProduceObject<LightmapSettings>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(settings);
    settings->Reset();
    // The settings refer to the asset by instance ID, and the manager slot is what lets
    // GetLightProbes find the settings, so both are set before the first query.
    settings->m_LightProbes = probes->GetInstanceID();
    settings->m_GISettings.m_IndirectOutputScale = 1.0f;
    GetManagerTable().SetManager(kLightmapSettingsSlot, settings);
    EXPECT_TRUE(settings->HasLightProbes());
    EXPECT_TRUE(settings->HasLightProbeTetrahedra());
    ASSERT_EQ(GetLightProbes(), probes);

    Orvel::GameObject* object = MakeObject("Lit");
    MeshRenderer* renderer = Add<MeshRenderer>(*object);
    EXPECT_EQ(renderer->GetLightProbeIndex(), -1);
    renderer->SetLightProbeUsage(0);
    SphericalHarmonicsL2 out;
    EXPECT_FALSE(GetRendererLightProbe(*renderer, Vector3f(0.5f, 0.5f, 0.5f), out)) << "usage 0";

    renderer->SetLightProbeUsage(2);
    // With usage 2 the index names a probe, so the position (9, 9, 9) plays no part and record 4
    // comes back: 4 * 100 + 3 = 403.
    renderer->SetLightProbeIndex(4);
    ASSERT_TRUE(GetRendererLightProbe(*renderer, Vector3f(9, 9, 9), out));
    EXPECT_FLOAT_EQ(out.sh[3], 403.0f);

    renderer->SetLightProbeUsage(1);
    // With usage 1 the same field holds the cell hint, so the probe index 4 is replaced by -1,
    // which means no hint.
    renderer->SetLightProbeIndex(-1);
    const Vector3f at = probes->GetData().m_Positions[13];
    ASSERT_TRUE(GetRendererLightProbe(*renderer, at, out));
    EXPECT_NEAR(out.sh[0], 1300.0f, 0.01f);
    const int32_t hint = renderer->GetLightProbeIndex();
    EXPECT_GE(hint, 0) << "the cell found is kept as the next hint";

    Orvel::GameObject* anchor = MakeObject("Anchor");
    // An anchor replaces the position passed in: the query is answered for probe 0, whose record
    // starts with 0, though the argument is still the position of probe 13.
    anchor->GetTransform()->SetPosition(probes->GetData().m_Positions[0]);
    renderer->SetProbeAnchor(PPtr<Transform>(anchor->GetTransform()->GetInstanceID()));
    ASSERT_TRUE(GetRendererLightProbe(*renderer, at, out));
    EXPECT_NEAR(out.sh[0], 0.0f, 0.01f) << "the anchor's position, probe 0";

    // The forward block of an object without lights: the light probe in
    // place of the ambient probe, when the scene's probes can be used.
    renderer->SetProbeAnchor(PPtr<Transform>());
    renderer->SetLightProbeIndex(-1);
    CulledRenderer culled;
    culled.renderer = renderer;
    culled.worldBounds = AABB{at, Vector3f(0.1f, 0.1f, 0.1f)};
    ActiveLights lights;
    ForwardLightsSettings forward;
    forward.ambientProbe.AddAmbient(ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
    // c0 tells the two sources apart: 13 * 100 = 1300 from the probe at the bounds centre, or 0.2
    // from the red ambient term.
    const struct
    {
        uint8_t flags;
        float c0; // the block's red constant term
    } cases[] = {{kForwardLightsProbeTetrahedra | kForwardLightsProbePositions, 1300.0f},
                 {kForwardLightsProbePositions, 0.2f}, // usage 1 needs cells
                 {0, 0.2f}};
    for (const auto& c : cases)
    {
        forward.flags = c.flags;
        GrowableBuffer buffer;
        ASSERT_TRUE(BuildForwardLightsBlock(buffer, nullptr, 0, lights, culled, forward));
        const auto& block = *reinterpret_cast<const ForwardLightsBlock*>(buffer.GetData());
        EXPECT_NEAR(block.probe.sh[0], c.c0, 0.01f) << int(c.flags);
        EXPECT_EQ(block.mainLight, nullptr);
    }

    settings->m_LightProbes = 0;
    EXPECT_FALSE(GetRendererLightProbe(*renderer, at, out));
    EXPECT_FALSE(settings->HasLightProbes());
    // The slot is emptied before the settings are destroyed, so the table does not point to a dead
    // object.
    GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
    DestroyObjectInstance(settings);
    DestroyObjectInstance(probes);
}
} // namespace
