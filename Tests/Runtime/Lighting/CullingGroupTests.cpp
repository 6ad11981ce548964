/*
 * Tests camera culling groups: the registry that holds them and the update that gives each
 * bounding sphere a state byte. Bit 128 of that byte means visible, and the low bits hold the
 * distance band. The update tests register a group, set its target camera and spheres, call
 * UpdateCullingGroups with a box-shaped view, then read GetState or the batches that
 * RecordingGroup kept. The registry stores plain pointers, so the tests remove their groups before
 * the locals go out of scope.
 */
#include "Runtime/Lighting/CullingGroup.h"

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Lighting/RendererCulling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kCamera = 42;

// A group that keeps the batches it is told instead of calling a script.
class RecordingGroup : public CullingGroup
{
public:
    // Copies the range, so a batch stays readable after the sender's array is gone. An empty call
    // still adds an empty batch, which lets the tests count calls.
    void SendEvents(const CullingGroupEvent* events, int32_t count) override
    {
        batches.emplace_back(events, events + count);
    }
    std::vector<std::vector<CullingGroupEvent>> batches;
};

// The view: the box |x|, |y|, |z| <= 10.
CullingParameters BoxView()
{
    CullingParameters parameters;
    const Plane planes[6] = {{{1, 0, 0}, 10},  {{-1, 0, 0}, 10}, {{0, 1, 0}, 10},
                             {{0, -1, 0}, 10}, {{0, 0, 1}, 10},  {{0, 0, -1}, 10}};
    parameters.SetCullingPlanes(planes, 6);
    return parameters;
}

TEST(NativeCullingGroup, RegistryRemovalMovesTheLastGroupIntoTheGap)
{
    CullingGroupRegistry registry;
    RecordingGroup a, b, c, d;
    for (CullingGroup* group : {&a, &b, &c, &d})
        registry.Add(*group);
    EXPECT_EQ(c.GetRegistryIndex(), 2);
    registry.Remove(b);
    EXPECT_EQ(b.GetRegistryIndex(), -1);
    // The groups sat at indices 0 to 3, so d drops from 3 into b's slot 1. A group stores its own
    // index, so a removal has to update the moved group as well as the removed one.
    EXPECT_EQ(d.GetRegistryIndex(), 1);
    ASSERT_EQ(registry.GetCount(), 3);
    EXPECT_EQ(registry.GetGroups()[1], &d);
    registry.Remove(d); // the last one: nothing moves but it
    EXPECT_EQ(registry.GetCount(), 2);
    // The list was a, d, c before this removal, so c moves from index 2 to the freed index 1 while
    // a stays at 0.
    EXPECT_EQ(registry.GetGroups()[0], &a);
    EXPECT_EQ(registry.GetGroups()[1], &c);
    registry.Remove(b); // not registered: nothing happens
    EXPECT_EQ(registry.GetCount(), 2);
    registry.Remove(a);
    registry.Remove(c);
}

TEST(NativeCullingGroup, DistanceBandsCountTheThresholdsTheSphereIsBeyond)
{
    CullingGroupRegistry registry;
    RecordingGroup group;
    registry.Add(group);
    group.SetTargetCamera(kCamera);
    const float bands[2] = {100.0f, 400.0f}; // distances 10 and 20, squared
    group.SetBandDistances(bands, 2);
    // The value v is the squared distance from the reference point minus the squared radius, and
    // the band is how many thresholds v exceeds. For the first sphere 15 * 15 - 1 = 224 passes 100
    // but not 400, so its band is 1.
    const struct
    {
        Sphere sphere;
        uint8_t state;
    } cases[] = {
        {{{15, 0, 0}, 1}, 1},          // v = 224: band 1, outside the view
        {{{3, 0, 0}, 1}, 128 | 0},     // v = 8, visible
        {{{0, 9.5f, 0}, 1}, 128 | 0},  // v = 89.25
        {{{0, 0, 21}, 0.5f}, 2},       // v = 440.75
        {{{0, 0, 10.5f}, 1}, 128 | 1}, // v = 109.25, touching the view
    };
    std::vector<Sphere> spheres;
    for (const auto& c : cases)
        spheres.push_back(c.sphere);
    group.SetBoundingSpheres(spheres.data(), int32_t(spheres.size()));
    const CullingParameters view = BoxView();
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    for (size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(group.GetState(int32_t(i)), cases[i].state) << i;

    group.SetVisibleBeyondLastBand(false);
    group.SetReferencePoint(Vector3f(0, 0, 12));
    // The group reads the caller's array again at the next update, so moving a sphere needs no new
    // SetBoundingSpheres call. The array must stay in place while the group is in use. From the
    // new reference point at z = 12 the distance is 21, hence v = 441 - 1.
    spheres[1].center = Vector3f(0, 0, -9); // v = 440: beyond the last band though in view
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    EXPECT_EQ(group.GetState(1), 2) << "beyond the last band is reported invisible";
    EXPECT_EQ(group.GetState(4), 128 | 0);
    registry.Remove(group);
}

TEST(NativeCullingGroup, NewlyVisibleSpheresComeInTheFirstBatchAndTheRestInTheSecond)
{
    CullingGroupRegistry registry;
    RecordingGroup group;
    registry.Add(group);
    group.SetTargetCamera(kCamera);
    std::vector<Sphere> spheres = {{{0, 0, 0}, 1}, {{50, 0, 0}, 1}, {{0, 5, 0}, 1}};
    group.SetBoundingSpheres(spheres.data(), 3);
    const CullingParameters view = BoxView();
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    // An update makes two SendEvents calls for the targeted group: first the spheres that became
    // visible, then the other changes. Spheres 0 and 2 go from 0 to 128 here, and the one at x =
    // 50 raises no event.
    ASSERT_EQ(group.batches.size(), 2u);
    ASSERT_EQ(group.batches[0].size(), 2u);
    EXPECT_EQ(group.batches[0][0].index, 0);
    EXPECT_EQ(group.batches[0][0].previousState, 0);
    EXPECT_EQ(group.batches[0][0].currentState, 128);
    EXPECT_EQ(group.batches[0][1].index, 2);
    EXPECT_TRUE(group.batches[1].empty()) << "sphere 1 stayed invisible: no change";

    group.batches.clear();
    spheres[0].center = Vector3f(0, 40, 0); // leaves the view
    spheres[1].center = Vector3f(1, 1, 1);  // enters it
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    ASSERT_EQ(group.batches.size(), 2u);
    ASSERT_EQ(group.batches[0].size(), 1u);
    EXPECT_EQ(group.batches[0][0].index, 1);
    ASSERT_EQ(group.batches[1].size(), 1u);
    EXPECT_EQ(group.batches[1][0].index, 0);
    EXPECT_EQ(group.batches[1][0].previousState, 128);
    EXPECT_EQ(group.batches[1][0].currentState, 0);

    group.batches.clear();
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    ASSERT_EQ(group.batches.size(), 2u) << "both calls come also without changes";
    EXPECT_TRUE(group.batches[0].empty());
    EXPECT_TRUE(group.batches[1].empty());
    registry.Remove(group);
}

TEST(NativeCullingGroup, AnotherCameraClearsVisibilityOrRecomputesBandsAndSendsNothing)
{
    CullingGroupRegistry registry;
    RecordingGroup plain, banded;
    registry.Add(plain);
    registry.Add(banded);
    plain.SetTargetCamera(kCamera);
    banded.SetTargetCamera(kCamera);
    const float bands[1] = {25.0f};
    banded.SetBandDistances(bands, 1);
    std::vector<Sphere> spheres = {{{1, 0, 0}, 1}, {{8, 0, 0}, 1}};
    plain.SetBoundingSpheres(spheres.data(), 2);
    banded.SetBoundingSpheres(spheres.data(), 2);
    const CullingParameters view = BoxView();
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    EXPECT_EQ(plain.GetState(0), 128);
    EXPECT_EQ(banded.GetState(1), 128 | 1);
    plain.batches.clear();
    banded.batches.clear();

    // v becomes 81 - 1 = 80, beyond the threshold 25. For a camera the group does not target, the
    // new band is still stored, but the visible bit is dropped and no batch is sent.
    spheres[0].center = Vector3f(9, 0, 0);
    UpdateCullingGroups(registry, view, kCamera + 1, JobFence());
    EXPECT_EQ(plain.GetState(0), 0) << "visible bit cleared, no bands";
    EXPECT_EQ(plain.GetState(1), 0);
    EXPECT_EQ(banded.GetState(0), 1) << "bands recomputed, not visible";
    EXPECT_EQ(banded.GetState(1), 1);
    EXPECT_TRUE(plain.batches.empty());
    EXPECT_TRUE(banded.batches.empty());
    registry.Remove(plain);
    registry.Remove(banded);
}

TEST(NativeCullingGroup, ManySpheresAcrossGroupsMatchAPlainLoop)
{
    CullingGroupRegistry registry;
    // The vector gets its final size here, since the registry keeps pointers to its elements and
    // growth would move them.
    std::vector<RecordingGroup> groups(5);
    std::vector<std::vector<Sphere>> spheres(5);
    const float bands[3] = {16.0f, 100.0f, 900.0f};
    for (size_t g = 0; g < groups.size(); ++g)
    {
        for (int i = 0; i < 300 + int(g) * 211; ++i)
            spheres[g].push_back(
                {{float((i * 7) % 41) - 20.0f, float((i * 13) % 37) - 18.0f, float(g)}, 0.5f});
        registry.Add(groups[g]);
        groups[g].SetTargetCamera(kCamera);
        groups[g].SetBandDistances(bands, g % 2 == 0 ? 3 : 0);
        groups[g].SetBoundingSpheres(spheres[g].data(), int32_t(spheres[g].size()));
    }
    const CullingParameters view = BoxView();
    UpdateCullingGroups(registry, view, kCamera, JobFence());
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < spheres[g].size(); ++i)
        {
            const Sphere& s = spheres[g][i];
            uint8_t expected = 0;
            if (g % 2 == 0)
            {
                const float v = SqrMagnitude(s.center) - s.radius * s.radius;
                expected = uint8_t((v > 16.0f) + (v > 100.0f) + (v > 900.0f));
            }
            // z is at most 4 and stays inside the box, so x and y decide. Centres lie on whole
            // numbers: 10 is inside and 11 outside, so no sphere lands on the limit 10.5.
            const bool inside = std::fabs(s.center.x) <= 10.5f && std::fabs(s.center.y) <= 10.5f;
            if (inside)
                expected |= 128;
            ASSERT_EQ(groups[g].GetState(int32_t(i)), expected) << g << " " << i;
        }
    for (RecordingGroup& group : groups)
        registry.Remove(group);
}
} // namespace
