#include "Classes/Orvel/VideoPlayer.h"
#include "Platform/MediaLinux/MovieAsset.h"
#include "Tests/Classes/Orvel/VideoTextureFixture.h"
#include "Tests/Platform/MediaLinux/MediaClipFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Writes down what the player tells its delegate.
struct RecordingDelegate : VideoPlayerDelegate
{
    void OnPlayerReady() override { events.push_back("ready"); }
    void OnPlayerDidFinishPlayingVideo() override { events.push_back("finished"); }
    void OnPlayerError(const media::MediaError* error) override
    {
        events.push_back(error != nullptr ? "error: " + error->description : "error");
    }
    std::vector<std::string> events;
};

class VideoPlayerTest : public VideoTextureTest
{
protected:
    void SetUp() override
    {
        VideoTextureTest::SetUp();
        player.delegate = &events;
    }
    // The player's texture cache goes while its context still exists.
    void TearDown() override
    {
        player.UnloadPlayer();
        VideoTextureTest::TearDown();
    }
    // A 10-frame clip of 10 frames a second, loaded and ready.
    void LoadClip(media::ClipFormat clip = {media::ClipCodec::kFFV1Matroska, 16, 8, 10, 10},
                  const char* name = "clip.mkv")
    {
        url = "file://" + WriteClip(clip, name);
        ASSERT_TRUE(player.LoadVideo(url));
        EXPECT_FALSE(player.ReadyToPlay());
        Turns(1);
        ASSERT_TRUE(player.ReadyToPlay()) << testing::PrintToString(events.events);
    }

    RecordingDelegate events;
    VideoPlayer player;
    std::string url;
};

// Main road: frames come at the player's time, each newer than the last,
// with the pattern's pixels; the end reaches the delegate once.
TEST_F(VideoPlayerTest, AMoviePlaysToTextureFrameByFrameAtThePlayersClock)
{
    LoadClip();
    ASSERT_TRUE(player.PlayToTexture());
    // The reader stops at the first frame stamped after the player's time,
    // and that frame is handed out: at time t, frame floor(10 t) + 1.
    const double start = clock;
    EXPECT_EQ(player.CurFrameTexture(), 0u) << "no frame before the clock moves";
    const std::pair<double, int> steps[] = {{0.05, 1}, {0.15, 2}, {0.35, 4}, {0.36, 4}, {0.72, 8}};
    for (const auto& [time, frameIndex] : steps)
    {
        clock = start + time;
        const uint64_t texture = player.CurFrameTexture();
        ASSERT_NE(texture, 0u) << "at " << time;
        for (const auto& p : {std::pair{0, 0}, std::pair{15, 7}, std::pair{7, 3}})
        {
            uint8_t expected[4];
            media::ClipPatternPixel(p.first, p.second, frameIndex, expected);
            EXPECT_EQ(ReadTexel(static_cast<uint32_t>(texture), p.first, p.second),
                      std::vector<uint8_t>(expected, expected + 4))
                << "at " << time << " pixel " << p.first << "," << p.second;
        }
    }
    EXPECT_EQ(player.GetVideoWidth(), 16);
    EXPECT_EQ(player.GetVideoHeight(), 8);
    clock = start + 2.0;
    Turns(1);
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready", "finished"}));
    Turns(3);
    EXPECT_EQ(events.events.size(), 2u);
    // Past the last frame the reader runs out: no texture from then on.
    EXPECT_EQ(player.CurFrameTexture(), 0u);
    clock += 1.0;
    EXPECT_EQ(player.CurFrameTexture(), 0u);
}

// A driver without BGRA uploads: movie frames are converted to RGBA and
// still show the pattern's pixels, frame after frame (the texture is refilled).
TEST_F(VideoPlayerTest, WithoutTheBGRAExtensionMovieFramesShowTheSamePixels)
{
    SetVideoTextureExtensionQuery([](const char*) { return false; });
    LoadClip();
    ASSERT_TRUE(player.PlayToTexture());
    const double start = clock;
    for (const auto& [time, frameIndex] : {std::pair{0.05, 1}, std::pair{0.15, 2}, std::pair{0.55, 6}})
    {
        clock = start + time;
        const uint64_t texture = player.CurFrameTexture();
        ASSERT_NE(texture, 0u) << "at " << time;
        for (const auto& p : {std::pair{0, 0}, std::pair{15, 7}, std::pair{9, 2}})
        {
            uint8_t expected[4];
            media::ClipPatternPixel(p.first, p.second, frameIndex, expected);
            EXPECT_EQ(ReadTexel(static_cast<uint32_t>(texture), p.first, p.second),
                      std::vector<uint8_t>(expected, expected + 4))
                << "at " << time << " pixel " << p.first << "," << p.second;
        }
    }
}

class VideoPlayerCodecTest : public VideoPlayerTest, public testing::WithParamInterface<AdmittedClip>
{
};

// Every codec the media layer admits plays: ready, then frames into a
// texture of the clip's size that show the pattern, with no error.
TEST_P(VideoPlayerCodecTest, AnAdmittedCodecPlaysIntoATextureOfItsSize)
{
    const AdmittedClip& c = GetParam();
    LoadClip({c.codec, c.width, c.height, 10, 10}, c.file);
    EXPECT_EQ(player.GetVideoWidth(), c.width);
    EXPECT_EQ(player.GetVideoHeight(), c.height);
    ASSERT_TRUE(player.PlayToTexture());
    const double start = clock;
    for (const auto& [time, frameIndex] : {std::pair{0.05, 1}, std::pair{0.35, 4}})
    {
        clock = start + time;
        const uint64_t texture = player.CurFrameTexture();
        ASSERT_NE(texture, 0u) << "at " << time;
        EXPECT_EQ(player.GetVideoWidth(), c.width);
        EXPECT_EQ(player.GetVideoHeight(), c.height);
        for (const auto& p : {std::pair{0, 0}, std::pair{c.width - 1, c.height - 1}})
        {
            uint8_t expected[4];
            media::ClipPatternPixel(p.first, p.second, frameIndex, expected);
            const std::vector<uint8_t> got = ReadTexel(static_cast<uint32_t>(texture), p.first, p.second);
            for (size_t ch = 0; ch < 4; ++ch)
                EXPECT_LE(std::abs(got[ch] - expected[ch]), c.tolerance)
                    << "at " << time << " pixel " << p.first << "," << p.second << " channel " << ch;
        }
    }
    EXPECT_EQ(events.events, std::vector<std::string>{"ready"});
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoPlayerCodecTest, testing::ValuesIn(AdmittedClips()), &AdmittedClipName);

// A codec outside the layer's list is refused when the movie opens, naming
// the codec, rather than reported ready and failing once played.
TEST_F(VideoPlayerTest, ACodecTheLayerDoesNotPlayIsRefusedAtOpenByName)
{
    ConsoleCapture console;
    player.LoadVideo("file://" + WriteClip({media::ClipCodec::kMPEG2Matroska, 16, 8, 3, 10}, "mpeg2.mkv"));
    Turns(1);
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_FALSE(player.PlayToTexture());
    EXPECT_EQ(events.events, std::vector<std::string>{"error: Cannot open movie"});
    EXPECT_NE(console.Text().find("video codec mpeg2video is not supported"), std::string::npos)
        << console.Text();
}

struct DamageCase
{
    media::ClipCodec codec;
    const char* file;
    // Keeps the first part of the file, or flips bytes from the half on.
    bool cut;
    std::vector<std::string> events;
};

// A damaged movie is one fault: the delegate hears of it once, at open when
// the container is spoilt, else at the first damaged frame while the rest
// plays on to the end.
TEST_F(VideoPlayerTest, ADamagedMovieRaisesThePlayersErrorOnce)
{
    const DamageCase cases[] = {
        {media::ClipCodec::kVP8WebM, "vp8.webm", false, {"ready", "error: Cannot decode movie", "finished"}},
        {media::ClipCodec::kH264MP4, "h264.mp4", true, {"error: Cannot open movie"}},
        {media::ClipCodec::kMPEG4MP4, "mpeg4.mp4", false, {"error: Cannot open movie"}},
    };
    for (const DamageCase& c : cases)
    {
        const std::string path = WriteClip({c.codec, 18, 10, 10, 10}, c.file);
        std::vector<char> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (c.cut)
            bytes.resize(bytes.size() * 2 / 3);
        for (size_t i = bytes.size() / 2; !c.cut && i < bytes.size(); i += 5)
            bytes[i] ^= 0x5A;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
        VideoPlayer damaged;
        RecordingDelegate heard;
        damaged.delegate = &heard;
        ConsoleCapture console;
        damaged.LoadVideo("file://" + path);
        Turns(1);
        if (damaged.PlayToTexture())
            for (int step = 0; step < 30; ++step)
            {
                clock += 0.05;
                damaged.CurFrameTexture();
                Turns(1);
            }
        EXPECT_EQ(heard.events, c.events) << c.file;
        damaged.UnloadPlayer();
    }
}

struct PlayCase
{
    const char* name;
    bool (*play)(VideoPlayer&, VideoPlayerView&);
};

TEST_F(VideoPlayerTest, TheThreePlaysAnswerNoBeforeTheReadyEvent)
{
    const PlayCase cases[] = {
        {"view", [](VideoPlayer& p, VideoPlayerView& v) { return p.PlayToView(v); }},
        {"texture", [](VideoPlayer& p, VideoPlayerView&) { return p.PlayToTexture(); }},
        {"player", [](VideoPlayer& p, VideoPlayerView&) { return p.PlayVideoPlayer(); }},
    };
    url = "file://" + WriteClip({}, "clip.mkv");
    for (const PlayCase& c : cases)
    {
        VideoPlayer fresh;
        VideoPlayerView view;
        EXPECT_FALSE(c.play(fresh, view)) << c.name << " before loading";
        fresh.LoadVideo(url);
        EXPECT_FALSE(c.play(fresh, view)) << c.name << " while loading";
        Turns(1);
        EXPECT_TRUE(c.play(fresh, view)) << c.name << " when ready";
        EXPECT_TRUE(fresh.IsPlaying());
    }
}

std::unique_ptr<media::MovieAsset> OpenRemoteAsLocal(const std::string& url, media::MediaError& error)
{
    return media::MovieAsset::OpenFile(url.substr(std::string("https://host").size()), error);
}

TEST_F(VideoPlayerTest, ARemoteURLPlaysButNotToTexture)
{
    // The media layer opens local files only: the remote URL is served from one.
    SetVideoAssetOpener(&OpenRemoteAsLocal);
    player.LoadVideo("https://host" + WriteClip({}, "clip.mkv"));
    Turns(1);
    ASSERT_TRUE(player.ReadyToPlay());
    ConsoleCapture console;
    EXPECT_FALSE(player.PlayToTexture());
    EXPECT_EQ(console.Text(), "[prepareReader]Error: non-file url. no video to texture.\n");
    EXPECT_EQ(events.events.back(), "error");
    EXPECT_TRUE(player.PlayVideoPlayer());
}

TEST_F(VideoPlayerTest, TwoQueriesAtOneTimeAnswerTheSameTextureWithoutReading)
{
    LoadClip();
    ASSERT_TRUE(player.PlayToTexture());
    clock += 0.25;
    const uint64_t first = player.CurFrameTexture();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(player.CurFrameTexture(), first);
    // Had the second query read on, the texture would hold frame 4, not 3.
    uint8_t expected[4];
    media::ClipPatternPixel(0, 0, 3, expected);
    EXPECT_EQ(ReadTexel(static_cast<uint32_t>(first), 0, 0), std::vector<uint8_t>(expected, expected + 4));
}

TEST_F(VideoPlayerTest, SeekingGoesToWholeSecondsAndOnlyNewerFramesAreHandedOut)
{
    LoadClip({media::ClipCodec::kFFV1Matroska, 8, 8, 40, 10});
    ASSERT_TRUE(player.PlayToTexture());
    player.Pause();
    player.SeekTo(2.7f);
    EXPECT_DOUBLE_EQ(player.GetPlayer()->GetCurrentTime(), 2.0);
    player.Resume();
    clock += 0.15;
    // Frames before 2 s are read past; the one handed out is newer than the seek.
    const uint64_t texture = player.CurFrameTexture();
    ASSERT_NE(texture, 0u);
    uint8_t expected[4];
    media::ClipPatternPixel(0, 0, 22, expected);
    EXPECT_EQ(ReadTexel(static_cast<uint32_t>(texture), 0, 0), std::vector<uint8_t>(expected, expected + 4));
}

TEST_F(VideoPlayerTest, TheDurationIsZeroUntilValidAndTheVolumeWaitsForReadiness)
{
    EXPECT_EQ(player.DurationSeconds(), 0.0f);
    EXPECT_FALSE(player.SetAudioVolume(0.5f));
    LoadClip();
    EXPECT_NEAR(player.DurationSeconds(), 1.0f, 0.11f);
    EXPECT_TRUE(player.SetAudioVolume(0.5f));
    player.UnloadPlayer();
    EXPECT_EQ(player.DurationSeconds(), 0.0f);
    EXPECT_FALSE(player.ReadyToPlay());
}

TEST_F(VideoPlayerTest, ASecondURLBecomesTheCurrentItem)
{
    LoadClip();
    const media::MovieAsset* first = player.GetPlayer()->GetCurrentItem();
    player.LoadVideo("file://" + WriteClip({media::ClipCodec::kMJPEGMP4, 32, 16, 3, 10}, "second.mp4"));
    Turns(1);
    ASSERT_NE(player.GetPlayer()->GetCurrentItem(), nullptr);
    EXPECT_NE(player.GetPlayer()->GetCurrentItem(), first);
    EXPECT_EQ(player.GetVideoWidth(), 32);
    EXPECT_EQ(events.events, (std::vector<std::string>{"ready", "ready"}));
}

TEST_F(VideoPlayerTest, AFileTheMediaLayerCannotOpenFailsPreparingTheAsset)
{
    const std::string path = testing::TempDir() + "orvel-not-a-movie.mkv";
    std::ofstream(path) << "not a movie at all";
    ConsoleCapture console;
    player.LoadVideo("file://" + path);
    Turns(1);
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_EQ(events.events, (std::vector<std::string>{"error: Cannot open movie"}));
    EXPECT_EQ(console.Text().rfind("[prepareAsset]Error: Cannot open movie\n", 0), 0u);
}

TEST_F(VideoPlayerTest, APlayerGoneBeforeItsLoadTurnIsLeftAlone)
{
    auto early = std::make_unique<VideoPlayer>();
    early->delegate = &events;
    early->LoadVideo("file://" + WriteClip({}, "clip.mkv"));
    early.reset();
    Turns(2);
    EXPECT_TRUE(events.events.empty());
}
} // namespace
