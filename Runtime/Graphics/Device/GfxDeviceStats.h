#pragma once

#include <cstdint>

// What a device drew in the current frame and the size of the screen's
// buffers. Each device holds a current and a saved copy; the counters are
// cleared per frame, the screen fields and the timing start are kept.
// Written only by the thread that drives the device.
class GfxDeviceStats
{
public:
    struct DrawGroup
    {
        int32_t calls = 0;
        int32_t objects = 0;
        int32_t primitives = 0;
        int32_t vertices = 0;
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // A negative byte count or sample count keeps the stored one; the screen
    // memory is worked out again from the stored values.
    virtual void SetScreenParams(int32_t width, int32_t height, int32_t backBytesPerPixel,
                                 int32_t frontBytesPerPixel, int32_t depthBytesPerPixel, int32_t sampleCount);

    void ResetFrameStats();
    void AddDrawCall(int32_t primitives, int32_t vertices, int32_t objects);
    void AddBatch(int32_t primitives, int32_t vertices, int32_t objects);
    void AddSetPassCall() { ++m_SetPassCalls; }
    void AddSkinnedVertices(int32_t count) { m_SkinnedVertices += count; }
    void AddSkinnedMesh() { ++m_SkinnedMeshes; }
    // One per grab of the current target into a render texture.
    void AddGrab() { ++m_Grabs; }
    // Shadow casters drawn into shadow maps: one per caster pass per map slice
    // (cube face, cascade tile or spot view), so a caster in two cascades counts twice.
    void AddShadowCasters(int32_t count) { m_ShadowCasters += count; }
    // Render-texture memory: bytes added when a render texture's surfaces are
    // made and subtracted when they are released; kept across frames.
    void AddRenderTextureBytes(int64_t bytes) { m_RenderTextureBytes += bytes; }
    // Procedural draws add (1, 1, n, n) and n; indirect ones (1, 1, 1, 1) and 1.
    void AddGeneralDraw(int32_t vertexCount);
    void AddRenderTargetChange() { ++m_RenderTargetChanges; }
    // One upload of `bytes` into an index (kind 0) or vertex (kind 1) buffer.
    void AddBufferUpload(int32_t kind, uint64_t bytes)
    {
        ++m_BufferUploads[kind != 0 ? 1 : 0];
        m_BufferUploadBytes[kind != 0 ? 1 : 0] += bytes;
    }
    void AddDynamicBatchingTime(uint64_t machTime) { m_DynamicBatchingTime += machTime; }
    // Puts the draw-call group back to an earlier value (a batch counts its own draw).
    void SetDrawCalls(const DrawGroup& group) { m_DrawCalls = group; }
    void BeginTiming(double nowSeconds);
    void EndTiming(double nowSeconds);
    // Counters, accumulated time and timing value from other; not the screen
    // fields, the timing start or the running flag.
    void CopyCountersFrom(const GfxDeviceStats& other);

    int32_t GetRenderTargetChanges() const { return m_RenderTargetChanges; }
    int32_t GetBufferUploads(int32_t kind) const { return m_BufferUploads[kind != 0 ? 1 : 0]; }
    uint64_t GetBufferUploadBytes(int32_t kind) const { return m_BufferUploadBytes[kind != 0 ? 1 : 0]; }
    const DrawGroup& GetGeneralDraws() const { return m_GeneralDraws; }
    int32_t GetGeneralDrawCount() const { return m_GeneralDrawCount; }
    const DrawGroup& GetDrawCalls() const { return m_DrawCalls; }
    const DrawGroup& GetBatches() const { return m_Batches; }
    int32_t GetSetPassCalls() const { return m_SetPassCalls; }
    int32_t GetSkinnedVertices() const { return m_SkinnedVertices; }
    int32_t GetSkinnedMeshes() const { return m_SkinnedMeshes; }
    int32_t GetGrabs() const { return m_Grabs; }
    int32_t GetShadowCasters() const { return m_ShadowCasters; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    uint64_t GetDynamicBatchingTime() const { return m_DynamicBatchingTime; }
    int32_t GetScreenWidth() const { return m_ScreenWidth; }
    int32_t GetScreenHeight() const { return m_ScreenHeight; }
    int32_t GetFrontBytesPerPixel() const { return m_FrontBytesPerPixel; }
    int32_t GetBackBytesPerPixel() const { return m_BackBytesPerPixel; }
    int32_t GetDepthBytesPerPixel() const { return m_DepthBytesPerPixel; }
    int32_t GetSampleCount() const { return m_SampleCount; }
    // Bytes; saturates at the largest int32 rather than wrapping.
    int32_t GetScreenMemory() const { return m_ScreenMemory; }
    float GetAccumulatedTime() const { return m_AccumulatedTime; }
    bool IsTimingRunning() const { return m_TimingRunning != 0; }

private:
    int32_t m_RenderTargetChanges = 0;
    int32_t m_BufferUploads[2] = {};
    uint64_t m_BufferUploadBytes[2] = {};
    int32_t m_FrameCounterA = 0;
    uint64_t m_FrameCounterB = 0;
    uint32_t m_FrameCounterC = 0;
    DrawGroup m_GeneralDraws;
    int32_t m_GeneralDrawCount = 0;
    DrawGroup m_DrawCalls;
    DrawGroup m_Batches;
    int32_t m_SetPassCalls = 0;
    int32_t m_SkinnedVertices = 0;
    int32_t m_FrameCountersD[2] = {};
    uint64_t m_DynamicBatchingTime = 0;
    uint64_t m_FrameCountersE[4] = {};
    int32_t m_ScreenWidth = 64;
    int32_t m_ScreenHeight = 64;
    int32_t m_FrontBytesPerPixel = 4;
    int32_t m_BackBytesPerPixel = 4;
    int32_t m_DepthBytesPerPixel = 4;
    int32_t m_SampleCount = 0;
    int32_t m_ScreenMemory = 64 * 64 * (4 + 4 + 4);
    uint64_t m_FrameCountersF[8] = {};
    double m_TimingStart = 0.0;
    float m_AccumulatedTime = 0.0f;
    uint32_t m_TimingValue = 0;
    uint8_t m_TimingRunning = 0;
    int32_t m_SkinnedMeshes = 0;
    int32_t m_Grabs = 0;
    int32_t m_ShadowCasters = 0;
    int64_t m_RenderTextureBytes = 0;
};
