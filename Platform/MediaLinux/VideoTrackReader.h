#pragma once

#include "Platform/MediaLinux/MediaTypes.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace media
{
class MovieAsset;

// Reads the first video track of an asset from its start, one decoded frame
// at a time, converted to BGRA. It opens its own demuxer, so it runs beside
// any player of the same asset. Every decoded picture's size is checked
// against the track's before it is converted; a damaged packet is skipped,
// and it or a frame the decoder concealed is noted for the caller.
class VideoTrackReader
{
public:
    enum class Status : int32_t
    {
        kReading = 1,
        kCompleted = 2,
        kFailed = 3,
        kCancelled = 4,
    };

    ~VideoTrackReader();
    VideoTrackReader(const VideoTrackReader&) = delete;
    VideoTrackReader& operator=(const VideoTrackReader&) = delete;

    // Null with the error filled when the asset has no video track or its
    // decoder cannot be opened.
    static std::unique_ptr<VideoTrackReader> Create(const MovieAsset& asset, MediaError& error);

    // The next frame; false at the end of the track (status completed) or
    // on a damaged frame (status failed, error filled).
    bool CopyNextFrame(VideoFrame& frame);
    // True once, after the first damaged packet skipped or frame concealed
    // (the frames around it still decode), with the error filled; the status
    // stays reading.
    bool TakeSkippedDamage(MediaError& error);
    void Cancel();
    Status GetStatus() const { return m_Status; }
    const MediaError& GetError() const { return m_Error; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

private:
    VideoTrackReader() = default;
    bool Open(const MovieAsset& asset, MediaError& error);
    // 1 a frame was received, 0 the decoder needs more input or is drained, <0 error.
    int ReceiveFrame(VideoFrame& frame);
    bool FeedPacket();
    bool Convert(VideoFrame& frame);
    bool Fail(const char* description, const std::string& reason);

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Codec = nullptr;
    AVFrame* m_Frame = nullptr;
    AVPacket* m_Packet = nullptr;
    SwsContext* m_Scaler = nullptr;
    int m_Stream = -1;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    double m_TimeBase = 0.0;
    int64_t m_StartTime = 0;
    bool m_Draining = false;
    bool m_DamageTaken = false;
    Status m_Status = Status::kReading;
    MediaError m_Error;
    // Empty until a damaged packet was skipped.
    MediaError m_Damage;
};
} // namespace media
