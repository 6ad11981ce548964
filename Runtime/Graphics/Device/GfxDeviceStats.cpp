/*
 * Counts what a device draws and works out how much memory the screen buffers take. Draw calls,
 * batches and general draws share one helper that adds to a group of four totals. ResetFrameStats
 * clears the per-frame counters, while CopyCountersFrom carries them, and the totals that outlive
 * a frame, into another object.
 */
#include "Runtime/Graphics/Device/GfxDeviceStats.h"

#include <algorithm>
#include <iterator>
#include <limits>

void GfxDeviceStats::SetScreenParams(int32_t width, int32_t height, int32_t backBytesPerPixel,
                                     int32_t frontBytesPerPixel, int32_t depthBytesPerPixel,
                                     int32_t sampleCount)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBytesPerPixel >= 0)
        m_BackBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0)
        m_FrontBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0)
        m_DepthBytesPerPixel = depthBytesPerPixel;
    if (sampleCount >= 0)
        m_SampleCount = sampleCount;
    // In 64 bits and saturated: a large multisampled screen must not wrap to
    // a small or negative figure.
    const int64_t perPixel = int64_t(m_FrontBytesPerPixel) + int64_t(std::max(1, m_SampleCount)) *
                                                                 (m_BackBytesPerPixel + m_DepthBytesPerPixel);
    // At 1920 by 1080 with 4 bytes each for front, back and depth and 4 samples, a pixel takes 4 +
    // 4 * (4 + 4) = 36 bytes and the screen 74,649,600. A sample count of 0 is counted as 1, and
    // only the front buffer is not multiplied.
    const int64_t bytes = int64_t(width) * int64_t(height) * perPixel;
    m_ScreenMemory = int32_t(std::clamp<int64_t>(bytes, 0, std::numeric_limits<int32_t>::max()));
}

void GfxDeviceStats::ResetFrameStats()
{
    // A new per-frame counter has to be added both here and in CopyCountersFrom. The
    // render-texture bytes, the accumulated time and the timing fields are left alone because they
    // span frames.
    m_RenderTargetChanges = 0;
    std::fill(std::begin(m_BufferUploads), std::end(m_BufferUploads), 0);
    std::fill(std::begin(m_BufferUploadBytes), std::end(m_BufferUploadBytes), 0);
    m_FrameCounterA = 0;
    m_FrameCounterB = 0;
    m_FrameCounterC = 0;
    m_GeneralDraws = {};
    m_GeneralDrawCount = 0;
    m_DrawCalls = {};
    m_Batches = {};
    m_SetPassCalls = 0;
    m_SkinnedVertices = 0;
    m_SkinnedMeshes = 0;
    m_Grabs = 0;
    m_ShadowCasters = 0;
    std::fill(std::begin(m_FrameCountersD), std::end(m_FrameCountersD), 0);
    m_DynamicBatchingTime = 0;
    std::fill(std::begin(m_FrameCountersE), std::end(m_FrameCountersE), 0);
    std::fill(std::begin(m_FrameCountersF), std::end(m_FrameCountersF), 0);
}

static void Add(GfxDeviceStats::DrawGroup& group, int32_t primitives, int32_t vertices, int32_t objects)
{
    group.calls += 1;
    group.objects += objects;
    group.primitives += primitives;
    group.vertices += vertices;
}

void GfxDeviceStats::AddDrawCall(int32_t primitives, int32_t vertices, int32_t objects)
{
    Add(m_DrawCalls, primitives, vertices, objects);
}

void GfxDeviceStats::AddBatch(int32_t primitives, int32_t vertices, int32_t objects)
{
    Add(m_Batches, primitives, vertices, objects);
}

void GfxDeviceStats::AddGeneralDraw(int32_t vertexCount)
{
    // The vertex count also stands in for primitives: a draw of 6 adds 1 call, 1 object, 6
    // primitives and 6 vertices, then 6 to the separate count.
    Add(m_GeneralDraws, vertexCount, vertexCount, 1);
    m_GeneralDrawCount += vertexCount;
}

void GfxDeviceStats::BeginTiming(double nowSeconds)
{
    m_TimingRunning = 1;
    m_TimingStart = nowSeconds;
}

void GfxDeviceStats::EndTiming(double nowSeconds)
{
    m_TimingRunning = 0;
    // The subtraction is done in double and only the difference is narrowed, so a large clock
    // value does not cost the short interval its precision. Expects a BeginTiming before it.
    m_AccumulatedTime += float(nowSeconds - m_TimingStart);
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    m_RenderTargetChanges = other.m_RenderTargetChanges;
    std::copy(std::begin(other.m_BufferUploads), std::end(other.m_BufferUploads), m_BufferUploads);
    std::copy(std::begin(other.m_BufferUploadBytes), std::end(other.m_BufferUploadBytes),
              m_BufferUploadBytes);
    m_FrameCounterA = other.m_FrameCounterA;
    m_FrameCounterB = other.m_FrameCounterB;
    m_FrameCounterC = other.m_FrameCounterC;
    m_GeneralDraws = other.m_GeneralDraws;
    m_GeneralDrawCount = other.m_GeneralDrawCount;
    m_DrawCalls = other.m_DrawCalls;
    m_Batches = other.m_Batches;
    m_SetPassCalls = other.m_SetPassCalls;
    m_SkinnedVertices = other.m_SkinnedVertices;
    m_SkinnedMeshes = other.m_SkinnedMeshes;
    m_Grabs = other.m_Grabs;
    m_ShadowCasters = other.m_ShadowCasters;
    // A running total rather than a frame counter, but copied too, so the copy reports the same
    // memory in use.
    m_RenderTextureBytes = other.m_RenderTextureBytes;
    std::copy(std::begin(other.m_FrameCountersD), std::end(other.m_FrameCountersD), m_FrameCountersD);
    m_DynamicBatchingTime = other.m_DynamicBatchingTime;
    std::copy(std::begin(other.m_FrameCountersE), std::end(other.m_FrameCountersE), m_FrameCountersE);
    std::copy(std::begin(other.m_FrameCountersF), std::end(other.m_FrameCountersF), m_FrameCountersF);
    m_AccumulatedTime = other.m_AccumulatedTime;
    m_TimingValue = other.m_TimingValue;
}
