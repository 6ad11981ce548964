/*
 * Turns interleaved float samples into a complete audio file held in memory. EncodeAudio checks
 * the input, then Open builds the encoder, muxer and a custom I/O context whose callbacks write
 * into a growable byte buffer. EncodeAll cuts the samples into frames, and Send passes each one
 * through the encoder to the muxer. The trailer and a last flush must come before the bytes are
 * handed out. An Encoding object owns every FFmpeg object on the way, so any step can simply
 * return on failure.
 */
#include "Platform/MediaLinux/AudioEncoder.h"

#include "Platform/MediaLinux/MovieAsset.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace media
{
namespace
{
constexpr int kIOBufferBytes = 4096;
// Chunk length for encoders that report a frame_size of 0, meaning they accept any number of
// samples.
constexpr int kVariableFrameSamples = 1152;
constexpr int kBitsPerSecondPerChannel = 128000;
constexpr int kVorbisQuality = 6;
// A libvorbis stream through FFmpeg loses up to its priming (128 samples) at its end.
constexpr size_t kVorbisTrimmedTail = 128;

struct CodecChoice
{
    const char* encoder;
    const char* muxer;
};

// The default branch takes kImaAdpcm and any value outside the enum. Encoders are looked up by
// name because FFmpeg may have several for one codec.
CodecChoice ChoiceOf(AudioCodec codec)
{
    switch (codec)
    {
    case AudioCodec::kVorbis:
        return {"libvorbis", "ogg"};
    case AudioCodec::kMP3:
        return {"libmp3lame", "mp3"};
    case AudioCodec::kAAC:
        return {"aac", "adts"};
    default:
        return {"adpcm_ima_wav", "wav"};
    }
}

// The muxer rewrites the WAV header at the end; writes past the end append.
struct MemoryFile
{
    std::vector<uint8_t> bytes;
    // May lie beyond the end after a seek; the next write then fills the gap with zeros.
    size_t at = 0;
};

// Overwrites what is there and grows the buffer only for the part beyond its end: 6 bytes written
// at 10 of a 12-byte file replace two bytes and append four.
int WriteAt(void* opaque, uint8_t* buffer, int size)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    if (file->at + size_t(size) > file->bytes.size())
        file->bytes.resize(file->at + size_t(size));
    std::memcpy(file->bytes.data() + file->at, buffer, size_t(size));
    file->at += size_t(size);
    return size;
}

int64_t SeekTo(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(opaque);
    // A size query must not move the position. The mask with 3 below strips extra flags such as
    // AVSEEK_FORCE from the origin.
    if ((whence & AVSEEK_SIZE) != 0)
        return int64_t(file->bytes.size());
    int64_t base = (whence & 3) == SEEK_CUR   ? int64_t(file->at)
                   : (whence & 3) == SEEK_END ? int64_t(file->bytes.size())
                                              : 0;
    if (base + offset < 0)
        return AVERROR(EINVAL);
    file->at = size_t(base + offset);
    return base + offset;
}

// Writes samples [first, first + count) of the input into a frame of the codec's sample format.
void FillFrame(AVFrame& frame, const std::vector<float>& samples, size_t first, int count, int channels)
{
    auto format = AVSampleFormat(frame.format);
    bool planar = av_sample_fmt_is_planar(format) != 0;
    for (int i = 0; i < frame.nb_samples; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // Frames from count onwards become silence. The clamp also keeps the 16-bit conversion
            // in range: 1.0 gives 32767, 0.5 gives 16384, and 1.5 is treated as 1.0.
            float v = i < count ? std::clamp(samples[(first + size_t(i)) * size_t(channels) + size_t(c)],
                                             -1.0f, 1.0f)
                                : 0.0f;
            // Planar formats have one plane per channel, packed ones interleave in plane 0. In
            // stereo, sample 3 of channel 1 is index 3 of plane 1 when planar, and index 7 of
            // plane 0 when packed.
            size_t index = planar ? size_t(i) : size_t(i) * size_t(channels) + size_t(c);
            uint8_t* plane = frame.extended_data[planar ? c : 0];
            if (av_get_packed_sample_fmt(format) == AV_SAMPLE_FMT_S16)
                reinterpret_cast<int16_t*>(plane)[index] = int16_t(std::lround(v * 32767.0f));
            else
                reinterpret_cast<float*>(plane)[index] = v;
        }
}

// Must stay at one address once Open has run, since the I/O context keeps a pointer to the file
// member.
struct Encoding
{
    AVCodecContext* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    MemoryFile file;

    ~Encoding()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format != nullptr)
            avformat_free_context(format);
        // The buffer is freed through the context, not through the pointer first allocated,
        // because FFmpeg may have replaced it. Freeing the format context does not release custom
        // I/O.
        if (io != nullptr)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// Always returns false, so callers can return its result directly. A status of 0 means FFmpeg gave
// no code, and the reason stays empty.
bool Fail(MediaError& error, const char* description, int status)
{
    error.description = description;
    error.failureReason = status < 0 ? DescribeAVError(status) : std::string();
    return false;
}

// Takes the first entry, in the encoder's own order, that FillFrame can write: float or 16-bit,
// planar or packed.
AVSampleFormat PickFormat(const AVCodec& encoder)
{
    for (const AVSampleFormat* f = encoder.sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (av_get_packed_sample_fmt(*f) == AV_SAMPLE_FMT_FLT ||
            av_get_packed_sample_fmt(*f) == AV_SAMPLE_FMT_S16)
            return *f;
    return AV_SAMPLE_FMT_NONE;
}

bool Open(Encoding& e, int32_t channels, int32_t rate, AudioCodec codec, MediaError& error)
{
    CodecChoice choice = ChoiceOf(codec);
    const AVCodec* encoder = avcodec_find_encoder_by_name(choice.encoder);
    if (encoder == nullptr)
        return Fail(error, "The audio encoder is not installed", 0);
    AVSampleFormat sampleFormat = PickFormat(*encoder);
    e.codec = avcodec_alloc_context3(encoder);
    if (e.codec == nullptr || sampleFormat == AV_SAMPLE_FMT_NONE)
        return Fail(error, "The audio encoder takes no float or 16-bit input", 0);
    e.codec->sample_fmt = sampleFormat;
    e.codec->sample_rate = rate;
    av_channel_layout_default(&e.codec->ch_layout, channels);
    // Stereo gets 256000 bits per second. For Vorbis the quality flag set below takes the place of
    // this rate.
    e.codec->bit_rate = codec == AudioCodec::kImaAdpcm ? 0 : kBitsPerSecondPerChannel * channels;
    if (codec == AudioCodec::kVorbis)
    {
        // libvorbis refuses a fixed rate its modes lack at low sample rates; quality 6 suits every rate.
        e.codec->flags |= AV_CODEC_FLAG_QSCALE;
        e.codec->global_quality = kVorbisQuality * FF_QP2LAMBDA;
    }
    // One tick is one sample, so a frame's pts is simply its sample offset.
    e.codec->time_base = {1, rate};
    int status = avformat_alloc_output_context2(&e.format, nullptr, choice.muxer, nullptr);
    if (status < 0)
        return Fail(error, "The audio container cannot be made", status);
    // Codec flags must be set before avcodec_open2, which is when the encoder decides where its
    // headers go.
    if ((e.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The same samples give the same bytes: the Ogg serial number and the version tags are not random.
    e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    if ((status = avcodec_open2(e.codec, encoder, nullptr)) < 0)
        return Fail(error, "The audio encoder refused the format", status);
    // The stream parameters are copied only after the encoder is open, because opening it produces
    // the extradata and frame size the muxer needs.
    AVStream* stream = avformat_new_stream(e.format, nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, e.codec) < 0)
        return Fail(error, "The audio stream cannot be made", 0);
    stream->time_base = e.codec->time_base;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferBytes));
    e.io = avio_alloc_context(buffer, kIOBufferBytes, 1, &e.file, nullptr, WriteAt, SeekTo);
    if (e.io == nullptr)
    {
        av_free(buffer);
        return Fail(error, "Out of memory", 0);
    }
    e.format->pb = e.io;
    e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if ((status = avformat_write_header(e.format, nullptr)) < 0)
        return Fail(error, "The audio header cannot be written", status);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    return e.frame != nullptr && e.packet != nullptr ? true : Fail(error, "Out of memory", 0);
}

// Sends one frame (null flushes) and writes every packet the encoder gives back.
bool Send(Encoding& e, AVFrame* frame, MediaError& error)
{
    int status = avcodec_send_frame(e.codec, frame);
    if (status < 0)
        return Fail(error, "The audio encoder refused a frame", status);
    while ((status = avcodec_receive_packet(e.codec, e.packet)) >= 0)
    {
        // The stream's time base was only a request; writing the header may have changed it, so
        // timestamps are converted here.
        av_packet_rescale_ts(e.packet, e.codec->time_base, e.format->streams[0]->time_base);
        e.packet->stream_index = 0;
        if ((status = av_interleaved_write_frame(e.format, e.packet)) < 0)
            return Fail(error, "An audio packet cannot be written", status);
    }
    // EAGAIN means the encoder wants another frame, EOF that a flush is complete. Both are normal
    // ends of the loop.
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF
               ? true
               : Fail(error, "The audio encoder failed", status);
}

// `tail` frames of silence follow the input.
bool EncodeAll(Encoding& e, const std::vector<float>& samples, int32_t channels, size_t tail,
               MediaError& error)
{
    int frameSamples = e.codec->frame_size > 0 ? e.codec->frame_size : kVariableFrameSamples;
    size_t input = samples.size() / size_t(channels);
    size_t frames = input + tail;
    for (size_t at = 0; at < frames; at += size_t(frameSamples))
    {
        int count = int(std::min(frames - at, size_t(frameSamples)));
        // Testing at < input first keeps the unsigned subtraction from wrapping once only tail is
        // left. With 100 input frames, a tail of 128 and frames of 64, the passes take 64, 36, 0
        // and 0 from the input.
        int fromInput = at < input ? int(std::min(input - at, size_t(count))) : 0;
        // Fixed-size encoders take a short last frame only when they say so; it is padded otherwise.
        bool shortAllowed = (e.codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0 ||
                            (e.codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
        // Unref below clears the frame's fields and drops its buffer, so each pass sets them
        // again. The encoder may still hold the previous buffer, which is why it is not reused.
        e.frame->nb_samples = shortAllowed ? count : frameSamples;
        e.frame->format = e.codec->sample_fmt;
        e.frame->sample_rate = e.codec->sample_rate;
        av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
        if (av_frame_get_buffer(e.frame, 0) < 0)
            return Fail(error, "Out of memory", 0);
        FillFrame(*e.frame, samples, at, fromInput, channels);
        e.frame->pts = int64_t(at);
        bool sent = Send(e, e.frame, error);
        av_frame_unref(e.frame);
        if (!sent)
            return false;
    }
    // A null frame drains packets the encoder has held back; without it the end of the sound would
    // be missing.
    return Send(e, nullptr, error);
}
} // namespace

bool EncodeAudio(const std::vector<float>& samples, int32_t channels, int32_t rate, AudioCodec codec,
                 EncodedAudio& out, MediaError& error)
{
    // Cleared first, so a failed call leaves no bytes from an earlier one.
    out = EncodedAudio{};
    if (channels < 1 || channels > 8 || rate <= 0 || samples.empty() ||
        samples.size() % size_t(channels) != 0)
        return Fail(error, "The audio to encode has no samples or a bad layout", 0);
    Encoding e;
    if (!Open(e, channels, rate, codec, error))
        return false;
    // Silence is what a Vorbis stream loses at its end, so that every input sample survives.
    size_t tail = codec == AudioCodec::kVorbis ? kVorbisTrimmedTail : 0;
    if (!EncodeAll(e, samples, channels, tail, error))
        return false;
    int status = av_write_trailer(e.format);
    if (status < 0)
        return Fail(error, "The audio trailer cannot be written", status);
    // Pushes what is still in the I/O buffer through WriteAt before the bytes are moved out.
    avio_flush(e.io);
    out.bytes = std::move(e.file.bytes);
    out.priming = e.codec->initial_padding;
    return true;
}
} // namespace media
