/*
 * Writes a short video file of a computed pixel pattern, one of several codec and container pairs.
 * WriteTestClip creates the container, opens the encoder, then the output file, and writes the
 * header, the frames and the trailer in that order. EncodeFrames draws each picture in BGRA,
 * converts it to the encoder's pixel format and sends it on, while WritePackets moves finished
 * packets to the muxer. A ClipWriter owns all the FFmpeg objects, so any step may return early.
 */
#include "Platform/MediaLinux/TestClipWriter.h"

#include "Platform/MediaLinux/MovieAsset.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace media
{
namespace
{
// What one clip being written owns; freed in one place.
struct ClipWriter
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~ClipWriter()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file is closed before the format is freed, because pb is a member of the format. It
        // is null when the failure came before the file was opened.
        if (format != nullptr && format->pb != nullptr)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

bool Failed(MediaError& error, const char* step, int status)
{
    error = {std::string("Cannot write test clip: ") + step, DescribeAVError(status)};
    return false;
}

// Called after every frame sent and once after the flush. It empties the encoder each time: EAGAIN
// ends the loop between frames, EOF after the flush.
bool WritePackets(ClipWriter& w, MediaError& error)
{
    for (;;)
    {
        const int status = avcodec_receive_packet(w.codec, w.packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return Failed(error, "encode", status);
        // Each frame lasts one tick, so the container's duration covers the last.
        if (w.packet->duration == 0)
            w.packet->duration = 1;
        // Converts from frame ticks to the muxer's unit. At 25 frames per second, pts 3 becomes
        // 120 in a stream that counts milliseconds.
        av_packet_rescale_ts(w.packet, w.codec->time_base, w.stream->time_base);
        w.packet->stream_index = w.stream->index;
        const int written = av_interleaved_write_frame(w.format, w.packet);
        if (written < 0)
            return Failed(error, "write", written);
    }
}

// How each clip codec is written: the encoder, its container and picture
// format, and private options for quality and no frame delay.
struct ClipCodecInfo
{
    const char* encoder;
    const char* container;
    AVPixelFormat pixels;
    const char* options;
};

ClipCodecInfo InfoOf(ClipCodec codec)
{
    switch (codec)
    {
    case ClipCodec::kFFV1Matroska:
        return {"ffv1", "matroska", AV_PIX_FMT_BGRA, ""};
    case ClipCodec::kMJPEGMP4:
        return {"mjpeg", "mp4", AV_PIX_FMT_YUVJ444P, ""};
    case ClipCodec::kH264MP4:
        return {"libx264", "mp4", AV_PIX_FMT_YUV420P, "preset=ultrafast:tune=zerolatency:qp=4"};
    case ClipCodec::kMPEG4MP4:
        return {"mpeg4", "mp4", AV_PIX_FMT_YUV420P, ""};
    case ClipCodec::kVP8WebM:
        return {"libvpx", "webm", AV_PIX_FMT_YUV420P,
                "deadline=realtime:lag-in-frames=0:auto-alt-ref=0:crf=4"};
    case ClipCodec::kVP9WebM:
        return {"libvpx-vp9", "webm", AV_PIX_FMT_YUV420P, "deadline=realtime:lag-in-frames=0:lossless=1"};
    case ClipCodec::kMPEG2Matroska:
        return {"mpeg2video", "matroska", AV_PIX_FMT_YUV420P, ""};
    }
    // A value outside the enum gives null names and options.
    return {};
}

bool OpenEncoder(ClipWriter& w, const ClipFormat& clip, MediaError& error)
{
    // The container must exist already, because its flags decide below whether the codec headers
    // go into the stream's extradata.
    const ClipCodecInfo info = InfoOf(clip.codec);
    const AVCodec* encoder = avcodec_find_encoder_by_name(info.encoder);
    w.codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    if (w.codec == nullptr)
        return Failed(error, info.encoder, AVERROR_ENCODER_NOT_FOUND);
    w.codec->width = clip.width;
    w.codec->height = clip.height;
    // One tick is one frame, so the frame number serves as pts.
    w.codec->time_base = AVRational{1, clip.framesPerSecond};
    w.codec->framerate = AVRational{clip.framesPerSecond, 1};
    w.codec->pix_fmt = info.pixels;
    // The YUV420P encoders get limited range; BGRA and YUVJ444P use the full 0 to 255.
    w.codec->color_range = info.pixels == AV_PIX_FMT_YUV420P ? AVCOL_RANGE_MPEG : AVCOL_RANGE_JPEG;
    w.codec->max_b_frames = 0;
    // Fixed fine quantisers keep the lossy codecs near the pattern.
    w.codec->qmin = 1;
    w.codec->qmax = 4;
    w.codec->flags |= AV_CODEC_FLAG_QSCALE;
    w.codec->global_quality = FF_QP2LAMBDA * 2;
    if ((w.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // Splits the text into key and value pairs, so qp=4 becomes option qp with value 4. Entries
    // the encoder does not take remain in the dictionary and are freed with it.
    av_dict_parse_string(&options, info.options, "=", ":", 0);
    int status = avcodec_open2(w.codec, encoder, &options);
    av_dict_free(&options);
    if (status < 0)
        return Failed(error, "open encoder", status);
    w.stream = avformat_new_stream(w.format, nullptr);
    if (w.stream == nullptr)
        return Failed(error, "new stream", AVERROR(ENOMEM));
    w.stream->time_base = w.codec->time_base;
    // Copied after opening, since the encoder fills in its extradata only then.
    status = avcodec_parameters_from_context(w.stream->codecpar, w.codec);
    return status >= 0 || Failed(error, "stream parameters", status);
}

bool EncodeFrames(ClipWriter& w, const ClipFormat& clip, MediaError& error)
{
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (w.frame == nullptr || w.packet == nullptr)
        return Failed(error, "frames", AVERROR(ENOMEM));
    w.frame->format = w.codec->pix_fmt;
    w.frame->width = clip.width;
    w.frame->height = clip.height;
    int status = av_frame_get_buffer(w.frame, 0);
    if (status < 0)
        return Failed(error, "frame buffer", status);
    // Source and target sizes are equal, so this converts only the pixel format.
    w.scaler = sws_getContext(clip.width, clip.height, AV_PIX_FMT_BGRA, clip.width, clip.height,
                              w.codec->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    if (w.scaler == nullptr)
        return Failed(error, "conversion", AVERROR(EINVAL));
    std::vector<uint8_t> bgra(static_cast<size_t>(clip.width) * static_cast<size_t>(clip.height) * 4);
    for (int32_t n = 0; n < clip.frames; ++n)
    {
        // Rows are packed without padding: in a clip 64 wide, pixel x 5 of row 2 starts at byte (2
        // * 64 + 5) * 4 = 532.
        for (int32_t y = 0; y < clip.height; ++y)
            for (int32_t x = 0; x < clip.width; ++x)
                ClipPatternPixel(x, y, n, &bgra[(static_cast<size_t>(y) * clip.width + x) * 4]);
        // The encoder may still hold a reference to the previous picture. This gives the frame a
        // buffer of its own in that case, so drawing does not alter a picture still being encoded.
        status = av_frame_make_writable(w.frame);
        if (status < 0)
            return Failed(error, "frame buffer", status);
        const uint8_t* source[4] = {bgra.data(), nullptr, nullptr, nullptr};
        const int strides[4] = {clip.width * 4, 0, 0, 0};
        sws_scale(w.scaler, source, strides, 0, clip.height, w.frame->data, w.frame->linesize);
        w.frame->pts = n;
        status = avcodec_send_frame(w.codec, w.frame);
        // When WritePackets failed it has already filled the error, so only a failed send reports
        // here.
        if (status < 0 || !WritePackets(w, error))
            return status >= 0 ? false : Failed(error, "encode", status);
    }
    // The null frame starts the flush, and WritePackets then runs until EOF. A clip with no frames
    // goes straight to this step.
    status = avcodec_send_frame(w.codec, nullptr);
    return (status >= 0 || Failed(error, "flush", status)) && WritePackets(w, error);
}
} // namespace

// Blue varies with x and frame, green with y, and red with the frame alone, so a picture's red
// value tells which frame it is until the values repeat. Pixel (10, 3) of frame 4 is blue 158,
// green 63, red 220. Sums wrap at 256: x 20 in frame 0 gives blue 4.
void ClipPatternPixel(int32_t x, int32_t y, int32_t frame, uint8_t bgra[4])
{
    bgra[0] = static_cast<uint8_t>(x * 13 + frame * 7);
    bgra[1] = static_cast<uint8_t>(y * 11 + 30);
    bgra[2] = static_cast<uint8_t>(frame * 50 + 20);
    bgra[3] = 255;
}

bool WriteTestClip(const std::string& path, const ClipFormat& clip, MediaError& error)
{
    ClipWriter w;
    const char* container = InfoOf(clip.codec).container;
    int status = avformat_alloc_output_context2(&w.format, nullptr, container, path.c_str());
    if (status < 0 || w.format == nullptr)
        return Failed(error, "container", status);
    if (!OpenEncoder(w, clip, error))
        return false;
    // Opened only once the encoder is ready, so a missing encoder does not create or truncate the
    // file.
    status = avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (status < 0)
        return Failed(error, path.c_str(), status);
    status = avformat_write_header(w.format, nullptr);
    if (status < 0)
        return Failed(error, "header", status);
    if (!EncodeFrames(w, clip, error))
        return false;
    // Must follow the flush in EncodeFrames, as the trailer completes the file with what the muxer
    // learned from all the packets.
    status = av_write_trailer(w.format);
    return status >= 0 || Failed(error, "trailer", status);
}
} // namespace media
