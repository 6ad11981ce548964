#pragma once

// What the audio tests share: files named after the running test (tests run
// at once never share one), WAV clips written to them, and an audio manager
// started on a chosen output.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Tests/Runtime/Audio/Pcm16Wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The temporary folder, then prefix, the running test's name and extension.
inline std::string TestFilePath(const std::string& prefix, const char* extension)
{
    return testing::TempDir() + prefix + testing::UnitTest::GetInstance()->current_test_info()->name() +
           extension;
}

// A 16-bit mono WAV of `frames` frames of `sample` written to `path`; its size in bytes.
inline size_t WriteMonoWav(const std::string& path, uint32_t frames, int16_t sample)
{
    const std::vector<uint8_t> bytes = Pcm16MonoWav(frames, sample);
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return bytes.size();
}

// An audio manager at 44100 Hz on `output` (writing `wav` where the output
// writes one), set in the manager table; its sound system may be null.
inline AudioManager* StartTestAudioManager(skit::FMOD_OUTPUTTYPE output, const std::string& wav)
{
    SetAudioOutputChoice({output, wav});
    auto* audio = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    audio->Reset();
    audio->m_SampleRate = 44100;
    audio->AfterLoad(0);
    GetManagerTable().SetManager(kAudioManagerSlot, audio);
    return audio;
}
