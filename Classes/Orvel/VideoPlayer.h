#pragma once

#include "Classes/Orvel/CMVideoSampling.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/MediaLinux/MediaTypes.h"
#include "Platform/MediaLinux/MoviePlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media
{
class MovieAsset;
class VideoTrackReader;
} // namespace media

// What a video player tells its user; all on the main thread. An error has
// the media layer's record, or none for errors that only have a text.
class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
    virtual void OnPlayerError(const media::MediaError* error) = 0;
};

// A view that shows a player; it only holds the player it shows.
class VideoPlayerView : public appkit::View
{
public:
    using appkit::View::View;
    media::MoviePlayer* player = nullptr;
};

// The shell's movie player. It loads a movie on the next run-loop turn,
// tells its delegate when it is ready, finished or failed, and plays it to a
// view, to textures or plainly. In texture mode a reader of its own decodes
// the video track of a local file and hands out the frame of the player's
// time. The player's clock is the application layer's refresh clock, which
// runs on while the engine is paused. Main thread only.
class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Whether the URL names a local file ("file://").
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayerDelegate* delegate = nullptr;

    // False only when the URL is empty; the rest comes to the delegate.
    bool LoadVideo(const std::string& url);
    bool PlayToView(VideoPlayerView& view);
    bool PlayToTexture();
    bool PlayVideoPlayer();
    // Texture mode, once per engine frame: the texture of the frame for the
    // player's time (0 before the first and after the last).
    uint64_t CurFrameTexture();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds: the fraction is dropped.
    void SeekTo(float seconds);
    void SeekToTimestamp(double seconds);
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    int32_t GetVideoWidth() const { return m_VideoWidth; }
    int32_t GetVideoHeight() const { return m_VideoHeight; }
    bool HasValidDuration() const { return m_DurationValid; }
    // 0 while the duration is not valid.
    float DurationSeconds() const;
    media::MoviePlayer* GetPlayer() const { return m_Player.get(); }
    void UnloadPlayer();

    // An audio route changed somewhere: paused players resume on their next frame query.
    static void AudioRouteChanged();

private:
    void PrepareAsset(std::shared_ptr<media::MovieAsset> asset, const media::MediaError& error);
    void ItemStatusReady();
    void PollEnd();
    bool PlayWithPrepare(const std::function<bool()>& prepare);
    bool PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void ReportError(const media::MediaError& error, const char* category);
    // The reader's errors reach the delegate once per movie: a damaged
    // movie is one fault, however many frames it spoils.
    void ReportReaderError(const media::MediaError& error);
    void ReportErrorWithString(const char* text, const char* category);

    std::string m_URL;
    std::shared_ptr<const media::MovieAsset> m_Item;
    std::unique_ptr<media::MoviePlayer> m_Player;
    std::unique_ptr<media::VideoTrackReader> m_Reader;
    std::shared_ptr<const media::PixelBuffer> m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    double m_Duration = 0.0;
    double m_CurTime = 0.0;
    double m_CurFrameTimestamp = 0.0;
    double m_LastFrameTimestamp = 0.0;
    int32_t m_VideoWidth = 0;
    int32_t m_VideoHeight = 0;
    bool m_DurationValid = false;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    bool m_Polling = false;
    bool m_ReaderErrorReported = false;
    // Work queued for later turns checks it is still alive.
    std::shared_ptr<VideoPlayer*> m_Alive;
};

// How a URL becomes an asset: local files only by default; tests put in
// their own.
using VideoAssetOpener = std::unique_ptr<media::MovieAsset> (*)(const std::string& url,
                                                                media::MediaError& error);
void SetVideoAssetOpener(VideoAssetOpener opener);
// The players' clock: the application layer's refresh clock by default.
void SetVideoPlayerClock(media::MoviePlayer::Clock clock);
