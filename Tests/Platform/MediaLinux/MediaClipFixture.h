#pragma once

#include "Platform/MediaLinux/TestClipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A clip of the pattern written into the test's own temporary folder.
inline std::string WriteClip(const media::ClipFormat& clip, const std::string& name)
{
    const std::string folder =
        testing::TempDir() + "orvel-media-" + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    media::MediaError error;
    EXPECT_TRUE(media::WriteTestClip(path, clip, error)) << error.description << ": " << error.failureReason;
    return path;
}

// A codec the media layer plays, with the clip size its tests use and the
// largest difference per channel allowed from the pattern: FFV1 is
// lossless, the 4:2:0 codecs lose most at the pattern's colour steps. Sides
// that are no multiple of the codecs' block sizes catch strides and cropping.
struct AdmittedClip
{
    media::ClipCodec codec;
    const char* name;
    const char* file;
    int32_t width;
    int32_t height;
    int tolerance;
};

inline const std::vector<AdmittedClip>& AdmittedClips()
{
    static const std::vector<AdmittedClip> s_Clips = {
        {media::ClipCodec::kFFV1Matroska, "FFV1", "ffv1.mkv", 17, 9, 0},
        {media::ClipCodec::kMJPEGMP4, "MJPEG", "mjpeg.mp4", 32, 16, 12},
        {media::ClipCodec::kH264MP4, "H264", "h264.mp4", 18, 10, 24},
        {media::ClipCodec::kMPEG4MP4, "MPEG4", "mpeg4.mp4", 18, 10, 24},
        {media::ClipCodec::kVP8WebM, "VP8", "vp8.webm", 18, 10, 24},
        {media::ClipCodec::kVP9WebM, "VP9", "vp9.webm", 18, 10, 24},
    };
    return s_Clips;
}

inline std::string AdmittedClipName(const testing::TestParamInfo<AdmittedClip>& info)
{
    return info.param.name;
}
