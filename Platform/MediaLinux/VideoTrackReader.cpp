/*
 * Turns the compressed packets of one video stream into timestamped BGRA frames by running the
 * decoder as a pull loop. CopyNextFrame first asks the decoder for a finished picture through
 * ReceiveFrame and, when there is none, has FeedPacket read one more packet of the stream. At the
 * end of the file the decoder is drained, so pictures it still holds come out before the status
 * turns to completed. Fatal errors go through Fail and end the reading for good, while damage that
 * decoding survives is kept apart in m_Damage.
 */
#include "Platform/MediaLinux/VideoTrackReader.h"

#include "Platform/MediaLinux/MovieAsset.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace media
{
std::unique_ptr<VideoTrackReader> VideoTrackReader::Create(const MovieAsset& asset, MediaError& error)
{
    std::unique_ptr<VideoTrackReader> reader(new VideoTrackReader());
    // When Open fails halfway, the reader's destructor frees whatever was acquired up to then, so
    // Open returns early without any cleanup.
    if (!reader->Open(asset, error))
        return nullptr;
    return reader;
}

bool VideoTrackReader::Open(const MovieAsset& asset, MediaError& error)
{
    const TrackInfo* track = asset.GetFirstVideoTrack();
    if (track == nullptr)
    {
        error = {"Cannot read movie", "no video track"};
        return false;
    }
    m_Format = asset.OpenFormat(error);
    if (m_Format == nullptr)
        return false;
    // Track IDs count from one and stream indexes from zero: track 1 is stream 0.
    m_Stream = track->trackID - 1;
    const AVStream* stream = m_Format->streams[m_Stream];
    const AVCodecParameters* parameters = stream->codecpar;
    m_Width = parameters->width;
    m_Height = parameters->height;
    if (m_Width <= 0 || m_Height <= 0 || m_Width > kMaxPictureSide || m_Height > kMaxPictureSide)
    {
        error = {"Cannot read movie", "video track of unsupported size"};
        return false;
    }
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    m_Codec = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    if (m_Codec == nullptr || avcodec_parameters_to_context(m_Codec, parameters) < 0)
    {
        error = {"Cannot read movie", "no decoder for the video track"};
        return false;
    }
    // The whitelist limits which codecs may open. avcodec_open2 leaves unrecognised options in the
    // dictionary, so it is freed whether or not the call succeeds.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "codec_whitelist", kCodecWhitelist, 0);
    const int status = avcodec_open2(m_Codec, decoder, &options);
    av_dict_free(&options);
    m_Frame = av_frame_alloc();
    m_Packet = av_packet_alloc();
    if (status < 0 || m_Frame == nullptr || m_Packet == nullptr)
    {
        error = {"Cannot read movie", status < 0 ? DescribeAVError(status) : "out of memory"};
        return false;
    }
    m_TimeBase = av_q2d(stream->time_base);
    // A stream without a start time counts from zero; otherwise the start is subtracted later, so
    // the timestamps are relative to it.
    m_StartTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return true;
}

VideoTrackReader::~VideoTrackReader()
{
    sws_freeContext(m_Scaler);
    av_packet_free(&m_Packet);
    av_frame_free(&m_Frame);
    avcodec_free_context(&m_Codec);
    CloseFormat(m_Format);
}

void VideoTrackReader::Cancel()
{
    // A reader that has completed or failed keeps that status.
    if (m_Status == Status::kReading)
        m_Status = Status::kCancelled;
}

bool VideoTrackReader::TakeSkippedDamage(MediaError& error)
{
    // The damage stays stored after it is taken. Its non-empty description stops later damage from
    // being recorded, so a reader reports the first case only.
    if (m_Damage.description.empty() || m_DamageTaken)
        return false;
    m_DamageTaken = true;
    error = m_Damage;
    return true;
}

bool VideoTrackReader::Fail(const char* description, const std::string& reason)
{
    // Returns false so that a caller can fail and return in one statement.
    m_Status = Status::kFailed;
    m_Error = {description, reason};
    return false;
}

bool VideoTrackReader::CopyNextFrame(VideoFrame& frame)
{
    while (m_Status == Status::kReading)
    {
        // Receiving comes before feeding because one packet may yield several pictures, and the
        // decoder can refuse new input until they are taken.
        const int received = ReceiveFrame(frame);
        if (received > 0)
            return true;
        if (received < 0)
            return false;
        // No picture while draining means the decoder is empty; before that it just wants another
        // packet.
        if (m_Draining)
        {
            m_Status = Status::kCompleted;
            return false;
        }
        if (!FeedPacket())
            return false;
    }
    return false;
}

int VideoTrackReader::ReceiveFrame(VideoFrame& frame)
{
    const int status = avcodec_receive_frame(m_Codec, m_Frame);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
        return 0;
    if (status < 0)
    {
        Fail("Cannot decode movie", DescribeAVError(status));
        return -1;
    }
    // The decoder concealed damage in this frame: it is shown, and noted.
    const bool corrupt = m_Frame->decode_error_flags != 0 || (m_Frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
    if (corrupt && m_Damage.description.empty())
        m_Damage = {"Cannot decode movie", "damaged frame concealed"};
    const bool converted = Convert(frame);
    // The decoder's picture is released even when the conversion failed, since the pixels now live
    // in the caller's frame.
    av_frame_unref(m_Frame);
    return converted ? 1 : -1;
}

bool VideoTrackReader::FeedPacket()
{
    for (;;)
    {
        const int status = av_read_frame(m_Format, m_Packet);
        if (status == AVERROR_EOF)
        {
            // The null packet starts draining. Without it, pictures held back for reordering would
            // be lost at the end.
            m_Draining = true;
            avcodec_send_packet(m_Codec, nullptr);
            return true;
        }
        if (status < 0)
            return Fail("Cannot read movie", DescribeAVError(status));
        // Packets of other streams, such as audio, are read and dropped. Unreferencing right after
        // the send is fine because the decoder keeps its own reference.
        const bool ours = m_Packet->stream_index == m_Stream;
        const int sent = ours ? avcodec_send_packet(m_Codec, m_Packet) : 0;
        av_packet_unref(m_Packet);
        if (ours && sent >= 0)
            return true;
        // A damaged packet is skipped as the decoder's own concealment would,
        // and noted for the caller to report.
        if (ours && sent == AVERROR_INVALIDDATA && m_Damage.description.empty())
            m_Damage = {"Cannot decode movie", "damaged frame skipped: " + DescribeAVError(sent)};
        if (ours && sent != AVERROR_INVALIDDATA)
            return Fail("Cannot decode movie", DescribeAVError(sent));
    }
}

bool VideoTrackReader::Convert(VideoFrame& frame)
{
    // A stream may change its picture size midway, but the scaler and the output buffer are laid
    // out for the track's size.
    if (m_Frame->width != m_Width || m_Frame->height != m_Height)
        return Fail("Cannot decode movie", "frame size differs from the track's");
    // The library's fast paths from 4:2:0 leave the last columns of some
    // widths unwritten; full chroma interpolation takes the exact one.
    m_Scaler = sws_getCachedContext(
        m_Scaler, m_Width, m_Height, static_cast<AVPixelFormat>(m_Frame->format), m_Width, m_Height,
        AV_PIX_FMT_BGRA, SWS_POINT | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (m_Scaler == nullptr)
        return Fail("Cannot decode movie", "no conversion to BGRA");
    frame.pixels.width = m_Width;
    frame.pixels.height = m_Height;
    // Rows are tight at four bytes a pixel: 16 by 16 takes 1024 bytes with a stride of 64.
    // Widening before the multiplication keeps the product out of int range trouble.
    frame.pixels.bytes.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
    uint8_t* planes[4] = {frame.pixels.bytes.data(), nullptr, nullptr, nullptr};
    int strides[4] = {m_Width * 4, 0, 0, 0};
    sws_scale(m_Scaler, m_Frame->data, m_Frame->linesize, 0, m_Height, planes, strides);
    const int64_t pts = m_Frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_Frame->best_effort_timestamp : 0;
    // With a time base of 1/10, a start of 2 and a timestamp of 5, the frame lies at 0.3 seconds.
    frame.timestamp = static_cast<double>(pts - m_StartTime) * m_TimeBase;
    return true;
}
} // namespace media
