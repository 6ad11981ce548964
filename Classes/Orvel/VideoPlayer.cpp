/*
 * Loads a movie, plays it on a shared clock and, in texture mode, decodes frames to match the
 * player's time. LoadVideo queues the opening for the next run-loop turn; PrepareAsset then sets
 * up the player and tells the delegate, and until that has happened the play calls return false.
 * PlayToTexture adds a reader, from which CurFrameTexture pulls frames once per engine frame.
 * PollEnd queues itself again each turn to notice the end of the movie. Queued work holds only a
 * weak reference to m_Alive, so it does nothing once the player is destroyed.
 */
#include "Classes/Orvel/VideoPlayer.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/Backend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/MediaLinux/MovieAsset.h"
#include "Platform/MediaLinux/VideoTrackReader.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <chrono>
#include <cmath>

namespace
{
constexpr const char kFileScheme[] = "file://";
bool s_AudioRouteChanged = false;

std::unique_ptr<media::MovieAsset> OpenLocalAsset(const std::string& url, media::MediaError& error)
{
    if (!VideoPlayer::CanPlayToTexture(url))
    {
        error = {"Cannot open movie", "only local files are supported: " + url};
        return nullptr;
    }
    return media::MovieAsset::OpenFile(url.substr(sizeof(kFileScheme) - 1), error);
}

double RefreshClock()
{
    if (const appkit::Backend* backend = appkit::Application::Shared().GetBackend())
        return backend->GetRefreshTime();
    // Without a backend, time runs from the first call of this function, so it starts near 0.
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

VideoAssetOpener s_Opener = &OpenLocalAsset;
// A static inside a function is built on first use, so the clock is ready even if another file's
// static initialiser asks for it. It is returned by reference so that SetVideoPlayerClock can
// replace it.
media::MoviePlayer::Clock& PlayerClock()
{
    static media::MoviePlayer::Clock s_Clock = &RefreshClock;
    return s_Clock;
}
} // namespace

void SetVideoAssetOpener(VideoAssetOpener opener)
{
    // Passing null brings back the default opener; SetVideoPlayerClock treats an empty clock the
    // same way.
    s_Opener = opener != nullptr ? opener : &OpenLocalAsset;
}

void SetVideoPlayerClock(media::MoviePlayer::Clock clock)
{
    PlayerClock() = clock ? std::move(clock) : media::MoviePlayer::Clock(&RefreshClock);
}

// m_Alive holds the address of this object and is its only lasting owner, so queued weak
// references expire with it. This relies on the player not being copied or moved.
VideoPlayer::VideoPlayer() : m_Alive(std::make_shared<VideoPlayer*>(this))
{
}

VideoPlayer::~VideoPlayer()
{
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.rfind(kFileScheme, 0) == 0;
}

void VideoPlayer::AudioRouteChanged()
{
    s_AudioRouteChanged = true;
}

bool VideoPlayer::LoadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    m_URL = url;
    // The asset loads off the caller's turn, as a platform player loads it.
    std::weak_ptr<VideoPlayer*> alive = m_Alive;
    appkit::RunLoop::Main().PerformOnNextTurn(
        [alive, url]
        {
            media::MediaError error;
            std::shared_ptr<media::MovieAsset> asset = s_Opener(url, error);
            if (auto self = alive.lock())
                (*self)->PrepareAsset(std::move(asset), error);
        });
    // True means only that the load is queued. A file that cannot be opened is reported later
    // through OnPlayerError.
    return true;
}

void VideoPlayer::PrepareAsset(std::shared_ptr<media::MovieAsset> asset, const media::MediaError& error)
{
    // A failed load returns before anything is changed, so a movie loaded earlier stays in place.
    if (asset == nullptr)
    {
        ReportError(error, "prepareAsset");
        return;
    }
    m_Item = std::move(asset);
    m_ReaderErrorReported = false;
    // One MoviePlayer serves successive movies; a new one is made only at first or after
    // UnloadPlayer.
    if (m_Player == nullptr)
        m_Player = std::make_unique<media::MoviePlayer>(PlayerClock());
    m_Player->ReplaceCurrentItem(m_Item);
    // Must be set before ItemStatusReady, which announces the player only when this flag is up.
    m_ItemReady = true;
    ItemStatusReady();
    // Loading a second movie must not start a second chain of PollEnd calls, or the end would be
    // checked twice a turn.
    if (!m_Polling)
    {
        m_Polling = true;
        PollEnd();
    }
}

void VideoPlayer::ItemStatusReady()
{
    if (const media::TrackInfo* track = m_Item->GetFirstVideoTrack())
    {
        m_VideoWidth = track->width;
        m_VideoHeight = track->height;
    }
    m_DurationValid = m_Item->HasValidDuration();
    m_Duration = m_Item->GetDurationSeconds();
    m_AssetReady = true;
    if (m_ItemReady)
    {
        // Set before the delegate is told, so that it can start playback from within
        // OnPlayerReady.
        m_PlayerReady = true;
        if (delegate != nullptr)
            delegate->OnPlayerReady();
    }
}

void VideoPlayer::PollEnd()
{
    // After UnloadPlayer the chain stops here, and clearing the flag lets the next PrepareAsset
    // start a new one.
    if (m_Player == nullptr)
    {
        m_Polling = false;
        return;
    }
    // The next turn is queued before the delegate is called, and no member is touched afterwards,
    // because the delegate may unload or destroy this player in its callback.
    std::weak_ptr<VideoPlayer*> alive = m_Alive;
    appkit::RunLoop::Main().PerformOnNextTurn(
        [alive]
        {
            if (auto self = alive.lock())
                (*self)->PollEnd();
        });
    if (m_Player->TakeDidReachEnd() && delegate != nullptr)
        delegate->OnPlayerDidFinishPlayingVideo();
}

// The common gate of the three play modes: prepare runs only on a ready player, and if it returns
// false playback does not start. An empty function means there is nothing to prepare.
bool VideoPlayer::PlayWithPrepare(const std::function<bool()>& prepare)
{
    if (!m_PlayerReady || (prepare && !prepare()))
        return false;
    m_CurFrameTimestamp = 0.0;
    m_LastFrameTimestamp = 0.0;
    m_Player->Play();
    return true;
}

bool VideoPlayer::PlayToView(VideoPlayerView& view)
{
    return PlayWithPrepare(
        [this, &view]
        {
            // The view borrows the player; the pointer is valid only until CleanupPlayer destroys
            // it.
            view.player = m_Player.get();
            return true;
        });
}

bool VideoPlayer::PlayToTexture()
{
    return PlayWithPrepare([this] { return PrepareReader(); });
}

bool VideoPlayer::PlayVideoPlayer()
{
    return PlayWithPrepare(nullptr);
}

bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    // An earlier reader is cancelled first, so replaying to texture starts with a fresh one.
    CleanupAssetReader();
    if (!CanPlayToTexture(m_URL))
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    media::MediaError error;
    m_Reader = media::VideoTrackReader::Create(*m_Item, error);
    if (m_Reader == nullptr)
    {
        // Without a video track there is nothing to decode: no report.
        if (m_Item->GetFirstVideoTrack() != nullptr)
            ReportReaderError(error);
        return false;
    }
    CleanupCVTextureCache();
    VideoSamplingInit(m_VideoSampling);
    return true;
}

uint64_t VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    const uint64_t lastTexture = VideoSamplingLastTexture(m_VideoSampling);
    const double now = m_Player != nullptr ? m_Player->GetCurrentTime() : 0.0;
    if (s_AudioRouteChanged && m_Player != nullptr && m_Player->GetRate() == 0.0f)
        m_Player->SetRate(1.0f);
    // The same time as in the last query, as with a paused player, needs no decoding, so the last
    // texture is still right.
    if (now == m_CurTime || m_Reader->GetStatus() != media::VideoTrackReader::Status::kReading)
        return lastTexture;
    m_CurTime = now;
    // Decodes until a frame lies past the player's time, dropping those it overtakes. With frames
    // every 0.04 s, the last at 0.04 and the time at 0.05, it reads the frame at 0.08 and stops. A
    // query at 0.06 then reads nothing and returns the last texture.
    while (m_Reader->GetStatus() == media::VideoTrackReader::Status::kReading &&
           m_CurFrameTimestamp <= m_CurTime)
    {
        auto frame = std::make_shared<media::VideoFrame>();
        m_SampleBuffer.reset();
        const bool copied = m_Reader->CopyNextFrame(*frame);
        media::MediaError damage;
        // Checked whether or not a frame came, since the reader can skip damaged data and still
        // deliver a later frame.
        if (m_Reader->TakeSkippedDamage(damage))
            ReportReaderError(damage);
        // The end of the track and a failure both drop the textures and give 0, but only a failure
        // is reported.
        if (!copied)
        {
            if (m_Reader->GetStatus() == media::VideoTrackReader::Status::kFailed)
                ReportReaderError(m_Reader->GetError());
            CleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = frame->timestamp;
        // This shared pointer points at the pixels but owns the whole frame, so the frame lives as
        // long as anyone holds its pixels.
        m_SampleBuffer = std::shared_ptr<const media::PixelBuffer>(frame, &frame->pixels);
    }
    if (m_LastFrameTimestamp >= m_CurFrameTimestamp)
        return lastTexture;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    uint64_t width = 0;
    uint64_t height = 0;
    const uint64_t texture = VideoSamplingSampleBuffer(m_VideoSampling, m_SampleBuffer, &width, &height);
    // The size of the decoded frame replaces the one ItemStatusReady took from the track.
    m_VideoWidth = static_cast<int32_t>(width);
    m_VideoHeight = static_cast<int32_t>(height);
    return texture;
}

bool VideoPlayer::IsPlaying() const
{
    // m_PlayerReady implies that m_Player exists: it is set only after PrepareAsset made the
    // player, and UnloadPlayer clears both.
    return m_PlayerReady && m_Player->GetRate() != 0.0f;
}

void VideoPlayer::Pause()
{
    if (IsPlaying())
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && !IsPlaying())
        m_Player->Play();
}

void VideoPlayer::Rewind()
{
    SeekToTimestamp(0.0);
}

void VideoPlayer::SeekTo(float seconds)
{
    // Seeking to 7.9 goes to 7.
    SeekToTimestamp(std::trunc(static_cast<double>(seconds)));
}

void VideoPlayer::SeekToTimestamp(double seconds)
{
    if (m_Player != nullptr)
        m_Player->Seek(seconds);
    // Both timestamps move to the target. After a jump ahead to 10, CurFrameTexture reads and
    // drops frames until one lies past the player's time.
    m_CurFrameTimestamp = seconds;
    m_LastFrameTimestamp = seconds;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    // Audio tracks are listed but not played here: the volume is only kept.
    m_Player->volume = volume;
    return true;
}

float VideoPlayer::DurationSeconds() const
{
    return m_DurationValid ? static_cast<float>(m_Duration) : 0.0f;
}

void VideoPlayer::CleanupCVTextureCache()
{
    m_SampleBuffer.reset();
    VideoSamplingRelease(m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->Cancel();
    m_Reader.reset();
}

void VideoPlayer::CleanupPlayer()
{
    if (m_Player != nullptr)
        m_Player->Pause();
    m_Player.reset();
    m_Item.reset();
}

// The reader was created from the item, so it goes before CleanupPlayer lets the item go. Calling
// this with nothing loaded only resets the fields.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoWidth = 0;
    m_VideoHeight = 0;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = 0.0;
    m_DurationValid = false;
    // m_Polling is left alone: the PollEnd already queued clears it, or carries on if a new movie
    // is ready by then.
    m_PlayerReady = m_AssetReady = m_ItemReady = m_ReaderErrorReported = false;
}

void VideoPlayer::ReportError(const media::MediaError& error, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, error.description.c_str());
    if (!error.failureReason.empty())
        ConsolePrintf("%s\n", error.failureReason.c_str());
    // The pointer refers to the caller's record, so a delegate must copy what it wants to keep
    // after the call.
    if (delegate != nullptr)
        delegate->OnPlayerError(&error);
}

void VideoPlayer::ReportReaderError(const media::MediaError& error)
{
    if (m_ReaderErrorReported)
        return;
    // Cleared by PrepareAsset and UnloadPlayer only, so playing the same movie again does not
    // repeat the report.
    m_ReaderErrorReported = true;
    ReportError(error, "prepareReader");
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    ConsolePrintf("[%s]Error: %s\n", category, text);
    if (delegate != nullptr)
        delegate->OnPlayerError(nullptr);
}
