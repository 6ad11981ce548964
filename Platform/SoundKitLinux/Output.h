#pragma once

#include "Platform/SoundKitLinux/Types.h"

#include <memory>
#include <string>

// Where the kit's mixed blocks go. An output pulls blocks through
// System::readOutput: SDL2's audio callback at the device's pace, the null
// output's thread at real time, the manual output only in System::mixManual
// (appending to a float WAV when a file is named).
namespace skit
{
class Output
{
public:
    virtual ~Output() = default;
    virtual int NumDrivers() = 0;
    virtual FMOD_SPEAKERMODE DriverSpeakerMode() { return FMOD_SPEAKERMODE_STEREO; }
    // The rate the output runs at unless the software format names one.
    virtual int NativeRate() { return 48000; }
    virtual FMOD_RESULT Start(System* system, int rate, int channels, unsigned int blockFrames) = 0;
    virtual void Stop() = 0;
    // Manual output only: mix `frames` now.
    virtual FMOD_RESULT Mix(unsigned int) { return FMOD_ERR_UNSUPPORTED; }
    // True once after the driver list changed (checked in System::update).
    virtual bool TakeDeviceListChanged() { return false; }
};

std::unique_ptr<Output> CreateNullOutput();
std::unique_ptr<Output> CreateManualOutput(const std::string& wavPath);
std::unique_ptr<Output> CreateSDLOutput();
} // namespace skit
