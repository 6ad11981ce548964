#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media
{
// What went wrong, in words for the log: a short description and, where the
// library said more, the reason.
struct MediaError
{
    std::string description;
    std::string failureReason;
};

// One picture in 32-bit BGRA, rows packed without padding.
struct PixelBuffer
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
};

// A decoded frame and its presentation time in seconds from the start.
struct VideoFrame
{
    double timestamp = 0.0;
    PixelBuffer pixels;
};

enum class TrackKind : int32_t
{
    kVideo,
    kAudio,
    kOther,
};

// A track of a movie; a video track's natural size is its coded picture size.
struct TrackInfo
{
    int32_t trackID = 0;
    TrackKind kind = TrackKind::kOther;
    int32_t width = 0;
    int32_t height = 0;
};

// The largest picture side the media layer decodes; bigger ones are refused
// before any buffer is made.
constexpr int32_t kMaxPictureSide = 8192;
} // namespace media
