#pragma once

#include <cstdint>

// The graphics device as the player loop, start-up and the shell see it.
// This build has no renderer: the device exists, is always in a valid
// state, reports renderer 0 and draws nothing. Its frame operations keep
// the inside-frame state and are reported to the unbuilt-call recorder, so
// the loop's use of the device can be checked before a real one arrives.
class GfxDevice
{
public:
    static constexpr int32_t kNoRenderer = 0;

    int32_t GetRenderer() const { return kNoRenderer; }

    bool IsValidState() const { return true; }
    // Tries to recover a lost device; true when it is usable again.
    bool HandleInvalidState() { return true; }

    bool IsInsideFrame() const { return m_InsideFrame; }
    void BeginFrame();
    void EndFrame();
    void PresentFrame();
    void SetInvertProjectionMatrix(bool invert) { m_InvertProjection = invert; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjection; }
    void ResetFrameStats();
    void BeginStatsTiming();
    void SetAsyncUploadSettings(int32_t timeSliceMs, int32_t bufferSizeMB);
    void Flush();
    void ExecuteGeometryJobs();
    // Dynamic vertex buffers switch to the next frame's storage.
    void AdvanceDynamicBuffersFrame() { ++m_DynamicBufferFrame; }
    uint32_t GetDynamicBufferFrame() const { return m_DynamicBufferFrame; }
    void SetActiveDisplay(int32_t display);
    void SetStereoEye(int32_t eye) { m_StereoEye = eye; }
    int32_t GetStereoEye() const { return m_StereoEye; }
    bool GetSRGBWrite() const { return m_SRGBWrite; }
    void SetSRGBWrite(bool enabled) { m_SRGBWrite = enabled; }

    uint32_t GetPresentCount() const { return m_PresentCount; }

private:
    bool m_InsideFrame = false;
    bool m_InvertProjection = false;
    bool m_SRGBWrite = false;
    int32_t m_StereoEye = 0;
    uint32_t m_DynamicBufferFrame = 0;
    uint32_t m_PresentCount = 0;
};

// Creates the device for the rendering API the shell chose; false on failure.
bool InitializeGfxDevice();
void DestroyGfxDevice();
bool HasGfxDevice();
// The device; only valid while HasGfxDevice().
GfxDevice& GetGfxDevice();
