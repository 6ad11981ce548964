/*
 * Turns a block of compressed audio in memory into interleaved float samples. DecodeCompressed
 * builds a Decoding for the one call: Open points libavformat at the bytes through ReadPacket and
 * Seek, picks an audio stream and opens its decoder, then Run feeds packets in and drains frames
 * out. Append checks a frame, grows the output and has InterleaveFrame convert it. The requested
 * codec is enforced twice, on the container and on the stream's codec id. Run needs a successful
 * Open before it, and a failure in either leaves the caller an empty result.
 */
#include "Platform/SoundKitLinux/CodecDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace skit
{
namespace
{
constexpr int kIOBufferBytes = 4096;
// Caps only the reservation made from ExpectedSamples: 1,000 bytes of input justify at most 64,000
// samples up front. Decoding itself may go past it.
constexpr double kMaxSamplesPerByte = 64.0;
// FFmpeg's notes on damaged streams are no player's business; a refusal is returned as a value.
const bool s_QuietLibraryLog = (av_log_set_level(AV_LOG_FATAL), true);

// The demuxer names FFmpeg may pick for each codec.
const char* DemuxersFor(Codec codec)
{
    switch (codec)
    {
    case Codec::kVorbis:
        return "ogg";
    case Codec::kImaAdpcm:
        return "wav";
    case Codec::kMP3:
        return "mp3";
    case Codec::kAAC:
        return "aac";
    case Codec::kAnyOrTracker:
        return "wav,ogg,mp3,aac,libopenmpt";
    default:
        return "wav,ogg,mp3,aac";
    }
}

// The demuxer list alone is not enough, because a container such as Ogg or WAV can carry many
// codecs. A named codec must match exactly, so PCM in a WAV is refused under kImaAdpcm; the two
// open-ended choices fall through to the list below.
bool DecoderAllowed(AVCodecID id, Codec codec)
{
    switch (codec)
    {
    case Codec::kVorbis:
        return id == AV_CODEC_ID_VORBIS;
    case Codec::kImaAdpcm:
        return id == AV_CODEC_ID_ADPCM_IMA_WAV;
    case Codec::kMP3:
        return id == AV_CODEC_ID_MP3;
    case Codec::kAAC:
        return id == AV_CODEC_ID_AAC;
    default:
        break;
    }
    switch (id)
    {
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_ADPCM_IMA_WAV:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_F32LE:
        return true;
    default:
        return false;
    }
}

struct MemoryReader
{
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};

// libavformat's read callback. It may return fewer bytes than asked, and it must report the end as
// AVERROR_EOF rather than 0. The subtraction cannot wrap, since Seek keeps `at` within `size`.
int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    size_t count = std::min(size_t(size), reader->size - reader->at);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, reader->data + reader->at, count);
    reader->at += count;
    return int(count);
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    // A size query, not a move: the read position must stay where it is.
    if ((whence & AVSEEK_SIZE) != 0)
        return int64_t(reader->size);
    // The mask drops FFmpeg's extra flag bits and keeps the plain origin. With 1,000 bytes,
    // SEEK_END and offset -128 give 872. A target equal to the size is accepted, and the next read
    // then reports the end.
    int64_t base = (whence & 3) == SEEK_CUR   ? int64_t(reader->at)
                   : (whence & 3) == SEEK_END ? int64_t(reader->size)
                                              : 0;
    int64_t target = base + offset;
    if (target < 0 || target > int64_t(reader->size))
        return AVERROR(EINVAL);
    reader->at = size_t(target);
    return target;
}

template <typename T> float ToFloat(T v);
template <> float ToFloat(uint8_t v)
{
    // Unsigned 8-bit audio is centred on 128: 0 becomes -1.0, 128 becomes 0.0 and 255 about 0.992.
    return (float(v) - 128.0f) / 128.0f;
}
template <> float ToFloat(int16_t v)
{
    return float(v) / 32768.0f;
}
template <> float ToFloat(int32_t v)
{
    return float(double(v) / 2147483648.0);
}
template <> float ToFloat(float v)
{
    return v;
}
template <> float ToFloat(double v)
{
    return float(v);
}

// Writes a frame's samples of type T interleaved at `out`, from one plane per channel or one packed plane.
template <typename T> void Interleave(const AVFrame& frame, int channels, bool planar, float* out)
{
    size_t count = size_t(frame.nb_samples);
    if (!planar)
    {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[0]);
        for (size_t i = 0; i < count * size_t(channels); ++i)
            out[i] = ToFloat(in[i]);
        return;
    }
    // Sample i of channel c lands at i * channels + c, so in stereo sample 3 of channel 1 goes to
    // out[7].
    for (int c = 0; c < channels; ++c)
    {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[c]);
        for (size_t i = 0; i < count; ++i)
            out[i * size_t(channels) + size_t(c)] = ToFloat(in[i]);
    }
}

// Reducing the format to its packed form lets one case serve both layouts, with `planar` carrying
// the difference. The default branch reads doubles, so a frame must have passed KnownSampleFormat
// first; another type would be read at the wrong width.
void InterleaveFrame(const AVFrame& frame, int channels, float* out)
{
    auto format = AVSampleFormat(frame.format);
    bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (av_get_packed_sample_fmt(format))
    {
    case AV_SAMPLE_FMT_U8:
        return Interleave<uint8_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_S16:
        return Interleave<int16_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_S32:
        return Interleave<int32_t>(frame, channels, planar, out);
    case AV_SAMPLE_FMT_FLT:
        return Interleave<float>(frame, channels, planar, out);
    default:
        return Interleave<double>(frame, channels, planar, out);
    }
}

bool KnownSampleFormat(int format)
{
    switch (av_get_packed_sample_fmt(AVSampleFormat(format)))
    {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
        return true;
    default:
        return false;
    }
}

// The closers take the pointer by value because FFmpeg's free functions want the address of a
// pointer, which they set to null.
struct FormatCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct IOCloser
{
    void operator()(AVIOContext* io) const
    {
        // Frees the buffer the context holds now, not the one given at creation, because
        // libavformat may have replaced it. avio_context_free leaves the buffer alone, so it has
        // to go first.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct PacketCloser
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameCloser
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// The state of one decode. Members are destroyed in reverse order, so the format context closes
// while the I/O context and the reader beneath it still exist. m_IO keeps the address of m_Reader,
// so an opened object must not be moved in memory.
class Decoding
{
public:
    Decoding(const unsigned char* data, size_t size) : m_Reader{data, size} {}

    FMOD_RESULT Open(Codec codec);
    FMOD_RESULT Run(DecodedPCM& out);

private:
    size_t ExpectedSamples(int channels) const;
    FMOD_RESULT Append(const AVFrame& frame, DecodedPCM& out) const;
    FMOD_RESULT Drain(DecodedPCM& out);

    MemoryReader m_Reader;
    std::unique_ptr<AVIOContext, IOCloser> m_IO;
    std::unique_ptr<AVFormatContext, FormatCloser> m_Format;
    std::unique_ptr<AVCodecContext, CodecCloser> m_Codec;
    std::unique_ptr<AVFrame, FrameCloser> m_Frame{av_frame_alloc()};
    int m_Stream = -1;
};

FMOD_RESULT Decoding::Open(Codec codec)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIOBufferBytes));
    if (buffer == nullptr || m_Frame == nullptr)
        return FMOD_ERR_MEMORY;
    m_IO.reset(avio_alloc_context(buffer, kIOBufferBytes, 0, &m_Reader, ReadPacket, nullptr, Seek));
    if (m_IO == nullptr)
    {
        // No context took the buffer over, so it is still ours to free.
        av_free(buffer);
        return FMOD_ERR_MEMORY;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr)
        return FMOD_ERR_MEMORY;
    format->pb = m_IO.get();
    // Tells libavformat that `pb` belongs to the caller; m_IO frees it after the format context is
    // closed.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", DemuxersFor(codec), 0);
    // On failure avformat_open_input frees the context itself, so m_Format takes ownership only
    // after success. Handing it over earlier would free it twice.
    int opened = avformat_open_input(&format, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return FMOD_ERR_FORMAT;
    m_Format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return FMOD_ERR_FORMAT;
    m_Stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (m_Stream < 0)
        return FMOD_ERR_FORMAT;
    const AVCodecParameters* parameters = format->streams[m_Stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!DecoderAllowed(parameters->codec_id, codec))
        return FMOD_ERR_FORMAT;
    if (decoder == nullptr)
        return FMOD_ERR_FORMAT;
    m_Codec.reset(avcodec_alloc_context3(decoder));
    if (m_Codec == nullptr || avcodec_parameters_to_context(m_Codec.get(), parameters) < 0 ||
        avcodec_open2(m_Codec.get(), decoder, nullptr) < 0)
        return FMOD_ERR_FORMAT;
    return FMOD_OK;
}

// The samples the container's duration promises, 0 when unknown. Only a hint, so bounded by what
// the bytes could hold at the codecs' strongest compression.
size_t Decoding::ExpectedSamples(int channels) const
{
    const AVStream* stream = m_Format->streams[m_Stream];
    if (stream->duration <= 0 || stream->time_base.den <= 0 || m_Codec->sample_rate <= 0)
        return 0;
    // With 441,000 ticks of 1/44100 s at 44,100 Hz, this gives 441,000 frames, or 882,000 samples
    // in stereo. If the data is only 10,000 bytes long, the bound cuts that to 640,000.
    double frames = double(stream->duration) * av_q2d(stream->time_base) * m_Codec->sample_rate;
    double bound = std::min(double(kMaxDecodedSamples), double(m_Reader.size) * kMaxSamplesPerByte);
    return size_t(std::clamp(frames * channels, 0.0, bound));
}

FMOD_RESULT Decoding::Append(const AVFrame& frame, DecodedPCM& out) const
{
    // The format is taken from the decoded frame, not from the container's header. The checks come
    // before any arithmetic or conversion that relies on these values.
    int channels = frame.ch_layout.nb_channels;
    if (channels < 1 || channels > kMaxDecodedChannels || frame.sample_rate <= 0 ||
        unsigned(frame.sample_rate) > kMaxDecodedRate || !KnownSampleFormat(frame.format))
        return FMOD_ERR_FORMAT;
    if (out.channels == 0)
    {
        out.channels = channels;
        out.rate = frame.sample_rate;
    }
    // A stream that changes its layout midway is not one sound.
    if (channels != out.channels || frame.sample_rate != out.rate)
        return FMOD_ERR_FORMAT;
    // The limit is 67,108,864 samples, about 11.6 minutes of 48 kHz stereo. Going over it fails
    // the whole decode instead of returning a shortened sound.
    if (out.samples.size() + size_t(frame.nb_samples) * size_t(channels) > kMaxDecodedSamples)
        return FMOD_ERR_MEMORY;
    if (out.samples.empty())
        out.samples.reserve(ExpectedSamples(channels));
    size_t at = out.samples.size();
    out.samples.resize(at + size_t(frame.nb_samples) * size_t(channels));
    InterleaveFrame(frame, channels, out.samples.data() + at);
    return FMOD_OK;
}

// Takes every frame the decoder holds now.
FMOD_RESULT Decoding::Drain(DecodedPCM& out)
{
    // EAGAIN means the decoder wants another packet, and EOF that it has been flushed; both end
    // the loop normally. Emptying the decoder after each packet leaves it ready to accept the next
    // one.
    while (true)
    {
        int received = avcodec_receive_frame(m_Codec.get(), m_Frame.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return FMOD_OK;
        if (received < 0)
            return FMOD_ERR_FORMAT;
        FMOD_RESULT result = Append(*m_Frame, out);
        av_frame_unref(m_Frame.get());
        if (result != FMOD_OK)
            return result;
    }
}

FMOD_RESULT Decoding::Run(DecodedPCM& out)
{
    std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
    if (packet == nullptr)
        return FMOD_ERR_MEMORY;
    // Any negative result ends the loop, a read error as well as the end of the data, so what was
    // decoded up to then is kept.
    while (av_read_frame(m_Format.get(), packet.get()) >= 0)
    {
        // A corrupt packet is dropped, as a player would; the rest of the stream still plays.
        if (packet->stream_index == m_Stream)
            avcodec_send_packet(m_Codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (FMOD_RESULT result = Drain(out); result != FMOD_OK)
            return result;
    }
    // A null packet puts the decoder into draining mode, which releases the frames it was still
    // holding back. Without it the end of the sound could be lost.
    avcodec_send_packet(m_Codec.get(), nullptr);
    if (FMOD_RESULT result = Drain(out); result != FMOD_OK)
        return result;
    // Dropped packets raise no error, so a stream in which nothing decoded is caught here.
    return out.samples.empty() ? FMOD_ERR_FORMAT : FMOD_OK;
}
} // namespace

FMOD_RESULT DecodeCompressed(const unsigned char* data, size_t size, Codec codec, DecodedPCM& out)
{
    out = DecodedPCM{};
    if (data == nullptr || size == 0)
        return FMOD_ERR_FORMAT;
    Decoding decoding(data, size);
    FMOD_RESULT result = decoding.Open(codec);
    if (result == FMOD_OK)
        result = decoding.Run(out);
    // Run may have filled part of `out` before failing; callers must not see that partial sound.
    if (result != FMOD_OK)
        out = DecodedPCM{};
    return result;
}
} // namespace skit
