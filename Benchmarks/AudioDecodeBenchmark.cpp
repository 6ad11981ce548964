// Decoding 10 s of 44100 Hz stereo Vorbis held in memory: "Kit" creates and
// releases a sound from it (the whole decode into float samples), "PlainLoop"
// runs FFmpeg's demux and decode loop alone over the same bytes, copying the
// planar output into one interleaved buffer that keeps its capacity between
// runs (the kit makes a new one each time, then copies it to sample memory). The kit should stay within 1.2x
// of the plain loop. Each reports the real-time factor: seconds of audio
// decoded per second spent.
// "Sources3D" runs the 3D update of 100 playing 3D sources around a listener
// (position, velocity, spatial blend, spread, pan, reverb level and volume
// handed to each one's channel), "PlainRolloffs" computes the same rolloffs
// and pans for the same positions in a plain loop; the update should stay
// within 2x of it.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/MediaLinux/AudioEncoder.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"
#include "Runtime/Audio/AudioAttenuation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kSeconds = 10;

const std::vector<uint8_t>& VorbisBytes()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::vector<float> samples(size_t(kRate) * kSeconds * kChannels);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                0.5f * float(std::sin(2.0 * M_PI * (i % 2 == 0 ? 440.0 : 660.0) * double(i / 2) / kRate));
        media::EncodedAudio encoded;
        media::MediaError error;
        media::EncodeAudio(samples, kChannels, kRate, media::AudioCodec::kVorbis, encoded, error);
        return encoded.bytes;
    }();
    return bytes;
}

void ReportRealTime(benchmark::State& state)
{
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}

void Kit(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = VorbisBytes();
    skit::System* system = nullptr;
    skit::System_Create(&system);
    system->setOutput(skit::FMOD_OUTPUTTYPE_MANUAL);
    system->init(32, skit::FMOD_INIT_NORMAL, nullptr);
    for (auto _ : state)
    {
        skit::FMOD_CREATESOUNDEXINFO info;
        info.length = static_cast<unsigned int>(bytes.size());
        skit::Sound* sound = nullptr;
        if (system->createSound(reinterpret_cast<const char*>(bytes.data()),
                                skit::FMOD_OPENMEMORY | skit::FMOD_CREATESAMPLE, &info,
                                &sound) != skit::FMOD_OK)
        {
            state.SkipWithError("the kit refused the Vorbis data");
            break;
        }
        sound->release();
    }
    system->release();
    ReportRealTime(state);
}
BENCHMARK(Kit)->Unit(benchmark::kMillisecond);

struct Reader
{
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int Read(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<Reader*>(opaque);
    size_t count = std::min(size_t(size), reader->bytes->size() - reader->at);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, reader->bytes->data() + reader->at, count);
    reader->at += count;
    return int(count);
}

// Appends a planar float frame to `out` interleaved.
void Interleave(const AVFrame& frame, std::vector<float>& out)
{
    size_t channels = size_t(frame.ch_layout.nb_channels);
    size_t at = out.size();
    out.resize(at + size_t(frame.nb_samples) * channels);
    for (size_t c = 0; c < channels; ++c)
    {
        const auto* in = reinterpret_cast<const float*>(frame.extended_data[c]);
        for (size_t i = 0; i < size_t(frame.nb_samples); ++i)
            out[at + i * channels + c] = in[i];
    }
}

size_t DecodeOnce(const std::vector<uint8_t>& bytes, std::vector<float>& out)
{
    Reader reader{&bytes};
    AVIOContext* io =
        avio_alloc_context(static_cast<uint8_t*>(av_malloc(4096)), 4096, 0, &reader, Read, nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    avformat_open_input(&format, nullptr, nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const AVCodec* decoder = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[0]->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    out.clear();
    while (av_read_frame(format, packet) >= 0)
    {
        avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(codec, frame) >= 0)
            Interleave(*frame, out);
    }
    avcodec_send_packet(codec, nullptr);
    while (avcodec_receive_frame(codec, frame) >= 0)
        Interleave(*frame, out);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return out.size();
}

void PlainLoop(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = VorbisBytes();
    std::vector<float> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeOnce(bytes, out));
    ReportRealTime(state);
}
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
constexpr int kSources = 100;

Vector3f SourcePosition(int i)
{
    float angle = float(i) * 0.37f;
    return Vector3f(std::cos(angle) * (2.0f + float(i % 7)), float(i % 3) - 1.0f, std::sin(angle) * 5.0f);
}

// The audio manager on the manual output, a listener at the origin and 100 playing 3D sources of one
// silent clip, made once.
std::vector<AudioSource*>& Sources()
{
    static std::vector<AudioSource*> sources;
    if (!sources.empty())
        return sources;
    StartEngineClasses();
    SetAudioOutputChoice({skit::FMOD_OUTPUTTYPE_MANUAL, ""});
    auto* manager = static_cast<AudioManager*>(
        Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    manager->Reset();
    manager->AfterLoad(0);
    GetManagerTable().SetManager(kAudioManagerSlot, manager);

    static const std::string path = "/tmp/orvel-bench-3d-" + std::to_string(::getpid()) + ".wav";
    std::vector<uint8_t> wav(44 + 44100 * 2, 0);
    auto u32 = [&](size_t at, uint32_t v) { std::memcpy(wav.data() + at, &v, 4); };
    std::memcpy(wav.data(), "RIFF", 4);
    u32(4, uint32_t(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    u32(16, 16);
    u32(20, 1 | (1u << 16));
    u32(24, 44100);
    u32(28, 44100 * 2);
    u32(32, 2 | (16u << 16));
    std::memcpy(wav.data() + 36, "data", 4);
    u32(40, 44100 * 2);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), file);
    std::fclose(file);
    auto* clip =
        static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    clip->m_Resource.m_Source = path.c_str();
    clip->m_Resource.m_Size = wav.size();
    clip->m_PreloadAudioData = false;
    clip->m_Frequency = 44100;
    clip->m_Channels = 1;
    clip->m_Length = 1.0f;

    std::string error;
    Orvel::GameObject* ear = CreateGameObjectWithTransform("Ear");
    AddComponent(*ear, AudioListener::kClassID, error);
    for (int i = 0; i < kSources; ++i)
    {
        Orvel::GameObject* object = CreateGameObjectWithTransform("Source");
        object->GetTransform()->SetPosition(SourcePosition(i));
        auto* source = static_cast<AudioSource*>(AddComponent(*object, AudioSource::kClassID, error));
        source->SetAudioClip(clip);
        source->SetSpatialBlend(1.0f);
        source->SetLoop(true);
        source->Play(0.0);
        sources.push_back(source);
    }
    manager->Update();
    std::remove(path.c_str());
    return sources;
}

void Sources3D(benchmark::State& state)
{
    std::vector<AudioSource*>& sources = Sources();
    for (auto _ : state)
        for (AudioSource* source : sources)
            source->UpdateAllChannels3D();
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(Sources3D)->Unit(benchmark::kMicrosecond);

// The numbers the update hands over, for the same positions and the defaults of a new 3D source.
void PlainRolloffs(benchmark::State& state)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < kSources; ++i)
        positions.push_back(SourcePosition(i));
    AnimationCurve blend, spread, mix, rolloff;
    blend.AddKey(Keyframe(0.0f, 1.0f));
    spread.AddKey(Keyframe(0.0f, 0.0f));
    mix.AddKey(Keyframe(0.0f, 1.0f));
    std::vector<float> out(size_t(kSources) * 5);
    for (auto _ : state)
    {
        for (int i = 0; i < kSources; ++i)
        {
            float distance = Magnitude(positions[size_t(i)]);
            float* o = &out[size_t(i) * 5];
            o[0] = AudioAttenuation::EvaluateRolloff(0, distance, 1.0f, 500.0f, 1.0f, rolloff);
            o[1] = std::clamp(AudioAttenuation::EvaluateDistanceCurve(blend, distance, 500.0f), 0.0f, 1.0f);
            o[2] = AudioAttenuation::SpreadDegrees(
                AudioAttenuation::EvaluateDistanceCurve(spread, distance, 500.0f));
            o[3] = float(AudioAttenuation::ReverbRoomLevel(
                AudioAttenuation::EvaluateDistanceCurve(mix, distance, 500.0f), false));
            o[4] = std::clamp(0.0f, -1.0f, 1.0f);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSources);
}
BENCHMARK(PlainRolloffs)->Unit(benchmark::kMicrosecond);
} // namespace
