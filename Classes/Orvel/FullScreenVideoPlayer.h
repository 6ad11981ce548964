#pragma once

#include "Classes/Orvel/VideoPlayer.h"
#include "Classes/OrvelView.h"
#include "Platform/AppKitLinux/View.h"
#include "Platform/AppKitLinux/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Full-screen movies over the game while the engine is paused. A playback
// pauses the engine when made, starts its movie on the next run-loop turn
// and, when finished (the movie's end, an error, a tap when cancellable, or
// StopFullScreenVideo), takes its views away and resumes the engine. At
// most one playback of each kind is current: its creator owns it and sets
// it current; it clears that when it finishes. Main thread only.

struct VideoColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// A clear view over the movie that ends it when a touch ends on it. Put
// in the game view, it follows each of that view's layouts.
class CancelOnTouchView : public appkit::View, public OrvelViewLayoutListener
{
public:
    explicit CancelOnTouchView(std::function<void()> onTouch);
    void TouchesEnded(const appkit::TouchSet& touches, const appkit::TouchEvent& event) override;
    // Itself and the movie view inside take the root view's bounds again.
    void OnOrvelUpdateViewLayout() override;

private:
    std::function<void()> m_OnTouch;
};

// The media player's playback. The media player here refuses every URL,
// so the playback finishes as soon as it tries to start.
class MPVideoPlayback
{
public:
    MPVideoPlayback(const std::string& url, VideoColor bgColor, int64_t controlMode, int64_t scalingMode,
                    bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    static MPVideoPlayback*& Current();
    void Finish();

private:
    void ActuallyStartTheMovie(const std::string& url);

    VideoColor m_BgColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    std::shared_ptr<MPVideoPlayback*> m_Alive;
};

// The controller that shows a player full screen.
class PlayerViewController : public appkit::ViewController
{
public:
    bool showsPlaybackControls = true;
    media::MoviePlayer* player = nullptr;
    VideoColor backgroundColor;
};

// The player-view-controller playback, driven by a VideoPlayer.
class AVKitVideoPlayback : public VideoPlayerDelegate
{
public:
    AVKitVideoPlayback(const std::string& url, VideoColor bgColor, bool showControls,
                       std::string videoGravity, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    AVKitVideoPlayback(const AVKitVideoPlayback&) = delete;
    AVKitVideoPlayback& operator=(const AVKitVideoPlayback&) = delete;

    static AVKitVideoPlayback*& Current();
    static void InitClass();
    static bool IsSupported();
    void Finish();

    void OnPlayerReady() override;
    void OnPlayerDidFinishPlayingVideo() override;
    void OnPlayerError(const media::MediaError* error) override;

    PlayerViewController* GetViewController() const { return m_VideoViewController.get(); }
    CancelOnTouchView* GetCancelView() const { return m_CancelOnTouchView; }
    VideoPlayer* GetVideoPlayer() const { return m_VideoPlayer.get(); }

private:
    void ActuallyStartTheMovie(const std::string& url);

    std::unique_ptr<PlayerViewController> m_VideoViewController;
    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    CancelOnTouchView* m_CancelOnTouchView = nullptr;
    VideoColor m_BgColor;
    std::string m_VideoGravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    std::shared_ptr<AVKitVideoPlayback*> m_Alive;
};

// Finishes the current playbacks of both kinds; nothing without one.
void StopFullScreenVideo();
