/*
 * Checks how wind zones add up over a bounding box, how a TreeWind turns strength and time into
 * output vectors, and how the manager feeds one into the other. The wind tests start from
 * parameters that reach the target strength at once, then call Advance with chosen times and
 * compare phases, gusts and outputs. The first Advance only fixes the starting time, so whatever
 * needs elapsed time takes a second call.
 */
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Renderers/TreeWindManager.h"

#include <cmath>

namespace
{
// Wind zones on game objects of a fresh registry; the zone list is emptied around each test.
class TreeWindTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        GetWindZones().clear();
        ResetTreeWindRandom();
    }
    void TearDown() override
    {
        // Zones refer to transforms of the fixture's game objects, so the list is emptied before
        // the base class tears down.
        GetWindZones().clear();
        RendererFixture::TearDown();
    }
    static void AddZone(WindZoneMode mode, const Vector3f& position, const Quaternionf& rotation,
                        float radius, float strength)
    {
        Transform* transform = CreateGameObject("zone", {"Transform"})->GetTransform();
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        GetWindZones().push_back({transform, mode, radius, strength});
    }
};

// Curve samples 0.0, 0.1, ... 0.9 times scale, so a sample shows where it was read.
void FillCurve(TreeWind& wind, int32_t first, float scale)
{
    for (int32_t k = 0; k < 10; ++k)
        wind.params[first + k] = float(k) / 10.0f * scale;
}

// A wind that settles at once on the target strength.
TreeWind SteadyWind()
{
    TreeWind wind;
    // Each oscillator has its own run of ten samples, so the curves start at 4, 14, 24 and so on.
    for (int32_t j = 0; j < TreeWind::kOscillatorCount; ++j)
        FillCurve(wind, 4 + 10 * j, 1.0f);
    FillCurve(wind, 106, 2.0f);
    wind.params[320] = 1.0f;
    return wind;
}
} // namespace

TEST_F(TreeWindTest, SphericalZoneReachesBoundsInsideItsRadiusOnly)
{
    AddZone(kWindZoneSpherical, Vector3f(), Quaternionf::Identity(), 5.0f, 2.0f);
    AddZone(kWindZoneDirectional, Vector3f(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 3.14159265f / 2), 0.0f,
            3.0f);
    struct Case
    {
        float distance;
        bool reached;
    };
    // The distance runs to the centre of the bounds and the comparison is strict: at 5.0 the box
    // still overlaps the sphere, yet no wind reaches it. At 4.999 the zone counts although the
    // point aimed at is about 5.1 away.
    for (const Case& c : {Case{4.0f, true}, Case{4.999f, true}, Case{5.0f, false}, Case{7.0f, false}})
    {
        const AABB bounds{Vector3f(c.distance, 0, 0), Vector3f(1, 2, 1)};
        const Vector3f spherical = SumWindZones(bounds, kWindZoneSpherical);
        EXPECT_EQ(Magnitude(spherical) > 0.0f, c.reached) << c.distance;
        if (c.reached)
        {
            // Toward the point half an extent above the centre.
            const Vector3f expected = Normalize(Vector3f(c.distance, 1, 0)) * 2.0f;
            // At distance 4 the direction is (4, 1, 0) / 4.123, which gives about (1.940, 0.485).
            // The expected length is 2 near the edge too, so strength does not fall off with
            // distance.
            EXPECT_NEAR(spherical.x, expected.x, 1e-5f);
            EXPECT_NEAR(spherical.y, expected.y, 1e-5f);
        }
    }
    const Vector3f directional = SumWindZones(AABB::zero, kWindZoneDirectional);
    EXPECT_NEAR(directional.x, 3.0f, 1e-5f) << "forward turned a quarter about y";
    EXPECT_NEAR(directional.z, 0.0f, 1e-5f);
}

TEST_F(TreeWindTest, FirstAdvanceHasNoTimeStep)
{
    TreeWind wind = SteadyWind();
    wind.SetWindTarget(Vector3f(1, 0, 0), 0.5f);
    // Time 10.0 must not count as a ten-second step, so phases stay exactly zero until the call
    // one second later.
    wind.Advance(true, 10.0);
    for (float phase : wind.oscillatorPhases)
        EXPECT_EQ(phase, 0.0f);
    EXPECT_EQ(wind.globalOffsets[0], 0.0f);
    EXPECT_EQ(wind.outputs[0].w, 0.5f) << "a response time of 0 reaches the strength at once";
    wind.Advance(true, 11.0);
    EXPECT_GT(wind.oscillatorPhases[0], 0.0f);
}

TEST_F(TreeWindTest, CurvesAreSampledByEffectiveStrength)
{
    struct Case
    {
        float strength;
        float globalCurve; // output 1.y, curve 106 with samples k/10 x 2
    };
    // Strength 0 to 1 spans the nine gaps between ten samples. Strength 0.5 falls at 4.5, halfway
    // between 0.8 and 1.0, which gives 0.9; strength 1 lands on the last sample, 1.8.
    for (const Case& c : {Case{1.0f, 1.8f}, Case{0.5f, 0.9f}, Case{0.0f, 0.0f}})
    {
        TreeWind wind = SteadyWind();
        wind.targetStrength = wind.strengthAtStart = wind.currentStrength = c.strength;
        wind.Advance(true, 0.0);
        EXPECT_NEAR(wind.outputs[1].y, c.globalCurve, 1e-5f) << c.strength;
        EXPECT_EQ(wind.outputs[0].w, c.strength);
        EXPECT_EQ(wind.outputs[1].z, 1.0f) << "1 / W[104] with W[104] = 0";
    }
}

TEST_F(TreeWindTest, GustChanceDecidesWhetherGustsStart)
{
    // The two extremes make the outcome certain, so the test does not depend on a random draw.
    for (float chance : {0.0f, 100.0f})
    {
        TreeWind wind = SteadyWind();
        wind.gustingEnabled = true;
        wind.params[0] = 1.0f;
        wind.params[326] = chance;
        wind.params[327] = wind.params[328] = 0.5f;
        wind.params[329] = wind.params[330] = 1.0f;
        wind.params[331] = wind.params[332] = 1.0f;
        wind.Advance(true, 0.0);
        EXPECT_EQ(wind.gustStart, 0.0) << "no gust without a time step";
        wind.Advance(true, 0.1);
        EXPECT_EQ(wind.gustStart, chance == 0.0f ? 0.0 : 0.1) << chance;
        EXPECT_EQ(wind.currentGust > 0.0f, chance > 0.0f) << chance;
    }
}

TEST_F(TreeWindTest, DisabledWindShowsTheNeutralOutputsButKeepsTheAnchorLength)
{
    TreeWind wind = SteadyWind();
    wind.params[333] = 2.0f;
    wind.Advance(true, 0.0);
    EXPECT_FLOAT_EQ(wind.outputs[5].w, 2.0f);
    wind.Advance(false, 1.0);
    // The loop below indexes this table up to kOutputCount, so it needs one row per output. The 2
    // in row 5 is the value set through params[333].
    const Vector4f ones[] = {{1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
                             {0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0},
                             {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
    for (int32_t i = 0; i < TreeWind::kOutputCount; ++i)
        EXPECT_EQ(wind.outputs[i], ones[i]) << i;
}

TEST_F(TreeWindTest, ManagerAdvancesActiveWindsAndStampsTheOthers)
{
    ASSERT_NE(GetTreeWindManager(), nullptr);
    EXPECT_NE(GetPlayerLoopCallbacks().hooks[kHookWindZones], nullptr);
    TreeWindManager& manager = *GetTreeWindManager();
    manager.Update(1.0); // nothing listed: only the (zero) global wind

    AddZone(kWindZoneSpherical, Vector3f(), Quaternionf::Identity(), 5.0f, 1.0f);
    // The bounds have no height, so the point aimed at is the centre itself and the direction is
    // exactly (1, 0, 0), which allows an exact comparison.
    SpeedTreeLocalWind* near = manager.CreateLocalWind({Vector3f(2, 0, 0), Vector3f(1, 0, 1)});
    SpeedTreeLocalWind* idle = manager.CreateLocalWind({Vector3f(2, 0, 0), Vector3f(1, 0, 1)});
    near->wind = SteadyWind();
    near->active = true;
    manager.Update(2.0);
    EXPECT_FALSE(near->active) << "cleared once advanced";
    EXPECT_EQ(near->wind.targetDirection, Vector3f(1, 0, 0));
    EXPECT_EQ(near->wind.targetStrength, 1.0f);
    // An inactive wind still receives the update time but no target, although its bounds lie in
    // the same zone.
    EXPECT_EQ(idle->wind.lastTime, 2.0);
    EXPECT_EQ(idle->wind.targetStrength, 0.0f);
    manager.DestroyLocalWind(idle);
    EXPECT_EQ(manager.GetLocalWinds().size(), 1u);
    EXPECT_NE(GetTreeWindFullLayoutHash(), GetTreeWindReducedLayoutHash());
}
