#pragma once

#include "Platform/MediaLinux/MediaTypes.h"

#include <cstdint>
#include <string>

namespace media
{
// Writes short movies of a known pattern, for tests, benchmarks and fuzz
// seeds, with the encoders of the installed libraries: FFV1 in Matroska
// (lossless), MJPEG, H.264 or MPEG-4 Visual in MP4, VP8 or VP9 in WebM
// (lossy), and MPEG-2 in Matroska, a codec the media layer refuses. The
// 4:2:0 codecs need even sides.
enum class ClipCodec : int32_t
{
    kFFV1Matroska,
    kMJPEGMP4,
    kH264MP4,
    kMPEG4MP4,
    kVP8WebM,
    kVP9WebM,
    kMPEG2Matroska,
};

struct ClipFormat
{
    ClipCodec codec = ClipCodec::kFFV1Matroska;
    int32_t width = 16;
    int32_t height = 16;
    int32_t frames = 4;
    int32_t framesPerSecond = 10;
};

// The BGRA colour of pixel (x, y) in frame n: every channel changes with a
// different one of the three, so a wrong frame or a shifted pixel shows.
void ClipPatternPixel(int32_t x, int32_t y, int32_t frame, uint8_t bgra[4]);

// False with the error filled when the file cannot be written.
bool WriteTestClip(const std::string& path, const ClipFormat& clip, MediaError& error);
} // namespace media
