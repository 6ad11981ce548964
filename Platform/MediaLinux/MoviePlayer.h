#pragma once

#include <functional>
#include <memory>

namespace media
{
class MovieAsset;

// Plays an asset against a clock: its time runs with the clock at its rate
// from where it was started or sought, and stops at the asset's duration.
// Nothing is decoded here; readers follow its time. Audio is not played.
class MoviePlayer
{
public:
    // Seconds of a clock that only moves forwards.
    using Clock = std::function<double()>;

    explicit MoviePlayer(Clock clock) : m_Clock(std::move(clock)) {}

    // The new item starts paused at time zero.
    void ReplaceCurrentItem(std::shared_ptr<const MovieAsset> item);
    const MovieAsset* GetCurrentItem() const { return m_Item.get(); }

    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    float GetRate() const { return m_Rate; }
    void SetRate(float rate);
    // Clamped to the item's duration (when it has a valid one).
    double GetCurrentTime() const;
    void Seek(double seconds);
    // True once per play-through, when the time has reached the end.
    bool TakeDidReachEnd();
    float volume = 1.0f;

private:
    double Clamp(double seconds) const;

    Clock m_Clock;
    std::shared_ptr<const MovieAsset> m_Item;
    double m_Anchor = 0.0;
    double m_AnchorClock = 0.0;
    float m_Rate = 0.0f;
    bool m_EndReported = false;
};
} // namespace media
