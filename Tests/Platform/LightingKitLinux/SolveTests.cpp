/*
 * Checks the lighting solver against results known in closed form: bounce series, form factors,
 * uniform skies, probe coefficients, shadows, falloff and cones. Most tests describe a small
 * scene, precompute it into records, register those with a manager, set emission, lights or a sky,
 * and call Update until the result is committed to a texture or output array. The scene supplies
 * both the records and the emission storage the manager works with, so it is declared before the
 * manager and destroyed after it. The remaining tests cover update counters, repeatable output and
 * the refusal of damaged records or bad input.
 */
#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/Precompute.h"
#include "Platform/LightingKitLinux/SolveState.h"
#include "Platform/LightingKitLinux/UpdateManager.h"
#include "Tests/Platform/LightingKitLinux/KitTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace lkit::test
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Light is passed on between surfaces without extra scaling, so only the albedo damps each bounce.
UpdateManagerWorkerProperties FullBounce()
{
    UpdateManagerWorkerProperties properties;
    properties.m_BounceScale = 1.0f;
    return properties;
}

// One system of a precomputed scene registered with a manager, its emission
// and albedo buffers handed over the way a host does.
struct Registered
{
    // Not freed by the tests; it comes from the manager's AllocateSystem.
    TestSystem* m_System = nullptr;
    // Kept so that Emit can change the emission after registration.
    EmissiveBuffer* m_Emission = nullptr;
};

// Allocates the system, enqueues it, then attaches the emission buffer by the system's GUID. The
// buffer's size is computed from the same input workspace that is used to lay it out.
Registered Register(CpuUpdateManager& manager, SolvedScene& scene, size_t index)
{
    const PrecomputedSystem& system = scene.m_Systems[index];
    Registered result;
    // The last argument must not be 0; DamagedRecordsAllocateNoSystem checks that 0 gives no
    // system.
    BaseSystem* base =
        manager.AllocateSystem(system.m_Core, system.m_InputWorkspace, system.m_Visibility.data(), 1);
    // The tests need the texture and commit counts that TestSystem keeps, so the manager must have
    // built that type.
    result.m_System = dynamic_cast<TestSystem*>(base);
    EXPECT_NE(result.m_System, nullptr);
    const size_t size = CalcEmissiveBufferSize(system.m_InputWorkspace);
    result.m_Emission = CreateEmissiveBuffer(system.m_InputWorkspace, scene.Buffer(size), size);
    EXPECT_TRUE(manager.EnqueueAddSystem(base));
    SystemAlbedoData data;
    data.m_EmissiveBuffer = result.m_Emission;
    manager.EnqueueSetSystemAlbedoData(base->GetGuid(), data);
    return result;
}

// Sets one grey value on all input points of an instance, which occupy a run starting at
// m_FirstPoint. The instance is its index in the system, not the id given to Quad. The buffer is
// changed in place, so nothing is enqueued again.
void Emit(const PrecomputedSystem& system, EmissiveBuffer* buffer, int32_t instance, float value)
{
    int32_t instanceCount = 0;
    const MaterialInstance* instances = Instances(system, instanceCount);
    ASSERT_LT(instance, instanceCount);
    int32_t count = 0;
    Float4* values = GetEmissiveValues(buffer, count);
    for (uint32_t i = 0; i < instances[instance].m_PointCount; ++i)
        values[instances[instance].m_FirstPoint + i] = Float4{value, value, value, 0};
}

// The committed texels of one instance's UV rectangle, away from its border.
template <class Check>
void ForInnerTexels(const MemoryTexture& texture, std::array<float, 4> rect, Check&& check)
{
    for (int32_t y = 0; y < texture.m_Height; ++y)
        for (int32_t x = 0; x < texture.m_Width; ++x)
        {
            // Texel centres are tested against a rectangle given as u min, u max, v min, v max.
            // With a width of 32, the range 0.1 to 0.4 takes x from 3 (0.109) to 12 (0.391). The
            // rectangle 0, 1, 0, 1 takes every texel.
            const float u = (float(x) + 0.5f) / float(texture.m_Width);
            const float v = (float(y) + 0.5f) / float(texture.m_Height);
            if (u > rect[0] && u < rect[1] && v > rect[2] && v < rect[3])
                check(x, y, texture.Texel(x, y));
        }
}

// Shows the precompute's own message on failure. The assertion leaves only this helper, so the
// calling test goes on.
void Precomputed(const PrecomputeScene& input, SolvedScene& scene)
{
    std::string error;
    ASSERT_TRUE(Precompute(input, scene.m_Systems, scene.m_ProbeSets, error)) << error;
}
} // namespace

// Emission E everywhere in a closed box of albedo ρ, bounce scale s: every
// row sums to 1, so after n bounces a surface's radiosity ρ·I + E is
// E·(1 − (ρs)^(n+1))/(1 − ρs), I being what its lightmap shows.
TEST(LightingKitSolve, ClosedBoxSumsTheBounceSeries)
{
    PrecomputeScene input;
    input.m_Systems.push_back(ClosedBox(GeoGuid{7, 7}, 48, 32, 0.6f));
    SolvedScene scene;
    Precomputed(input, scene);
    // Each bounce scale gets its own manager, so the second run starts without light left over
    // from the first.
    for (float bounce : {1.0f, 0.5f})
    {
        TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
        UpdateManagerWorkerProperties properties;
        properties.m_BounceScale = bounce;
        ASSERT_TRUE(manager.SetWorkerProperties(properties));
        Registered box = Register(manager, scene, 0);
        // The host's texture exists with the system, before any update.
        EXPECT_EQ(box.m_System->m_TextureRequests, 1);
        EXPECT_NE(box.m_System->m_Texture, nullptr);
        // The box's six faces are instances 0 to 5, and all of them emit the same value.
        for (int32_t face = 0; face < 6; ++face)
            Emit(scene.m_Systems[0], box.m_Emission, face, 0.5f);
        // r is the share of light that survives one bounce. It must stay below 1, or the series
        // would not converge and the division below would fail.
        const float e = 0.5f, rho = 0.6f, r = rho * bounce;
        // Kept across the bounce counts: the loop only adds the updates still lacking, reaching 2,
        // 3, 5 and 10 in total.
        int32_t solves = 0;
        for (int32_t n : {0, 1, 3, 8})
        {
            // Update commits the solve before it; n bounces take n + 1 solves.
            while (solves < n + 2)
            {
                manager.Update();
                ++solves;
            }
            ASSERT_NE(box.m_System->m_Texture, nullptr);
            // With bounce scale 1 and n = 1 this is 0.5 · (1 − 0.36) / 0.4 = 0.8, which is the
            // emission 0.5 plus one bounce of 0.6 · 0.5.
            const float expected = e * (1.0f - std::pow(r, float(n + 1))) / (1.0f - r);
            int32_t checked = 0;
            ForInnerTexels(*box.m_System->m_Texture, {0, 1, 0, 1},
                           [&](int32_t x, int32_t y, std::array<float, 3> texel)
                           {
                               ++checked;
                               // The texel holds incoming light, so it is multiplied by the albedo
                               // and the emission is added to get radiosity. The plain albedo is
                               // used here, since the bounce scale already shows in the texel.
                               EXPECT_NEAR(rho * texel[0] + e, expected, 0.01f * expected)
                                   << "bounce scale " << bounce << ", bounces " << n << ", texel " << x
                                   << ", " << y;
                           });
            // Proves that the check ran on the whole texture; a loop that visited no texel would
            // pass silently.
            EXPECT_EQ(checked, 48 * 32);
        }
        // The texture requested at allocation is used throughout; updates ask for no other.
        EXPECT_EQ(box.m_System->m_TextureRequests, 1);
        // The latest solve is still waiting for its commit, so commits stay one behind updates.
        EXPECT_EQ(box.m_System->m_Committed, solves - 1);
    }
}

// A small receiver under a coaxial emitting square of side 2a at height h:
// its lightmap shows E times the closed-form form factor
// (4/π)·(A/√(1 + A²))·atan(A/√(1 + A²)), A = a/h. The row's total comes
// from 256 rays, one ray being 0.4 % of the hemisphere: squares filling
// less than a third of it are off by more than the 2 % asked here.
TEST(LightingKitSolve, TexelUnderCoaxialSquareSeesItsFormFactor)
{
    struct Case
    {
        float m_HalfSide;
        float m_Height;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.8f, 1.0f}, Case{2.0f, 0.8f}})
    {
        PrecomputeScene input;
        PrecomputeSystemInput system;
        system.m_SystemGuid = GeoGuid{1, 2};
        system.m_OutputWidth = 32;
        system.m_OutputHeight = 16;
        // The receiver is only 0.04 wide, so all its texels see nearly the form factor that holds
        // exactly below the square's centre.
        const float r = 0.02f, a = c.m_HalfSide, h = c.m_Height;
        // The order of the edges decides the facing: first cross second points up for the receiver
        // and down for the emitter, so they face each other. Each fills one half of the texture in
        // u.
        system.m_Instances.push_back(
            Quad(1, {-r, 0, r}, {2 * r, 0, 0}, {0, 0, -2 * r}, {0, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f}));
        system.m_Instances.push_back(
            Quad(2, {-a, h, -a}, {2 * a, 0, 0}, {0, 0, 2 * a}, {0.5f, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
        input.m_Systems.push_back(system);
        SolvedScene scene;
        Precomputed(input, scene);
        TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
        ASSERT_TRUE(manager.SetWorkerProperties(FullBounce()));
        Registered registered = Register(manager, scene, 0);
        const float e = 2.0f;
        // Index 1 is the emitting square, although its id is 2.
        Emit(scene.m_Systems[0], registered.m_Emission, 1, e);
        // Three updates commit two solves. The bounce this adds is negligible, because the tiny
        // receiver sends almost nothing back to the square.
        for (int i = 0; i < 3; ++i)
            manager.Update();
        // For a = h = 1, s is 0.7071 and the form factor 0.554, so emission 2 gives about 1.108.
        const float A = a / h;
        const float s = A / std::sqrt(1 + A * A);
        const float expected = e * 4.0f / kPi * s * std::atan(s);
        // The receiver covers u from 0 to 0.5; the smaller rectangle keeps out texels at its
        // border and those of the emitter.
        ForInnerTexels(*registered.m_System->m_Texture, {0.1f, 0.4f, 0.1f, 0.9f},
                       [&](int32_t x, int32_t y, std::array<float, 3> texel)
                       {
                           EXPECT_NEAR(texel[1], expected, 0.02f * expected)
                               << "half side " << a << ", height " << h << ", texel " << x << ", " << y;
                       });
    }
}

// Open to a uniform sky of radiance C, an upward surface's lightmap is C and
// a probe with nothing around evaluates to C in every direction.
TEST(LightingKitSolve, UniformEnvironmentGivesItsRadiance)
{
    PrecomputeScene input;
    PrecomputeSystemInput floor;
    floor.m_SystemGuid = GeoGuid{3, 3};
    floor.m_OutputWidth = 16;
    floor.m_OutputHeight = 16;
    floor.m_Instances.push_back(Quad(1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
    input.m_Systems.push_back(floor);
    PrecomputeProbeSetInput probes;
    probes.m_ProbeSetGuid = GeoGuid{9, 9};
    // From about 50 units away the 1 × 1 floor covers some 0.0004 of the sphere's 12.57
    // steradians, far below the 1 % tolerance.
    probes.m_Positions = {Float4{0.5f, 50.0f, 0.5f, 1.0f}};
    input.m_ProbeSets.push_back(probes);
    SolvedScene scene;
    Precomputed(input, scene);

    // Three different values, so mixed-up colour channels would fail.
    const float c[3] = {0.2f, 0.5f, 1.0f};
    // Six faces of 8 × 8 texels with four floats each, 1536 in all.
    std::vector<float> sky(8 * 8 * 6 * 4);
    for (size_t i = 0; i < sky.size(); ++i)
        sky[i] = i % 4 < 3 ? c[i % 4] : 1.0f;
    const GeoGuid environment{0, 8};

    TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
    Registered registered = Register(manager, scene, 0);
    // Three colour channels of four coefficients: the constant term first, then the three axis
    // terms.
    float output[12] = {};
    BaseProbeSet* probeSet =
        manager.AllocateProbeSet(scene.m_ProbeSets[0].m_Core, true, probes.m_Positions.data(), 4, output);
    ASSERT_NE(probeSet, nullptr);
    ASSERT_TRUE(manager.EnqueueAddProbeSet(probeSet));
    // The sky is handed over first and then assigned to the system and to the probe set
    // separately, each by GUID.
    manager.EnqueueUpdateEnvironment(UpdateEnvironmentInfo{environment, sky.data(), 8});
    manager.EnqueueSetSystemEnvironment(registered.m_System->GetGuid(), environment);
    manager.EnqueueSetProbeSetEnvironment(probeSet->GetGuid(), environment);
    // The first update solves with the sky, the second commits the result to the texture. A single
    // open floor gets no light from other surfaces, so further bounces would change nothing.
    manager.Update();
    manager.Update();
    ForInnerTexels(*registered.m_System->m_Texture, {0, 1, 0, 1},
                   [&](int32_t, int32_t, std::array<float, 3> texel)
                   {
                       for (int k = 0; k < 3; ++k)
                           EXPECT_NEAR(texel[k], c[k], 0.01f * c[k]);
                   });
    // The floor far below fills a sliver of the probe's sphere.
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(output[k * 4], c[k], 0.01f * c[k]);
        // Equal light from all sides favours no direction, so the axis terms cancel out.
        for (int axis = 1; axis < 4; ++axis)
            EXPECT_NEAR(output[k * 4 + axis], 0.0f, 0.01f * c[k]);
    }
}

// Each system and probe set counts its solves; setting the counters sets
// every registered one, and a system added afterwards starts from 0.
TEST(LightingKitSolve, UpdateCountersCountSolvesUntilTheHostSetsThem)
{
    PrecomputeScene input;
    // Two equal floors that differ only in their ids. Both are precomputed now, but the second is
    // registered only after the counters have been set.
    for (uint64_t id : {3, 4})
    {
        PrecomputeSystemInput floor;
        floor.m_SystemGuid = GeoGuid{id, id};
        floor.m_OutputWidth = 8;
        floor.m_OutputHeight = 8;
        floor.m_Instances.push_back(
            Quad(id, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
        input.m_Systems.push_back(floor);
    }
    PrecomputeProbeSetInput probes;
    probes.m_ProbeSetGuid = GeoGuid{9, 9};
    probes.m_Positions = {Float4{0.5f, 1.0f, 0.5f, 1.0f}};
    input.m_ProbeSets.push_back(probes);
    SolvedScene scene;
    Precomputed(input, scene);

    TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
    TestSystem* first = Register(manager, scene, 0).m_System;
    float output[12] = {};
    BaseProbeSet* probeSet =
        manager.AllocateProbeSet(scene.m_ProbeSets[0].m_Core, true, probes.m_Positions.data(), 4, output);
    ASSERT_NE(probeSet, nullptr);
    ASSERT_TRUE(manager.EnqueueAddProbeSet(probeSet));
    for (int i = 0; i < 3; ++i)
        manager.Update();
    EXPECT_EQ(first->GetUpdateCounter(), 3);
    EXPECT_EQ(probeSet->GetUpdateCounter(), 3);

    // The new value is read only after the flush, which makes sure the manager has handled the
    // request.
    manager.SetUpdateCounter(-1);
    manager.FlushAndWait();
    EXPECT_EQ(first->GetUpdateCounter(), -1);
    EXPECT_EQ(probeSet->GetUpdateCounter(), -1);

    TestSystem* second = Register(manager, scene, 1).m_System;
    EXPECT_EQ(second->GetUpdateCounter(), 0);
    manager.Update();
    // Counting goes on from the value set, -1 + 1 = 0, while the system added later goes from 0 to
    // 1.
    EXPECT_EQ(first->GetUpdateCounter(), 0);
    EXPECT_EQ(probeSet->GetUpdateCounter(), 0);
    EXPECT_EQ(second->GetUpdateCounter(), 1);
}

// A probe h above the centre of a lit square floor (side 2a, radiance B)
// holds the L0 and L1 terms of what it sees: L0 = B·Ω/(4π), the floor's
// solid angle Ω = 4·asin(a²/(a² + h²)); its y term −B·F/2, F the closed-form
// form factor of the square; x and z 0. Its downward evaluation is the sum.
TEST(LightingKitSolve, ProbeHoldsL1OfWhatItSees)
{
    struct Case
    {
        float m_HalfSide;
        float m_Height;
    };
    for (const Case& c : {Case{10.0f, 1.0f}, Case{2.0f, 1.0f}})
    {
        const float a = c.m_HalfSide, h = c.m_Height;
        PrecomputeScene input;
        PrecomputeSystemInput floor;
        floor.m_SystemGuid = GeoGuid{6, 6};
        floor.m_OutputWidth = 32;
        floor.m_OutputHeight = 32;
        floor.m_Instances.push_back(
            Quad(1, {-a, 0, -a}, {0, 0, 2 * a}, {2 * a, 0, 0}, {0, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
        input.m_Systems.push_back(floor);
        PrecomputeProbeSetInput probes;
        probes.m_ProbeSetGuid = GeoGuid{8, 8};
        probes.m_Positions = {Float4{0, h, 0, 1}};
        input.m_ProbeSets.push_back(probes);
        SolvedScene scene;
        Precomputed(input, scene);
        TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
        // The probe gets its light from this floor, so the system has to be registered although
        // its handle is not needed.
        Register(manager, scene, 0);
        float output[12] = {};
        BaseProbeSet* probeSet =
            manager.AllocateProbeSet(scene.m_ProbeSets[0].m_Core, true, probes.m_Positions.data(), 4, output);
        ASSERT_NE(probeSet, nullptr);
        ASSERT_TRUE(manager.EnqueueAddProbeSet(probeSet));
        DirectionalLightRecord light;
        // Shining straight down on an upward floor makes n·l equal to 1.
        light.m_Direction = Float4{0, -1, 0, 0};
        light.m_Colour = Float4{1, 1, 1, 0};
        manager.UpdateLight(light);
        manager.Update();
        manager.Update();
        // Radiance of the lit floor: albedo 0.5 times light colour 1 times n·l of 1.
        const float b = 0.5f;
        // For a = 2 and h = 1 this is 4 · asin(0.8) = 3.709, so the constant term is 0.5 · 3.709 /
        // 12.566 = 0.148.
        const float omega = 4.0f * std::asin(a * a / (a * a + h * h));
        const float A = a / h;
        const float s = A / std::sqrt(1 + A * A);
        // For a = 2 and h = 1 the factor is 0.831, which makes the y term −0.5 · 0.831 / 2 =
        // −0.208.
        const float factor = 4.0f / kPi * s * std::atan(s);
        for (int k = 0; k < 3; ++k)
        {
            // Within a channel the order is constant, x, y, z, so v[2] is the vertical term. It is
            // negative because the light comes from below.
            const float* v = output + k * 4;
            EXPECT_NEAR(v[0], b * omega / (4 * kPi), 0.02f * b) << "half side " << a;
            EXPECT_NEAR(v[2], -b * factor / 2, 0.02f * b) << "half side " << a;
            EXPECT_NEAR(v[1], 0.0f, 0.01f * b);
            EXPECT_NEAR(v[3], 0.0f, 0.01f * b);
            // Evaluating towards −y subtracts the y term, giving 0.148 + 0.208 = 0.355 for the
            // smaller floor.
            EXPECT_NEAR(v[0] - v[2], b * (omega / (4 * kPi) + factor / 2),
                        0.02f * b * (omega / (4 * kPi) + factor / 2));
        }
    }
}

// A light reaches a point only along a free ray: under a blocker the floor
// gets nothing, beside it the full n·l.
TEST(LightingKitSolve, OccludedLightAddsNothing)
{
    PrecomputeScene input;
    PrecomputeSystemInput system;
    system.m_SystemGuid = GeoGuid{4, 4};
    system.m_OutputWidth = 32;
    system.m_OutputHeight = 16;
    // The floor spans x in [0, 2]; the blocker, facing up, covers x in [0, 1].
    system.m_Instances.push_back(
        Quad(1, {0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 0.5f, 0, 1}, {0.5f, 0.5f, 0.5f}));
    // The blocker hangs 0.5 above the floor and reaches past its edges at x = 0, z = 0 and z = 1,
    // so the shadow's only edge on the floor is at x = 1.
    system.m_Instances.push_back(
        Quad(2, {-0.5f, 0.5f, -0.5f}, {0, 0, 2}, {1.5f, 0, 0}, {0.5f, 1, 0, 1}, {0.5f, 0.5f, 0.5f}));
    input.m_Systems.push_back(system);
    SolvedScene scene;
    Precomputed(input, scene);
    TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
    Registered registered = Register(manager, scene, 0);
    DirectionalLightRecord light;
    light.m_Direction = Float4{0, -1, 0, 0};
    light.m_Colour = Float4{1, 1, 1, 0};
    light.m_Guid = GeoGuid{5, 5};
    manager.UpdateLight(light);
    manager.Update();
    void* lit = nullptr;
    // The call allocates the copy and stores its address in lit. It belongs to this test, which
    // releases it with AlignedFree at the end.
    manager.EnqueueCopyInputLighting(CopyInputLightingBufferInfo{registered.m_System->GetGuid(), &lit});
    ASSERT_NE(lit, nullptr);
    const InputWorkspace* workspace = scene.m_Systems[0].m_InputWorkspace;
    int32_t shadowed = 0, open = 0;
    for (int32_t i = 0; i < GetNumberOfPointsInInputWorkspace(workspace); ++i)
    {
        InputWorkspaceDebugPoint point;
        ASSERT_TRUE(GetInputWorkspaceDebugPoint(workspace, i, point));
        // Filled from the copied buffer under the same index as the point's position, so the two
        // can be compared. The value includes the albedo: 0.5 · 1 for a fully lit point.
        float rgb[3];
        ASSERT_TRUE(GetInputWorkspaceLitDebugPoint(workspace, i, lit, rgb));
        // The floor lies at y = 0 and the blocker at 0.5, so the height tells their points apart.
        if (point.m_Position.y > 0.25f)
            EXPECT_FLOAT_EQ(rgb[0], 0.5f) << "the blocker's top faces the light";
        else if (point.m_Position.x < 0.95f)
        {
            ++shadowed;
            EXPECT_EQ(rgb[0], 0.0f) << "point " << i << " at x " << point.m_Position.x;
        }
        else if (point.m_Position.x > 1.05f)
        {
            ++open;
            EXPECT_FLOAT_EQ(rgb[0], 0.5f) << "point " << i << " at x " << point.m_Position.x;
        }
    }
    // Both regions must hold enough points, or the loop could pass without testing any shadow.
    EXPECT_GT(shadowed, 10);
    EXPECT_GT(open, 10);
    AlignedFree(lit, "inputBuffer");
}

// Point and spot lights: the falloff table over the range, the cone between
// its inner and outer angles, nothing past the range.
TEST(LightingKitSolve, LightKindsFollowFalloffAndCone)
{
    // Samples 2 to 14 are set to i / 15, so a result tells which sample was read. The others keep
    // their defaults.
    LightFalloffTable table;
    for (int i = 2; i < 15; ++i)
        table.m_Samples[i] = float(i) / 15.0f;
    EXPECT_FLOAT_EQ(EvaluateFalloff(table, 0.0f), 1.0f);
    // The distance is a fraction of the range. Here 0.25 is 2/8 and reads sample 8.
    EXPECT_FLOAT_EQ(EvaluateFalloff(table, 0.25f), 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(EvaluateFalloff(table, 1.0f), 0.0f);
    // 0.2857143 is 2/7, where sample 7 lies. Halfway between it and 0.25 the result is 7.5 / 15,
    // so neighbouring samples are blended linearly.
    EXPECT_NEAR(EvaluateFalloff(table, 0.5f * (0.25f + 0.2857143f)), 7.5f / 15.0f, 1e-5f);

    // The smallest system that can be solved: one upward point of albedo 1, one row and a set of
    // gathers for each of the 2 × 2 texels. With albedo 1 the direct light is just n·l times
    // falloff and cone.
    SystemContents contents;
    contents.m_OutputWidth = 2;
    contents.m_OutputHeight = 2;
    InputPoint point;
    point.m_Normal = Float4{0, 1, 0, 0};
    point.m_Albedo[0] = point.m_Albedo[1] = point.m_Albedo[2] = 1.0f;
    contents.m_Points = {point};
    contents.m_Rows.resize(1);
    contents.m_Gathers.resize(4 * kTexelGatherCount);
    InputWorkspace* workspace = nullptr;
    RadSystemCore* core = nullptr;
    ClusterAlbedoWorkspaceMaterialData* material = nullptr;
    std::vector<uint8_t> visibility;
    ASSERT_TRUE(MakeSystemRecords(contents, workspace, core, material, visibility));
    SystemView view;
    ASSERT_TRUE(MakeSystemView(core, workspace, view));
    // The solve state is built on a view of the records, so they are freed only after the last
    // DirectAt.
    SystemSolveState solve(view, nullptr, visibility.data());

    struct Case
    {
        LightKind m_Kind;
        Vec3 m_Position;
        Vec3 m_Direction;
        float m_Range;
        float m_OuterDegrees;
        float m_InnerDegrees;
        float m_Expected;
    };
    const float oblique = std::cos(kPi / 4);
    // 45° off the axis of a cone of half angles 50° and 40°: linear in the cosine.
    const float between =
        (oblique - std::cos(50 * kPi / 180)) / (std::cos(40 * kPi / 180) - std::cos(50 * kPi / 180));
    // The cone columns hold full angles, so 60 and 30 mean half angles of 30° and 15°. A light at
    // height 2 with range 8 is at 2 / 8 = 0.25 and reads sample 8 of the table. The case between
    // the cones expects (0.7071 − 0.6428) / (0.7660 − 0.6428) = 0.522.
    const Case cases[] = {
        {PointLight, {0, 2, 0}, {}, 8, 0, 0, 8.0f / 15.0f},          // d = 0.25
        {PointLight, {0, 2, 0}, {}, 2, 0, 0, 0.0f},                  // at the range
        {PointLight, {2, 2, 0}, {}, 1e6f, 0, 0, oblique},            // n·l only
        {Spotlight, {0, 2, 0}, {0, -1, 0}, 8, 60, 30, 8.0f / 15.0f}, // on the axis
        {Spotlight, {2, 2, 0}, {0, -1, 0}, 1e6f, 60, 30, 0.0f},      // 45° off: outside
        {Spotlight, {2, 2, 0}, {-1, -1, 0}, 1e6f, 120, 60, oblique}, // inside the inner cone
        {Spotlight, {0, 2, 0}, {-1, -1, 0}, 1e6f, 100, 80, between}, // between the cones
        {DirectionalLight, {}, {0, -1, 0}, 0, 0, 0, 1.0f},
        {DirectionalLight, {}, {0, 1, 0}, 0, 0, 0, 0.0f}, // from below
    };
    for (const Case& c : cases)
    {
        SolverLight light;
        light.m_Kind = c.m_Kind;
        light.m_Position = c.m_Position;
        // Passed on as listed, and (−1, −1, 0) is not of unit length. The case between the cones
        // comes out right only if the axis is normalised before its cosine is taken.
        light.m_Direction = c.m_Direction;
        light.m_Colour = {1, 1, 1};
        light.m_Range = c.m_Range;
        // Spot and point lights with the huge range go without the table, which leaves n·l and the
        // cone as the only factors.
        light.m_HasFalloff = c.m_Kind != DirectionalLight && c.m_Range < 100;
        light.m_Falloff = table;
        // Dividing by 360 rather than 180 halves the full angle while converting it to radians.
        light.m_CosOuter = std::cos(c.m_OuterDegrees * kPi / 360.0f);
        light.m_CosInner = std::cos(c.m_InnerDegrees * kPi / 360.0f);
        EXPECT_NEAR(solve.DirectAt(0, {light}).x, c.m_Expected, 1e-5f)
            << "kind " << c.m_Kind << " at " << c.m_Position.x << ", " << c.m_Position.y;
    }
    FreeInputWorkspace(workspace);
    FreeSystemCore(core);
    FreeMaterialData(material);
}

// Everything the solver needs survives the files: the runtime read of the
// core (slots 0 and 2) and the input workspace make a system that solves as
// the precompute's own records do, and the precompute repeats bit for bit.
TEST(LightingKitSolve, RecordsRoundTripAndRepeat)
{
    PrecomputeScene input;
    input.m_Systems.push_back(ClosedBox(GeoGuid{7, 8}, 24, 16, 0.5f));
    PrecomputeProbeSetInput probes;
    probes.m_ProbeSetGuid = GeoGuid{1, 1};
    probes.m_Positions = {Float4{0.5f, 0.5f, 0.5f, 1}};
    input.m_ProbeSets.push_back(probes);
    SolvedScene first, second;
    // The same input is precomputed twice into separate scenes, so equal results cannot come from
    // shared records.
    Precomputed(input, first);
    Precomputed(input, second);
    // Records are compared as the files they would be written to, because the structs hold block
    // pointers that differ between runs.
    const auto bytes = [](auto write, const auto& record)
    {
        MemoryGeoStream stream;
        EXPECT_TRUE(write(stream, record));
        return stream.GetBytes();
    };
    EXPECT_EQ(bytes(WriteSystemCore, *first.m_Systems[0].m_Core),
              bytes(WriteSystemCore, *second.m_Systems[0].m_Core));
    EXPECT_EQ(bytes(WriteInputWorkspace, *first.m_Systems[0].m_InputWorkspace),
              bytes(WriteInputWorkspace, *second.m_Systems[0].m_InputWorkspace));
    EXPECT_EQ(bytes(WriteProbeSetCore, *first.m_ProbeSets[0].m_Core),
              bytes(WriteProbeSetCore, *second.m_ProbeSets[0].m_Core));
    EXPECT_EQ(first.m_Systems[0].m_Visibility, second.m_Systems[0].m_Visibility);
    EXPECT_EQ(GetRecordVariant(first.m_Systems[0].m_Core), kVariantNeo);
    EXPECT_EQ(GetRecordVariant(first.m_Systems[0].m_InputWorkspace), kVariantNeo);
    EXPECT_EQ(GetRecordVariant(first.m_ProbeSets[0].m_Core), kVariantNeo);
    EXPECT_TRUE(IsVisibilityDataValid(first.m_Systems[0].m_Visibility.data(),
                                      first.m_Systems[0].m_Visibility.size()));
    // One byte missing must already make the visibility data invalid.
    EXPECT_FALSE(IsVisibilityDataValid(first.m_Systems[0].m_Visibility.data(),
                                       first.m_Systems[0].m_Visibility.size() - 1));

    MemoryGeoStream coreStream(bytes(WriteSystemCore, *first.m_Systems[0].m_Core));
    MemoryGeoStream workspaceStream(bytes(WriteInputWorkspace, *first.m_Systems[0].m_InputWorkspace));
    // Slots 1 and 3 stay empty in this read; registering and updating the system below shows that
    // it works without them.
    RadSystemCore* core = ReadSystemCore(coreStream, kSystemCoreRuntimeBlocks);
    InputWorkspace* workspace = ReadInputWorkspace(workspaceStream, kReadAllBlocks);
    ASSERT_NE(core, nullptr);
    ASSERT_NE(workspace, nullptr);
    int32_t width = 0, height = 0;
    // Level 1 halves the 24 × 16 output to 12 × 8.
    ASSERT_TRUE(GetTextureSize(core, 1, width, height));
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 8);
    // 96 points, 16 for each of the six faces: one for every four of the 24 × 16 = 384 texels.
    EXPECT_EQ(GetNumberOfPointsInInputWorkspace(workspace), 6 * 4 * 4);
    {
        // The scope destroys the manager, and the system registered with it, before the records
        // they use are freed.
        TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
        BaseSystem* system =
            manager.AllocateSystem(core, workspace, first.m_Systems[0].m_Visibility.data(), 1);
        EXPECT_NE(system, nullptr);
        EXPECT_TRUE(manager.EnqueueAddSystem(system));
        manager.Update();
    }
    FreeSystemCore(core);
    FreeInputWorkspace(workspace);
}

// Damaged records give no system: every size and index is checked first.
TEST(LightingKitSolve, DamagedRecordsAllocateNoSystem)
{
    PrecomputeScene input;
    input.m_Systems.push_back(ClosedBox(GeoGuid{7, 9}, 12, 8, 0.5f));
    SolvedScene scene;
    Precomputed(input, scene);
    PrecomputedSystem& system = scene.m_Systems[0];
    struct Damage
    {
        const char* m_What;
        std::function<void(RadSystemCore&, InputWorkspace&)> m_Apply;
    };
    // Each entry spoils one property of otherwise good records. Some only change a count or a
    // length in the struct; the gather and row entries write into the block data itself.
    const Damage damages[] = {
        {"point count", [](RadSystemCore& core, InputWorkspace&) { core.m_PointCount += 1; }},
        {"output width", [](RadSystemCore& core, InputWorkspace&) { core.m_OutputWidth = 0; }},
        {"texel gathers cut",
         [](RadSystemCore& core, InputWorkspace&) { core.m_Blocks[kCoreTexelBlock].m_Length -= 8; }},
        {"rows cut",
         [](RadSystemCore& core, InputWorkspace&) { core.m_Blocks[kCoreRowBlock].m_Length = 40; }},
        {"gather past the points", [](RadSystemCore& core, InputWorkspace&)
         { static_cast<TexelGather*>(core.m_Blocks[kCoreTexelBlock].m_DataStart)[5].m_Point = 100000; }},
        {"row past its factors", [](RadSystemCore& core, InputWorkspace&)
         { static_cast<PointRow*>(core.m_Blocks[kCoreRowBlock].m_DataStart)[3].m_FactorCount = 0x7FFFFFFF; }},
        {"points cut", [](RadSystemCore&, InputWorkspace& workspace)
         { workspace.m_Blocks[kInputPointsBlock].m_Length -= 48; }},
    };
    TestManager<CpuUpdateManager> manager{UpdateManagerProperties()};
    for (const Damage& damage : damages)
    {
        // Copying the struct copies the block pointers, not the data. Every round thus starts from
        // undamaged records, and the copies must not be freed.
        RadSystemCore core = *system.m_Core;
        InputWorkspace workspace = *system.m_InputWorkspace;
        // Copies of the blocks that are damaged in place.
        std::vector<uint8_t> gathers(static_cast<uint8_t*>(core.m_Blocks[kCoreTexelBlock].m_DataStart),
                                     static_cast<uint8_t*>(core.m_Blocks[kCoreTexelBlock].m_DataStart) +
                                         core.m_Blocks[kCoreTexelBlock].m_Length);
        std::vector<uint8_t> rows(static_cast<uint8_t*>(core.m_Blocks[kCoreRowBlock].m_DataStart),
                                  static_cast<uint8_t*>(core.m_Blocks[kCoreRowBlock].m_DataStart) +
                                      core.m_Blocks[kCoreRowBlock].m_Length);
        // From here the writes of a damage entry land in the local vectors, so the scene's own
        // blocks stay intact for the next round.
        core.m_Blocks[kCoreTexelBlock].m_DataStart = gathers.data();
        core.m_Blocks[kCoreRowBlock].m_DataStart = rows.data();
        damage.m_Apply(core, workspace);
        EXPECT_EQ(manager.AllocateSystem(&core, &workspace, system.m_Visibility.data(), 1), nullptr)
            << damage.m_What;
    }
    // The records are intact here; the 0 in the last argument alone makes the call fail.
    EXPECT_EQ(manager.AllocateSystem(system.m_Core, system.m_InputWorkspace, system.m_Visibility.data(), 0),
              nullptr);
}

// Spoils a valid box in one way per case and expects Precompute to fail, leave both output lists
// empty and give a reason.
TEST(LightingKitSolve, PrecomputeRefusesBadInput)
{
    struct Case
    {
        const char* m_What;
        std::function<void(PrecomputeSystemInput&)> m_Apply;
        // Part of the error text that must appear, so a refusal for some other reason does not
        // pass.
        const char* m_Message;
    };
    // The indices case assumes faces of four vertices, numbered 0 to 3, so index 4 is the first
    // one past the end. Setting every UV to 0 shrinks each face to a single point of the texture,
    // so no texel is covered although the arrays have the right size.
    const Case cases[] = {
        {"odd width", [](PrecomputeSystemInput& s) { s.m_OutputWidth = 13; }, "output size"},
        {"index past the vertices", [](PrecomputeSystemInput& s) { s.m_Instances[0].m_Indices[2] = 4; },
         "indices"},
        {"UVs missing", [](PrecomputeSystemInput& s) { s.m_Instances[1].m_UVs.pop_back(); }, "UVs"},
        {"nothing covered",
         [](PrecomputeSystemInput& s)
         {
             for (PrecomputeInstance& instance : s.m_Instances)
                 std::fill(instance.m_UVs.begin(), instance.m_UVs.end(), 0.0f);
         },
         "no texel"},
    };
    for (const Case& c : cases)
    {
        PrecomputeScene input;
        // Bytes 01 23 45 ... in memory, as the host's hash of that text holds them.
        input.m_Systems.push_back(
            ClosedBox(GeoGuid{0xefcdab8967452301ull, 0x1032547698badcfeull}, 12, 8, 0.5f));
        c.m_Apply(input.m_Systems[0]);
        std::vector<PrecomputedSystem> systems;
        std::vector<PrecomputedProbeSet> probeSets;
        std::string error;
        EXPECT_FALSE(Precompute(input, systems, probeSets, error)) << c.m_What;
        // A failed call must not hand out systems finished before the error was found.
        EXPECT_TRUE(systems.empty() && probeSets.empty()) << c.m_What;
        EXPECT_NE(error.find(c.m_Message), std::string::npos) << c.m_What << ": " << error;
        // System errors name the system; instance errors name the instance.
        if (std::string(c.m_What) == "odd width" || std::string(c.m_What) == "nothing covered")
        {
            // The GUID is printed byte by byte as it lies in memory: 0xefcdab8967452301 begins
            // with the byte 01 and comes out as 0123456789abcdef.
            EXPECT_NE(error.find("0123456789abcdeffedcba9876543210"), std::string::npos) << error;
        }
    }
}
} // namespace lkit::test
