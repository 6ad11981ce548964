/*
 * Sets up a capture device, picks its frame rate range and session preset, and passes each
 * incoming frame through the video sampler to the engine as a texture. InitCapture installs a sink
 * that leads to CaptureOutput, and Start and Pause switch the flow on and off. Stop detaches the
 * sink and drops the device, so frames need a new InitCapture after it.
 */
#include "Classes/Orvel/CameraCapture.h"

#include "Classes/OrvelAppController.h"
#include "Runtime/Platform/iOS/ExternalTextureFrame.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

// A const pointer at namespace scope has internal linkage by default; the extern declaration in
// the header makes this one visible elsewhere.
const char* const kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

namespace
{
constexpr int kCaptureKindCamera = 1;
constexpr int kCaptureKindMicrophone = 2;

struct PresetRow
{
    int32_t width;
    const char* preset;
};
constexpr std::array<PresetRow, 4> kPresets{{
    {352, "AVCaptureSessionPreset352x288"},
    {640, "AVCaptureSessionPreset640x480"},
    {1280, "AVCaptureSessionPreset1280x720"},
    {1920, "AVCaptureSessionPreset1920x1080"},
}};
} // namespace

int GetCaptureAuthorizationStatus(int kind)
{
    return kind == kCaptureKindCamera || kind == kCaptureKindMicrophone ? 1 : 2;
}

CameraCaptureController::~CameraCaptureController()
{
    // The sink installed by InitCapture holds a bare this, so it must be detached before the
    // controller dies.
    Stop();
}

bool CameraCaptureController::InitCapture(CaptureDevice* device, int32_t width, int32_t height, float fps)
{
    if (GetCaptureAuthorizationStatus(kCaptureKindCamera) == 2)
        return false;
    if (device == nullptr || !device->CanOpen())
        return false;
    // Set before the two Pick methods run, because both read the member: without it they find no
    // range and no preset.
    m_CaptureDevice = device;
    // A refused lock does not fail the setup: the device keeps its frame rate and the rest goes
    // on.
    if (device->LockForConfiguration())
    {
        if (const FrameRateRange* range = PickFrameRateRange(fps))
            device->SetActiveFrameRateRange(*range);
        else
            device->SetMinFrameDuration(1, static_cast<int32_t>(fps));
        device->UnlockForConfiguration();
    }
    device->SetFrameSink([this](std::shared_ptr<const media::PixelBuffer> frame)
                         { CaptureOutput(std::move(frame)); });
    m_SessionPreset = PickPresetFromWidth(width, height);
    device->SetSessionPreset(m_SessionPreset);
    VideoSamplingInit(m_CMVideoSampling);
    m_Width = 0;
    m_Height = 0;
    return true;
}

void CameraCaptureController::Start()
{
    if (m_CaptureDevice != nullptr)
        m_CaptureDevice->StartRunning();
}

void CameraCaptureController::Pause()
{
    if (m_CaptureDevice != nullptr)
        m_CaptureDevice->StopRunning();
}

void CameraCaptureController::Stop()
{
    if (m_CaptureDevice != nullptr)
    {
        m_CaptureDevice->StopRunning();
        m_CaptureDevice->SetFrameSink(nullptr);
    }
    m_CaptureDevice = nullptr;
    VideoSamplingRelease(m_CMVideoSampling);
}

std::string CameraCaptureController::PickPresetFromWidth(int32_t width, int32_t) const
{
    int32_t bestWidth = -10000;
    const char* best = nullptr;
    for (const PresetRow& row : kPresets)
    {
        // The strict comparison keeps the earlier row on a tie: width 960 is 320 away from both
        // 640 and 1280, so 640 wins if allowed. Width 1000 picks 1280 (280 against 360).
        if (std::abs(width - row.width) < std::abs(width - bestWidth) && m_CaptureDevice != nullptr &&
            m_CaptureDevice->CanSetSessionPreset(row.preset))
        {
            bestWidth = row.width;
            best = row.preset;
        }
    }
    if (best == nullptr)
    {
        ShellAssertionFailure("Cannot pick capture preset");
        return kCaptureSessionPresetHigh;
    }
    return best;
}

const FrameRateRange* CameraCaptureController::PickFrameRateRange(float fps) const
{
    if (m_CaptureDevice == nullptr)
        return nullptr;
    const std::vector<FrameRateRange>& ranges = m_CaptureDevice->GetFrameRateRanges();
    const FrameRateRange* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const FrameRateRange& range : ranges)
    {
        // The rate is clamped into the range, so the distance is 0 inside it. For 60 fps, a 1 to
        // 30 range is 30 away and a 1 to 60 range is 0 away.
        const float clamped = fps > range.maxFrameRate
                                  ? range.maxFrameRate
                                  : (fps > range.minFrameRate ? fps : range.minFrameRate);
        const float distance = std::fabs(fps - clamped);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            // Points into the device's own list, so the result is good only while that list is
            // unchanged.
            best = &range;
        }
    }
    return best;
}

void CameraCaptureController::CaptureOutput(std::shared_ptr<const media::PixelBuffer> frame)
{
    const uint64_t texture =
        VideoSamplingSampleBuffer(m_CMVideoSampling, std::move(frame), &m_Width, &m_Height);
    ExternalTextureFrameArrived(texture, userData);
}
