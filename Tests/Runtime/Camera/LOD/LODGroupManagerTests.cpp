/*
 * Checks how a distance metric becomes a mask of shown detail levels and a fade value, first
 * through free functions and then through a manager that keeps such state per camera. The
 * selection tests feed the previous mask and fade in and compare what comes back, since animated
 * fades depend on the last frame. The manager tests run on a virtual clock, because a camera's
 * result is reused for about a millisecond and its state goes stale with time. They therefore move
 * the clock between calls that are meant to evaluate again. Record 0 of a manager is reserved, so
 * the first group added gets index 1.
 */
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include "Platform/ElapsedTime.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace
{
// A fade entry is a 32-bit word that holds either one of the record's fade constants or the raw
// bits of a float width. This packs a width such as 0.5 without converting its value to an
// integer.
uint32_t Word(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Two levels ending at metrics 1 and 2, culled beyond 3.
LODGroupRecord TwoLevels(uint32_t fade0 = 0, uint32_t fade1 = 0)
{
    LODGroupRecord record;
    record.cullMetric = 3.0f;
    record.levelCount = 2;
    record.levelEnds[0] = 1.0f;
    record.levelEnds[1] = 2.0f;
    record.fades[0] = fade0;
    record.fades[1] = fade1;
    return record;
}

// Eight levels ending at metrics 10 to 80, culled beyond 100; the last one fades out animated.
LODGroupRecord EightLevels()
{
    LODGroupRecord record;
    record.cullMetric = 100.0f;
    record.levelCount = 8;
    for (int32_t i = 0; i < 8; ++i)
        record.levelEnds[i] = float(i + 1) * 10.0f;
    record.fades[7] = LODGroupRecord::kAnimatedFade;
    return record;
}

TEST(LODSelection, LevelMasksAndFadesByMetric)
{
    LODGroupRecord forced = TwoLevels();
    forced.forcedMask = 2;
    LODGroupRecord tooMany = EightLevels();
    tooMany.levelCount = 200; // past the level arrays
    struct Case
    {
        const char* what;
        LODGroupRecord record;
        // Mask and fade are both input and output of the selection, so a row gives the state left
        // by the previous frame. With step 0.25, a fade-out goes from mask 2 to 6 with fade 1,
        // then to fade 0.75; from 0.2 the next step would pass 0, so it ends with mask 4 and fade
        // 0.
        uint8_t maskBefore;
        float fadeBefore;
        float metric;
        float step;
        uint8_t mask;
        // For a width fade this is the share of the width left before the level ends: with end 1,
        // width 0.5 and metric 0.8 it is (1 - 0.8) / 0.5 = 0.4. For a fade by position it is how
        // far the metric is into the level: 1.25 between 1 and 2 gives 0.25.
        float fade;
    } cases[] = {
        {"first level", TwoLevels(), 0, 0, 0.5f, 0.1f, 1, 0},
        {"second level", TwoLevels(), 0, 0, 1.5f, 0.1f, 2, 0},
        {"past every level but within the cull metric", TwoLevels(), 1, 0, 2.5f, 0.1f, 0, 0},
        {"forced mask wins over distance", forced, 0, 0, 10.0f, 0.1f, 2, 0},
        {"beyond the cull metric", TwoLevels(), 2, 0.5f, 3.5f, 0.1f, 0, 0},
        {"width fade crossing into the next level", TwoLevels(Word(0.5f)), 0, 0, 0.8f, 0.1f, 3, 0.4f},
        {"width fade not yet crossing", TwoLevels(Word(0.5f)), 0, 0, 0.2f, 0.1f, 1, 0},
        {"fade by position", TwoLevels(0, LODGroupRecord::kFadeByPosition), 0, 0, 1.25f, 0.1f, 2, 0.25f},
        {"animated: the next level alone starts the fade", TwoLevels(LODGroupRecord::kAnimatedFade), 2, 0,
         0.5f, 0.25f, 3, 0},
        {"animated: the fade advances", TwoLevels(LODGroupRecord::kAnimatedFade), 3, 0.5f, 0.5f, 0.25f, 3,
         0.75f},
        {"animated: done at 1", TwoLevels(LODGroupRecord::kAnimatedFade), 3, 0.8f, 0.5f, 0.25f, 1, 0},
        {"animated without a step shows the level", TwoLevels(LODGroupRecord::kAnimatedFade), 2, 0, 0.5f, 0,
         1, 0},
        {"animated in: the previous level alone fades in",
         TwoLevels(0, LODGroupRecord::kAnimatedFadeInAndOut), 1, 0, 1.5f, 0.25f, 3, 1},
        {"animated in: fading down to the level", TwoLevels(0, LODGroupRecord::kAnimatedFadeInAndOut), 3,
         0.2f, 1.5f, 0.25f, 2, 0},
        {"fade-out: the last level alone starts it", TwoLevels(0, LODGroupRecord::kAnimatedFade), 2, 0, 3.5f,
         0.25f, 6, 1},
        {"fade-out continues", TwoLevels(0, LODGroupRecord::kAnimatedFade), 6, 1, 3.5f, 0.25f, 6, 0.75f},
        {"fade-out ends with the past-the-end bit", TwoLevels(0, LODGroupRecord::kAnimatedFade), 6, 0.2f,
         3.5f, 0.25f, 4, 0},
        {"fade-out without a step", TwoLevels(0, LODGroupRecord::kAnimatedFade), 2, 0, 3.5f, 0, 4, 0},
        // No bit is left past the eighth level to mark a fade-out.
        {"eight levels: culled at once", EightLevels(), 128, 0, 150.0f, 0.25f, 0, 0},
        {"eight levels: a fade under way ends", EightLevels(), 128, 0.5f, 150.0f, 0.25f, 0, 0},
        {"more levels than the arrays read as eight", tooMany, 128, 0, 150.0f, 0.25f, 0, 0},
        {"more levels than the arrays, in range", tooMany, 0, 0, 75.0f, 0.25f, 128, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint8_t mask = c.maskBefore;
        float fade = c.fadeBefore;
        SelectLODLevel(c.record, 0, 1, mask, fade, c.metric, c.step);
        EXPECT_EQ(mask, c.mask);
        EXPECT_FLOAT_EQ(fade, c.fade);
    }
}

TEST(LODSelection, RendererFadeByWhichFadingLevelsItIsIn)
{
    struct Case
    {
        const char* what;
        uint32_t renderer;
        uint8_t mask;
        float fade;
        // While two levels fade, a renderer in the lower one gets the fade itself and one in the
        // higher gets 1 minus it, so 0.3 becomes 0.7. A renderer in both gets 0, as it must not
        // fade at all. The results 0, one half and 1 are nudged by 0.0001, which keeps a running
        // fade distinct from the 0 that means none.
        float expected;
    } cases[] = {
        {"in no group", 0, 1, 0.3f, 0},
        {"one level shown", 1, 1, 0.3f, -0.3f},
        {"one level, negative fade", 1, 1, -0.3f, 0},
        {"three levels", 1, 7, 0.3f, 0},
        {"in both fading levels", 3, 3, 0.3f, 0},
        {"in the lower fading level", 1, 3, 0.3f, 0.3f},
        {"in the higher fading level", 2, 3, 0.3f, 0.7f},
        {"never exactly 0", 1, 3, 0.0f, 0.0001f},
        {"never exactly one half", 1, 3, 0.5f, 0.4999f},
        {"never exactly 1", 2, 3, 0.0f, 0.9999f},
        {"above one half", 4, 6, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Entry 0 stands for the reserved group, so the values under test sit at index 1, the
        // group passed below.
        const uint8_t masks[2] = {0, c.mask};
        const float fades[2] = {0, c.fade};
        EXPECT_FLOAT_EQ(ComputeRendererLODFade(1, c.renderer, masks, fades), c.expected);
    }
}

// The clock in seconds that the manager tests advance by hand, so that reuse and staleness don't
// depend on how fast the tests run.
double g_Now = 0.0;
double VirtualNow()
{
    return g_Now;
}

class LODGroupManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Now = 10.0;
        SetElapsedTimeSource(&VirtualNow);
    }
    // Takes the virtual clock out again, so tests that run later don't read a time that stands
    // still.
    void TearDown() override { SetElapsedTimeSource(nullptr); }

    // An orthographic camera's metric is 2 * size / bias.
    static CameraLODParameters Orthographic(float size)
    {
        CameraLODParameters parameters;
        parameters.orthographic = true;
        parameters.orthographicSize = size;
        return parameters;
    }

    // The test framework builds a new fixture for each test, so groups, camera states, bias and
    // maximum level don't carry over.
    LODGroupManager m_Manager;
};

TEST_F(LODGroupManagerTest, TwoRenderingsWithinAMillisecondReuseTheFirstResult)
{
    const int32_t group = m_Manager.AddGroup(TwoLevels());
    // Size 0.25 gives metric 0.5, inside the first level; size 0.75 below gives 1.5, inside the
    // second.
    LODSelection selection = m_Manager.ComputeForCamera(7, Orthographic(0.25f), 0.02f);
    ASSERT_EQ(selection.groupCount, 2);
    EXPECT_EQ(selection.masks[0], 0);
    EXPECT_EQ(selection.masks[group], 1);

    // Half a millisecond later the result is still reused, so the mask stays 1 although the new
    // size alone would select 2. The next advance brings the total to 1.5 ms and the camera is
    // evaluated again.
    g_Now += 0.0005;
    selection = m_Manager.ComputeForCamera(7, Orthographic(0.75f), 0.02f);
    EXPECT_EQ(selection.masks[group], 1) << "reused";
    g_Now += 0.001;
    selection = m_Manager.ComputeForCamera(7, Orthographic(0.75f), 0.02f);
    EXPECT_EQ(selection.masks[group], 2);

    // Another camera has its own state, and groups added later reach both.
    m_Manager.ComputeForCamera(8, Orthographic(0.25f), 0.02f);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 2);
    m_Manager.AddGroup(TwoLevels());
    // Moves past the reuse time, as camera 8 would otherwise get the result computed before the
    // new group existed.
    g_Now += 0.01;
    selection = m_Manager.ComputeForCamera(8, Orthographic(0.25f), 0.02f);
    ASSERT_EQ(selection.groupCount, 3);
    EXPECT_EQ(selection.masks[2], 1);
}

TEST_F(LODGroupManagerTest, LevelCountsPastEightAreRefusedAndEightLevelsFinishLeaving)
{
    // A refused record must not take up an index: the group count stays at 1, and the valid group
    // added afterwards gets index 1.
    for (const int32_t count : {9, 1000, -1})
    {
        LODGroupRecord record = EightLevels();
        record.levelCount = count;
        EXPECT_EQ(m_Manager.AddGroup(record), -1) << count;
    }
    EXPECT_EQ(m_Manager.GetGroupCount(), 1) << "only the reserved record";

    const int32_t group = m_Manager.AddGroup(EightLevels());
    ASSERT_EQ(group, 1);
    EXPECT_EQ(m_Manager.ComputeForCamera(1, Orthographic(37.5f), 0.1f).masks[group], 128); // metric 75
    // Metric 120 is beyond the cull metric of 100. The eighth level already uses the top bit of
    // the 8-bit mask, so its animated fade-out can't be marked and the group must vanish in the
    // first frame and stay gone.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        g_Now += 0.1;
        const LODSelection selection = m_Manager.ComputeForCamera(1, Orthographic(60.0f), 0.1f);
        EXPECT_EQ(selection.masks[group], 0) << frame;
        EXPECT_EQ(selection.fades[group], 0.0f) << frame;
    }
}

TEST_F(LODGroupManagerTest, TheMaximumLevelSkipsLevelsAndFromEightStartsWithTheTopBit)
{
    LODGroupRecord eight;
    eight.cullMetric = 100.0f;
    eight.levelCount = 8;
    for (int32_t i = 0; i < 8; ++i)
        eight.levelEnds[i] = float(i + 1) * 10.0f;
    const int32_t group = m_Manager.AddGroup(eight);
    struct Case
    {
        // Levels below this one are skipped: metric 0.5 lies in level 0, but a value of 3 shows
        // level 3, which is mask 8. From 8 on, no level of the group is left and the mask is 0.
        int32_t maximumLevel;
        uint8_t mask;
    } cases[] = {{0, 1}, {3, 8}, {7, 128}, {8, 0}, {12, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maximumLevel);
        m_Manager.SetMaximumLODLevel(c.maximumLevel);
        g_Now += 0.01;
        EXPECT_EQ(m_Manager.ComputeForCamera(1, Orthographic(0.25f), 0.02f).masks[group], c.mask);
    }
}

TEST_F(LODGroupManagerTest, PerspectiveMetricGrowsWithDistanceAndBias)
{
    LODGroupRecord record = TwoLevels();
    record.referencePoint = Vector3f(0, 0, 1);
    const int32_t group = m_Manager.AddGroup(record);
    CameraLODParameters camera;
    camera.fieldOfView = 90.0f; // tan(45 degrees) = 1: metric = 2 * distance / bias
    // The camera is 0.7 away from the reference point, so the metric is 2 * 0.7 = 1.4 and the
    // second level shows. A bias of 2 halves it to 0.7, which selects the first level.
    camera.position = Vector3f(0, 0, 0.3f);
    EXPECT_EQ(m_Manager.ComputeForCamera(1, camera, 0.02f).masks[group], 2); // metric 1.4
    m_Manager.SetLODBias(2.0f);
    g_Now += 0.01;
    EXPECT_EQ(m_Manager.ComputeForCamera(1, camera, 0.02f).masks[group], 1); // metric 0.7
}

TEST_F(LODGroupManagerTest, StaleAndRemovedCameraStatesGo)
{
    m_Manager.ComputeForCamera(1, Orthographic(1), 0.02f);
    g_Now += 0.4;
    m_Manager.ComputeForCamera(2, Orthographic(1), 0.02f);
    g_Now += 0.2;
    // Camera 2 was seen 0.2 s ago and stays, so the age limit lies somewhere between 0.2 and 0.6
    // s.
    m_Manager.RemoveStaleCameraStates();
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 1) << "camera 1 was last seen 0.6 s ago";
    m_Manager.RemoveCameraState(2);
    EXPECT_EQ(m_Manager.GetCameraStateCount(), 0);
}
} // namespace
