#pragma once

#include <cstdint>
#include <functional>

namespace appkit
{
class RunLoop;

// Fires its action on every frame-interval-th screen refresh while it is in a
// run loop and not paused. A link removes itself from its run loop when it is
// invalidated or destroyed.
class DisplayLink
{
public:
    explicit DisplayLink(std::function<void()> action) : m_Action(std::move(action)) {}
    ~DisplayLink() { Invalidate(); }
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Values below 1 count as 1.
    void SetFrameInterval(int32_t interval) { m_Interval = interval < 1 ? 1 : interval; }
    int32_t GetFrameInterval() const { return m_Interval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }

    void AddToRunLoop(RunLoop& loop);
    void Invalidate();
    // The time of the refresh that fired the action last.
    double GetTimestamp() const { return m_Timestamp; }

private:
    friend class RunLoop;
    bool IsDue(uint64_t refresh) const { return !m_Paused && refresh % uint64_t(m_Interval) == 0; }
    void Fire(double timestamp);

    std::function<void()> m_Action;
    RunLoop* m_Loop = nullptr;
    int32_t m_Interval = 1;
    bool m_Paused = false;
    double m_Timestamp = 0.0;
};
} // namespace appkit
