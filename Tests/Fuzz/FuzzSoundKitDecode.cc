// Feeds arbitrary bytes to the sound kit as an encoded file in memory (a WAV,
// the engine's sound bank, or whatever the codec decoder takes) in the
// creation mode the first byte picks: the sound is refused or opens, and
// each of its sub-sounds, or itself, is played for one mixed block.
#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
skit::System* s_System = nullptr;

constexpr skit::FMOD_MODE kModes[] = {
    skit::FMOD_CREATESAMPLE,
    skit::FMOD_CREATECOMPRESSEDSAMPLE,
    skit::FMOD_CREATESTREAM,
    skit::FMOD_CREATESAMPLE | skit::FMOD_NONBLOCKING,
};

void PlayOneBlock(skit::Sound* sound)
{
    skit::Channel* channel = nullptr;
    if (s_System->playSound(skit::FMOD_CHANNEL_FREE, sound, false, &channel) == skit::FMOD_OK)
        s_System->mixManual(1024);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    if (skit::System_Create(&s_System) != skit::FMOD_OK ||
        s_System->setOutput(skit::FMOD_OUTPUTTYPE_MANUAL) != skit::FMOD_OK ||
        s_System->init(32, skit::FMOD_INIT_NORMAL, nullptr) != skit::FMOD_OK)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    skit::FMOD_MODE mode = skit::FMOD_OPENMEMORY | skit::FMOD_LOOP_NORMAL | kModes[data[0] % 4];
    skit::FMOD_CREATESOUNDEXINFO info;
    info.length = static_cast<unsigned int>(size - 1);
    skit::Sound* sound = nullptr;
    if (s_System->createSound(reinterpret_cast<const char*>(data + 1), mode, &info, &sound) != skit::FMOD_OK)
        return 0;
    s_System->update();
    int count = 0;
    sound->getNumSubSounds(&count);
    for (int i = 0; i < count; ++i)
    {
        skit::Sound* sub = nullptr;
        if (sound->getSubSound(i, &sub) == skit::FMOD_OK)
            PlayOneBlock(sub);
    }
    if (count == 0)
        PlayOneBlock(sound);
    if (sound->release() != skit::FMOD_OK)
        std::abort();
    return 0;
}
