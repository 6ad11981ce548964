// A movie to textures: one new frame of a 640 x 360 clip per query of the
// video player's current frame (decode, BGRA conversion, upload through the
// video texture cache on Mesa's software OpenGL ES), against the media
// layer's decode and conversion alone on the same clip.
#include "Classes/Orvel/CVTextureCache.h"
#include "Classes/Orvel/VideoPlayer.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/MediaLinux/MovieAsset.h"
#include "Platform/MediaLinux/TestClipWriter.h"
#include "Platform/MediaLinux/VideoTrackReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// With kRate this makes a clip of 4 seconds.
constexpr int kFrames = 120;
constexpr int kRate = 30;

const std::string& ClipPath()
{
    // A function-local static: the first call writes the clip and both benchmarks then share it.
    // They call this before their timed loops, so encoding is not measured.
    static const std::string s_Path = []
    {
        const std::string path = "/tmp/orvel-video-benchmark-640x360.mkv";
        media::MediaError error;
        if (!media::WriteTestClip(path, {media::ClipCodec::kFFV1Matroska, 640, 360, kFrames, kRate}, error))
        {
            std::fprintf(stderr, "cannot write the clip: %s\n", error.failureReason.c_str());
            std::abort();
        }
        return path;
    }();
    return s_Path;
}

// Globals, because the lambdas handed to the video player capture nothing.
appkit::GLESContext* s_Context = nullptr;
double s_Clock = 0.0;

// An error ends the process, so a player that has failed is never timed.
struct NoDelegate : VideoPlayerDelegate
{
    void OnPlayerReady() override {}
    void OnPlayerDidFinishPlayingVideo() override {}
    void OnPlayerError(const media::MediaError*) override { std::abort(); }
};

// The player keeps a pointer to the delegate, which must therefore outlive it. Pending run-loop
// work is run between loading and starting, before playback is asked for.
std::unique_ptr<VideoPlayer> StartPlayer(NoDelegate& delegate)
{
    auto player = std::make_unique<VideoPlayer>();
    player->delegate = &delegate;
    player->LoadVideo("file://" + ClipPath());
    appkit::RunLoop::Main().RunPendingWork();
    if (!player->PlayToTexture())
        std::abort();
    return player;
}

void BM_CurFrameTexturePerNewFrame(benchmark::State& state)
{
    // Set before the context is created, as Mesa reads it when it picks its driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    appkit::GLESStatus status = appkit::GLESStatus::Ok;
    auto context = appkit::GLESContext::Create(2, nullptr, status);
    if (context == nullptr)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    context->MakeCurrent();
    s_Context = context.get();
    SetVideoTextureContextSource([] { return s_Context; });
    SetVideoPlayerClock([] { return s_Clock; });
    NoDelegate delegate;
    std::unique_ptr<VideoPlayer> player = StartPlayer(delegate);
    int frame = 0;
    for (auto _ : state)
    {
        // Halfway into the next frame's display time: exactly one new frame.
        s_Clock += 1.0 / kRate;
        benchmark::DoNotOptimize(player->CurFrameTexture());
        // Restarts after 118 of the 120 frames, so no query reaches the end of the clip, where no
        // new frame would come. The restart is not timed.
        if (++frame == kFrames - 2)
        {
            state.PauseTiming();
            player = StartPlayer(delegate);
            frame = 0;
            state.ResumeTiming();
        }
    }
    // The player goes first, while its context is still current and its clock and context source
    // are still set; the context itself is destroyed last, on return.
    player.reset();
    appkit::RunLoop::Main().Reset();
    SetVideoPlayerClock({});
    SetVideoTextureContextSource(nullptr);
    appkit::GLESContext::ClearCurrent();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurFrameTexturePerNewFrame)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndConvertPerFrame(benchmark::State& state)
{
    media::MediaError error;
    auto asset = media::MovieAsset::OpenFile(ClipPath(), error);
    auto reader = media::VideoTrackReader::Create(*asset, error);
    media::VideoFrame frame;
    for (auto _ : state)
    {
        // At the end of the clip a new reader is made off the clock, and its first frame is then
        // read on the clock, so each iteration still delivers one frame.
        if (!reader->CopyNextFrame(frame))
        {
            state.PauseTiming();
            reader = media::VideoTrackReader::Create(*asset, error);
            state.ResumeTiming();
            reader->CopyNextFrame(frame);
        }
        benchmark::DoNotOptimize(frame.pixels.bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeAndConvertPerFrame)->Unit(benchmark::kMicrosecond);
} // namespace
