#pragma once

#include "Classes/Orvel/CMVideoSampling.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A range of frame rates a camera's active format runs at.
struct FrameRateRange
{
    float minFrameRate = 0.0f;
    float maxFrameRate = 0.0f;
};

// A camera as the capture controller uses it. No camera exists in this
// player; tests bring their own. Frames come on the main thread.
class CaptureDevice
{
public:
    using FrameSink = std::function<void(std::shared_ptr<const media::PixelBuffer>)>;
    virtual ~CaptureDevice() = default;
    // False when the camera cannot be opened.
    virtual bool CanOpen() const = 0;
    // Empty when the camera has no active format.
    virtual const std::vector<FrameRateRange>& GetFrameRateRanges() const = 0;
    virtual bool LockForConfiguration() = 0;
    virtual void UnlockForConfiguration() = 0;
    // The camera runs over the range (its frame durations' bounds).
    virtual void SetActiveFrameRateRange(const FrameRateRange& range) = 0;
    // Without a range: frames come no faster than this.
    virtual void SetMinFrameDuration(int32_t value, int32_t timescale) = 0;
    virtual bool CanSetSessionPreset(const std::string& preset) const = 0;
    virtual void SetSessionPreset(const std::string& preset) = 0;
    // Null stops the frames.
    virtual void SetFrameSink(FrameSink sink) = 0;
    virtual void StartRunning() = 0;
    virtual void StopRunning() = 0;
};

// 1 camera, 2 microphone: 0 not determined, 1 authorized, 2 denied or
// restricted. Nothing restricts capture here: both answer 1; other kinds 2.
int GetCaptureAuthorizationStatus(int kind);

// Streams one camera's frames into an engine texture record
// (`ExternalTextureRecord`, set as userData before Start): each frame
// becomes a texture of the cache and goes to ExternalTextureFrameArrived.
class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // Sets the camera up, not running; false when capture is not allowed or
    // the camera cannot be opened.
    bool InitCapture(CaptureDevice* device, int32_t width, int32_t height, float fps);
    void Start();
    void Pause();
    void Stop();
    // The preset nearest in width that the camera allows (the height is not
    // used); none allowed: "Cannot pick capture preset" and the high preset.
    std::string PickPresetFromWidth(int32_t width, int32_t height) const;
    // The first range nearest to the rate; null without an active format.
    const FrameRateRange* PickFrameRateRange(float fps) const;
    void CaptureOutput(std::shared_ptr<const media::PixelBuffer> frame);

    CaptureDevice* GetCaptureDevice() const { return m_CaptureDevice; }
    const std::string& GetSessionPreset() const { return m_SessionPreset; }
    uint64_t GetWidth() const { return m_Width; }
    uint64_t GetHeight() const { return m_Height; }
    void* userData = nullptr;

private:
    CaptureDevice* m_CaptureDevice = nullptr;
    CMVideoSampling m_CMVideoSampling;
    std::string m_SessionPreset;
    uint64_t m_Width = 0;
    uint64_t m_Height = 0;
};

extern const char* const kCaptureSessionPresetHigh;
