// Decoding 10 s of 44100 Hz stereo Vorbis held in memory: "Kit" creates and
// releases a sound from it (the whole decode into float samples), "PlainLoop"
// runs FFmpeg's demux and decode loop alone over the same bytes, copying the
// planar output into one interleaved buffer that keeps its capacity between
// runs (the kit makes a new one each time, then copies it to sample memory). The kit should stay within 1.2x
// of the plain loop. Each reports the real-time factor: seconds of audio
// decoded per second spent.
#include "Platform/MediaLinux/AudioEncoder.h"
#include "Platform/SoundKitLinux/Sound.h"
#include "Platform/SoundKitLinux/System.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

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
