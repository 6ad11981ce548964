#pragma once

#include <cstdint>

// The graphics device as start-up, the player loop, shutdown and the
// screenshot capture drive it. The graphics layer installs the table when
// its device code is part of the program; with none installed there is
// never a device: HasPlayerGfxDevice answers false and
// InitializePlayerGfxDevice fails. Main thread.
struct PlayerGfxDeviceCalls
{
    // Start-up's creation with its flags; false when no device could be made.
    bool (*initialize)(uint32_t flags);
    void (*destroy)();
    bool (*exists)();
    bool (*isValidState)();
    bool (*handleInvalidState)();
    bool (*isInsideFrame)();
    void (*beginFrame)();
    void (*endFrame)();
    void (*presentFrame)();
    void (*setInvertProjectionMatrix)(bool enable);
    bool (*shouldSkipFrameStatsReset)();
    void (*resetFrameStats)();
    void (*beginStatsTiming)();
    void (*processAsyncResourceUploads)(int32_t timeSliceMs, int32_t bufferSizeMB);
    void (*flush)();
    // Every cached state is applied again on its next use.
    void (*invalidateState)();
    void (*endAllGeometryJobs)();
    void (*resetDynamicVBOFrame)(uint16_t frame);
    // Starts the next frame of dynamic-vertex-buffer chunks (not a device call).
    void (*nextDynamicVBOFrame)();
    void (*setActiveDisplay)(int32_t display);
    void (*setStereoTarget)(bool rightEye);
    bool (*getSRGBWrite)();
    void (*setSRGBWrite)(bool enable);
    // The active colour target's rectangle as RGBA8, rows from the bottom up.
    bool (*readPixels)(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba);
    // The calling (main) thread owns the device's context until the release
    // (the pair nests): a threaded client's worker hands it over; the direct
    // device keeps it as it is.
    void (*acquireOnMainThread)();
    void (*releaseOnMainThread)();
};

void SetPlayerGfxDeviceCalls(const PlayerGfxDeviceCalls* calls);

// The current device's operations the player uses, by the device's names.
// Only valid while HasPlayerGfxDevice().
class PlayerGfxDevice
{
public:
    explicit PlayerGfxDevice(const PlayerGfxDeviceCalls& calls) : m_Calls(calls) {}

    bool IsValidState() const { return m_Calls.isValidState(); }
    bool HandleInvalidState() const { return m_Calls.handleInvalidState(); }
    bool IsInsideFrame() const { return m_Calls.isInsideFrame(); }
    void BeginFrame() const { m_Calls.beginFrame(); }
    void EndFrame() const { m_Calls.endFrame(); }
    void PresentFrame() const { m_Calls.presentFrame(); }
    void SetInvertProjectionMatrix(bool enable) const { m_Calls.setInvertProjectionMatrix(enable); }
    bool ShouldSkipFrameStatsReset() const { return m_Calls.shouldSkipFrameStatsReset(); }
    void ResetFrameStats() const { m_Calls.resetFrameStats(); }
    void BeginStatsTiming() const { m_Calls.beginStatsTiming(); }
    void ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB) const
    {
        m_Calls.processAsyncResourceUploads(timeSliceMs, bufferSizeMB);
    }
    void Flush() const { m_Calls.flush(); }
    void InvalidateState() const { m_Calls.invalidateState(); }
    void EndAllGeometryJobs() const { m_Calls.endAllGeometryJobs(); }
    void ResetDynamicVBOFrame(uint16_t frame) const { m_Calls.resetDynamicVBOFrame(frame); }
    void NextDynamicVBOFrame() const { m_Calls.nextDynamicVBOFrame(); }
    void SetActiveDisplay(int32_t display) const { m_Calls.setActiveDisplay(display); }
    void SetStereoTarget(bool rightEye) const { m_Calls.setStereoTarget(rightEye); }
    bool GetSRGBWrite() const { return m_Calls.getSRGBWrite(); }
    void SetSRGBWrite(bool enable) const { m_Calls.setSRGBWrite(enable); }
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) const
    {
        return m_Calls.readPixels(x, y, width, height, rgba);
    }
    void AcquireOnMainThread() const { m_Calls.acquireOnMainThread(); }
    void ReleaseOnMainThread() const { m_Calls.releaseOnMainThread(); }

private:
    const PlayerGfxDeviceCalls& m_Calls;
};

bool InitializePlayerGfxDevice(uint32_t flags);
void DestroyPlayerGfxDevice();
bool HasPlayerGfxDevice();
PlayerGfxDevice GetPlayerGfxDevice();
