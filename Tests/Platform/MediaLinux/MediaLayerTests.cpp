/*
 * Writes short clips of a known pattern, opens them through the media layer and checks what comes
 * back. Data runs from a file or memory block to a MovieAsset, then through a VideoTrackReader
 * that hands out frames in order until it completes. Failures are expected as a null result with a
 * filled MediaError, so the tests check the pointer before going on. The player test uses a clock
 * it moves by hand, so it needs no real time to pass.
 */
#include "Platform/MediaLinux/MovieAsset.h"
#include "Platform/MediaLinux/MoviePlayer.h"
#include "Platform/MediaLinux/VideoTrackReader.h"
#include "Tests/Platform/MediaLinux/MediaClipFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// Reads raw bytes, with no newline translation or skipped whitespace. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MediaClipTest : public testing::TestWithParam<AdmittedClip>
{
};

// Odd sizes catch row strides taken for widths; every frame is compared at
// its corners and centre, so a wrong frame, a flipped row or swapped
// channels shows.
TEST_P(MediaClipTest, EveryFrameDecodesToThePatternAtItsTime)
{
    const AdmittedClip& c = GetParam();
    // Five frames at ten a second, so frame n is due at n * 0.1 seconds and the clip should last
    // 0.5.
    const media::ClipFormat clip{c.codec, c.width, c.height, 5, 10};
    const std::string path = WriteClip(clip, c.file);
    media::MediaError error;
    auto asset = media::MovieAsset::OpenFile(path, error);
    ASSERT_NE(asset, nullptr) << error.description << ": " << error.failureReason;
    ASSERT_NE(asset->GetFirstVideoTrack(), nullptr);
    EXPECT_EQ(asset->GetFirstVideoTrack()->width, c.width);
    EXPECT_EQ(asset->GetFirstVideoTrack()->height, c.height);
    EXPECT_TRUE(asset->HasValidDuration());
    // The margin is a little over one frame's 0.1 seconds, which allows a container's duration to
    // be a frame out.
    EXPECT_NEAR(asset->GetDurationSeconds(), 0.5, 0.11);

    auto reader = media::VideoTrackReader::Create(*asset, error);
    ASSERT_NE(reader, nullptr) << error.failureReason;
    media::VideoFrame frame;
    for (int32_t n = 0; n < clip.frames; ++n)
    {
        ASSERT_TRUE(reader->CopyNextFrame(frame))
            << "frame " << n << ": " << reader->GetError().failureReason;
        EXPECT_NEAR(frame.timestamp, n * 0.1, 1e-6);
        // The size is asserted, not just expected, because the pixel offsets below are computed
        // from the clip's width and height.
        ASSERT_EQ(frame.pixels.width, c.width);
        ASSERT_EQ(frame.pixels.height, c.height);
        const int32_t points[][2] = {{0, 0},
                                     {c.width - 1, 0},
                                     {0, c.height - 1},
                                     {c.width / 2, c.height / 2},
                                     {c.width - 1, c.height - 1}};
        for (const auto& p : points)
        {
            uint8_t expected[4];
            media::ClipPatternPixel(p[0], p[1], n, expected);
            // Rows are tightly packed, four bytes a pixel. In the 17x9 clip the last corner (16,
            // 8) starts at (8 * 17 + 16) * 4 = 608, the final pixel of 612 bytes; padded rows
            // would shift everything after the first.
            const uint8_t* got = &frame.pixels.bytes[(static_cast<size_t>(p[1]) * c.width + p[0]) * 4];
            // The tolerance holds for each channel separately, the fourth included; at 0, for
            // FFV1, the bytes must match exactly.
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_LE(std::abs(got[ch] - expected[ch]), c.tolerance)
                    << "frame " << n << " pixel " << p[0] << "," << p[1] << " channel " << ch;
        }
    }
    // False alone could also mean a failed read; the status tells that the reader ran out of
    // frames normally.
    EXPECT_FALSE(reader->CopyNextFrame(frame));
    EXPECT_EQ(reader->GetStatus(), media::VideoTrackReader::Status::kCompleted);
}

// Runs the test once per admitted clip and uses the codec's name as the suffix, so a failure reads
// as /VP9 and not as an index. A clip added to the list is tested with no change here.
INSTANTIATE_TEST_SUITE_P(Clips, MediaClipTest, testing::ValuesIn(AdmittedClips()), &AdmittedClipName);

TEST(MediaLayerTest, MemoryAndFileSourcesOpenTheSameMovie)
{
    const std::string path = WriteClip({media::ClipCodec::kFFV1Matroska, 16, 16, 3, 10}, "clip.mkv");
    const std::vector<uint8_t> bytes = ReadAll(path);
    media::MediaError error;
    // Opened from bytes alone, so the container has to be recognised without a file name or
    // extension.
    auto asset = media::MovieAsset::OpenMemory(bytes, error);
    ASSERT_NE(asset, nullptr) << error.failureReason;
    EXPECT_FALSE(asset->IsFileSource());
    auto reader = media::VideoTrackReader::Create(*asset, error);
    ASSERT_NE(reader, nullptr);
    media::VideoFrame frame;
    int frames = 0;
    // Reading to the end must give all three frames that were written.
    while (reader->CopyNextFrame(frame))
        ++frames;
    EXPECT_EQ(frames, 3);
}

// Outside data: each fails with the layer's error, never a crash.
TEST(MediaLayerTest, DamagedAndForeignFilesFailWithAnError)
{
    const std::vector<uint8_t> clip =
        ReadAll(WriteClip({media::ClipCodec::kFFV1Matroska, 16, 16, 3, 10}, "c.mkv"));
    // Keeps the first third, so the clip may start properly and then stop in the middle of its
    // data.
    std::vector<uint8_t> cut(clip.begin(), clip.begin() + static_cast<long>(clip.size() / 3));
    std::vector<uint8_t> flipped = clip;
    // Damages every seventh byte of the second half only. The first half stays intact, so opening
    // may succeed and the damage reach the decoder. XOR with a non-zero mask is sure to change
    // each byte it touches.
    for (size_t i = clip.size() / 2; i < clip.size(); i += 7)
        flipped[i] ^= 0x5A;
    // A WAV header: a container the layer does not name.
    const std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 36,  0,   0,   0,
                                      'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    const std::vector<uint8_t> empty;
    // These two hold no movie at all, so opening itself must fail and say why.
    for (const auto* bytes : {&empty, &wav})
    {
        media::MediaError error;
        EXPECT_EQ(media::MovieAsset::OpenMemory(*bytes, error), nullptr);
        EXPECT_FALSE(error.description.empty());
    }
    // How far a damaged clip gets depends on where the damage falls, so both outcomes are
    // accepted: refused with a description, or opened.
    for (const auto* bytes : {&cut, &flipped})
    {
        media::MediaError error;
        auto asset = media::MovieAsset::OpenMemory(*bytes, error);
        if (asset == nullptr)
        {
            EXPECT_FALSE(error.description.empty());
            continue;
        }
        // Creating the reader may fail too, which the loop condition allows for. Each frame that
        // is delivered must still be whole: 16x16 needs 16 * 16 * 4 = 1024 bytes.
        auto reader = media::VideoTrackReader::Create(*asset, error);
        media::VideoFrame frame;
        while (reader != nullptr && reader->CopyNextFrame(frame))
            EXPECT_EQ(frame.pixels.bytes.size(),
                      static_cast<size_t>(frame.pixels.width * frame.pixels.height * 4));
    }
    media::MediaError error;
    EXPECT_EQ(media::MovieAsset::OpenFile("/nonexistent/movie.mkv", error), nullptr);
    EXPECT_EQ(error.description, "Cannot open movie");
}

// A picture side past the layer's limit is refused before any frame buffer is made.
TEST(MediaLayerTest, AVideoTrackTooWideIsRefusedWithItsSize)
{
    // One pixel past the limit, 8192 + 1 = 8193, with two rows and a single frame to keep the clip
    // small.
    const std::string path =
        WriteClip({media::ClipCodec::kFFV1Matroska, media::kMaxPictureSide + 1, 2, 1, 10}, "wide.mkv");
    media::MediaError error;
    EXPECT_EQ(media::MovieAsset::OpenFile(path, error), nullptr);
    EXPECT_EQ(error.failureReason, "video track of unsupported size 8193x2");
    // The limit itself is still allowed, which catches a comparison that is off by one.
    const std::string fits =
        WriteClip({media::ClipCodec::kFFV1Matroska, media::kMaxPictureSide, 2, 1, 10}, "fits.mkv");
    EXPECT_NE(media::MovieAsset::OpenFile(fits, error), nullptr) << error.failureReason;
}

TEST(MediaLayerTest, ThePlayerFollowsItsClockWithinTheDurationAndReportsTheEndOnce)
{
    const std::string path = WriteClip({media::ClipCodec::kFFV1Matroska, 16, 16, 10, 10}, "clip.mkv");
    media::MediaError error;
    std::shared_ptr<const media::MovieAsset> asset = media::MovieAsset::OpenFile(path, error);
    ASSERT_NE(asset, nullptr);
    // Starts away from zero, so a player that took the clock's reading for the movie's time would
    // be seen at once. The player calls the lambda, which reads this variable by reference, so it
    // must outlive the player.
    double clock = 5.0;
    media::MoviePlayer player([&clock] { return clock; });
    player.ReplaceCurrentItem(asset);
    // Time that passes before Play does not count.
    clock += 0.3;
    EXPECT_EQ(player.GetCurrentTime(), 0.0);
    player.Play();
    clock += 0.25;
    EXPECT_NEAR(player.GetCurrentTime(), 0.25, 1e-9);
    player.Pause();
    // The paused second is dropped; playing again goes on from 0.25.
    clock += 1.0;
    EXPECT_NEAR(player.GetCurrentTime(), 0.25, 1e-9);
    player.Play();
    EXPECT_FALSE(player.TakeDidReachEnd());
    // 0.25 + 5 = 5.25 seconds is far beyond the ten-frame clip, so the time must stop at the
    // duration.
    clock += 5.0;
    EXPECT_NEAR(player.GetCurrentTime(), asset->GetDurationSeconds(), 1e-9);
    // Taking the flag clears it, so the second call finds nothing.
    EXPECT_TRUE(player.TakeDidReachEnd());
    EXPECT_FALSE(player.TakeDidReachEnd());
    // Seeking must also work back from the end; the clock has not moved since, so the time is
    // exactly the target.
    player.Seek(0.5);
    EXPECT_NEAR(player.GetCurrentTime(), 0.5, 1e-9);
}
} // namespace
