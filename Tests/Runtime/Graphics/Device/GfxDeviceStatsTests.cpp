/*
 * Checks the arithmetic of GfxDeviceStats and which of its values survive a reset or a copy.
 * Counters added during a frame are cleared by ResetFrameStats and carried over by
 * CopyCountersFrom. The screen parameters stay with their object through both calls, and a running
 * timer is neither copied nor stopped.
 */
#include "Runtime/Graphics/Device/GfxDeviceStats.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(GfxDeviceStats, ScreenMemoryFollowsTheStoredByteCountsAndSamples)
{
    // Memory is width * height * (front + samples * (back + depth)), as only the back and depth
    // buffers are multisampled. For 1024x768 with 4 samples that is 786432 * (4 + 4 * 8) =
    // 28311552.
    struct Step
    {
        int32_t width, height, back, front, depth, samples;
        int32_t expectedMemory, expectedSamples;
    };
    // One screen through a sequence of calls: negative values keep what is stored.
    const Step steps[] = {
        {64, 64, 4, 4, 4, 0, 49152, 0},
        {1024, 768, 4, 4, 4, 4, 28311552, 4},
        {800, 600, -1, -1, -1, -1, 800 * 600 * (4 + 4 * 8), 4},
        {800, 600, 2, -1, 0, 0, 800 * 600 * (4 + 1 * 2), 0}, // 0 samples count as 1
        {100, 100, -1, 1, -1, 1, 100 * 100 * (1 + 2), 1},
        {0, 0, 4, 4, 4, 4, 0, 4},
        {7680, 4320, 4, 4, 4, 8, std::numeric_limits<int32_t>::max(), 8}, // does not wrap
    };
    GfxDeviceStats stats;
    // A new object already reports the memory of the first step, 64 * 64 * 12 bytes, before any
    // parameters are set.
    EXPECT_EQ(stats.GetScreenMemory(), 49152);
    // All steps run on one object, so a -1 takes the value of an earlier row. In the last row
    // 33177600 pixels at 4 + 8 * 8 = 68 bytes exceed the int32_t range, and the result stops at
    // the maximum.
    for (const Step& s : steps)
    {
        stats.SetScreenParams(s.width, s.height, s.back, s.front, s.depth, s.samples);
        EXPECT_EQ(stats.GetScreenMemory(), s.expectedMemory) << s.width << "x" << s.height;
        EXPECT_EQ(stats.GetSampleCount(), s.expectedSamples) << s.width << "x" << s.height;
        EXPECT_EQ(stats.GetScreenWidth(), s.width);
        EXPECT_EQ(stats.GetScreenHeight(), s.height);
    }
}

TEST(GfxDeviceStats, ResetClearsTheCountersAndKeepsScreenAndTime)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    // The arguments are primitives, vertices and objects, so the two calls add up to 15, 45 and 3.
    stats.AddDrawCall(10, 30, 2);
    stats.AddDrawCall(5, 15, 1);
    stats.AddBatch(7, 21, 3);
    stats.AddSetPassCall();
    stats.AddGeneralDraw(6);
    stats.AddRenderTargetChange();
    stats.AddDynamicBatchingTime(99);
    stats.AddSkinnedMesh();
    stats.AddGrab();
    stats.AddShadowCasters(3);
    stats.AddShadowCasters(2);
    stats.AddRenderTextureBytes(4096);
    // A negative amount takes bytes off the total: 4096 - 1024 leaves the 3072 checked after the
    // reset.
    stats.AddRenderTextureBytes(-1024);
    stats.BeginTiming(1.0);
    stats.EndTiming(1.5);

    EXPECT_EQ(stats.GetDrawCalls().calls, 2);
    EXPECT_EQ(stats.GetDrawCalls().objects, 3);
    EXPECT_EQ(stats.GetDrawCalls().primitives, 15);
    EXPECT_EQ(stats.GetDrawCalls().vertices, 45);
    EXPECT_EQ(stats.GetBatches().calls, 1);
    EXPECT_EQ(stats.GetBatches().vertices, 21);
    EXPECT_EQ(stats.GetGeneralDraws().primitives, 6);
    // One call with 6 raises this count by 6 as well, not by one.
    EXPECT_EQ(stats.GetGeneralDrawCount(), 6);
    EXPECT_EQ(stats.GetShadowCasters(), 5);
    EXPECT_FALSE(stats.IsTimingRunning());

    stats.ResetFrameStats();
    EXPECT_EQ(stats.GetDrawCalls().calls, 0);
    EXPECT_EQ(stats.GetDrawCalls().vertices, 0);
    EXPECT_EQ(stats.GetBatches().calls, 0);
    EXPECT_EQ(stats.GetSetPassCalls(), 0);
    EXPECT_EQ(stats.GetGeneralDraws().calls, 0);
    EXPECT_EQ(stats.GetGeneralDrawCount(), 0);
    EXPECT_EQ(stats.GetRenderTargetChanges(), 0);
    EXPECT_EQ(stats.GetDynamicBatchingTime(), 0u);
    EXPECT_EQ(stats.GetSkinnedMeshes(), 0);
    EXPECT_EQ(stats.GetGrabs(), 0);
    EXPECT_EQ(stats.GetShadowCasters(), 0);
    EXPECT_EQ(stats.GetRenderTextureBytes(), 3072) << "render-texture memory lives across frames";
    EXPECT_EQ(stats.GetScreenMemory(), 28311552);
    // The timed span of 1.5 - 1.0 is kept, so accumulated time runs on across frames until
    // something else clears it.
    EXPECT_FLOAT_EQ(stats.GetAccumulatedTime(), 0.5f);
}

TEST(GfxDeviceStats, SavingCopiesCountersButNotTheScreenOrTheRunningTimer)
{
    GfxDeviceStats current;
    current.SetScreenParams(320, 240, 4, 4, 4, 1);
    current.AddDrawCall(1, 3, 1);
    current.AddShadowCasters(4);
    current.BeginTiming(2.0);
    GfxDeviceStats saved;
    saved.CopyCountersFrom(current);
    EXPECT_EQ(saved.GetDrawCalls().calls, 1);
    EXPECT_EQ(saved.GetShadowCasters(), 4);
    // The saved object keeps its initial width of 64 and does not take the 320 of the source.
    EXPECT_EQ(saved.GetScreenWidth(), 64);
    EXPECT_FALSE(saved.IsTimingRunning());

    // Cleared before restoring, so the 3 vertices found afterwards must have come back from the
    // saved copy.
    current.ResetFrameStats();
    current.CopyCountersFrom(saved);
    EXPECT_EQ(current.GetDrawCalls().vertices, 3);
    EXPECT_EQ(current.GetScreenWidth(), 320);
    EXPECT_TRUE(current.IsTimingRunning());
}
} // namespace
