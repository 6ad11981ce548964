// The kit's mixer against what it must at least cost: 1024-frame stereo blocks of
// 32 real voices (linearly resampled, panned) and 512 virtual ones (advanced
// only). "PlainLoop" does the same sums and resampling in a bare loop; the kit
// should stay within 1.5x of it. "SDLMixAudioFormat" adds the same bytes with
// SDL's mixer, a bandwidth figure only. Each reports the real-time factor:
// seconds of audio mixed per second spent.
#include "Platform/SoundKitLinux/Channel.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace skit;

namespace
{
constexpr unsigned int kBlock = 1024;
constexpr int kRate = 44100;
constexpr int kReal = 32;
constexpr int kVirtual = 512;
constexpr unsigned int kSoundFrames = 44100;

std::vector<float> SourceSamples()
{
    std::vector<float> samples(kSoundFrames);
    for (unsigned int i = 0; i < kSoundFrames; ++i)
        samples[i] = float(std::sin(2.0 * M_PI * 440.0 * i / kRate));
    return samples;
}

// Voice i plays at a pitch near 1 (so every voice resamples) and a pan across the field.
float PitchOf(int voice)
{
    return 0.9f + 0.2f * float(voice % 17) / 16.0f;
}

float PanOf(int voice)
{
    return -1.0f + 2.0f * float(voice % 9) / 8.0f;
}

void ReportRealTime(benchmark::State& state)
{
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kBlock / kRate, benchmark::Counter::kIsRate);
}

void BM_KitMixer(benchmark::State& state)
{
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_MANUAL);
    system->setSoftwareChannels(kReal);
    system->init(kReal + kVirtual, FMOD_INIT_NORMAL, nullptr);
    std::vector<float> samples = SourceSamples();
    FMOD_CREATESOUNDEXINFO info;
    info.length = kSoundFrames * 4;
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(samples.data()),
                        FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL, &info, &sound);
    for (int voice = 0; voice < kReal + kVirtual; ++voice)
    {
        Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        channel->setFrequency(kRate * PitchOf(voice));
        channel->setPan(PanOf(voice));
        // The first 32 are the loudest: the real voices.
        channel->setVolume(voice < kReal ? 1.0f : 0.5f);
    }
    for (auto _ : state)
        system->mixManual(kBlock);
    ReportRealTime(state);
    system->release();
}
BENCHMARK(BM_KitMixer);

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<float> samples = SourceSamples();
    std::vector<double> positions(kReal + kVirtual, 0.0);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int voice = 0; voice < kReal + kVirtual; ++voice)
        {
            double step = PitchOf(voice);
            double& position = positions[size_t(voice)];
            if (voice >= kReal)
            {
                position = std::fmod(position + step * kBlock, double(kSoundFrames));
                continue;
            }
            float pan = PanOf(voice);
            float left = pan <= 0 ? 1.0f : 1.0f - pan;
            float right = pan >= 0 ? 1.0f : 1.0f + pan;
            for (unsigned int i = 0; i < kBlock; ++i)
            {
                auto frame = static_cast<unsigned int>(position);
                float frac = float(position - frame);
                unsigned int next = frame + 1 < kSoundFrames ? frame + 1 : 0;
                float value = samples[frame] + (samples[next] - samples[frame]) * frac;
                out[2 * i] += left * value;
                out[2 * i + 1] += right * value;
                position += step;
                if (position >= kSoundFrames)
                    position -= kSoundFrames;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    ReportRealTime(state);
}
BENCHMARK(BM_PlainLoop);

void BM_SDLMixAudioFormat(benchmark::State& state)
{
    std::vector<std::vector<float>> voices(kReal, std::vector<float>(kBlock * 2, 0.25f));
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<float>& voice : voices)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(voice.data()), AUDIO_F32SYS,
                               Uint32(out.size() * sizeof(float)), SDL_MIX_MAXVOLUME);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kReal * kBlock * 2 * int64_t(sizeof(float)));
    ReportRealTime(state);
}
BENCHMARK(BM_SDLMixAudioFormat);
} // namespace
