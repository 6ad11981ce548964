/*
 * Computes playback time on demand as an anchor time plus the clock time since that anchor,
 * multiplied by the rate.
 */
#include "Platform/MediaLinux/MoviePlayer.h"

#include "Platform/MediaLinux/MovieAsset.h"

#include <algorithm>

namespace media
{
void MoviePlayer::ReplaceCurrentItem(std::shared_ptr<const MovieAsset> item)
{
    m_Item = std::move(item);
    m_Rate = 0.0f;
    Seek(0.0);
}

double MoviePlayer::Clamp(double seconds) const
{
    seconds = std::max(seconds, 0.0);
    if (m_Item != nullptr && m_Item->HasValidDuration())
        seconds = std::min(seconds, m_Item->GetDurationSeconds());
    return seconds;
}

double MoviePlayer::GetCurrentTime() const
{
    return Clamp(m_Anchor + (m_Clock() - m_AnchorClock) * m_Rate);
}

void MoviePlayer::SetRate(float rate)
{
    // The current time must be taken before the anchor clock and rate change. From anchor 2 at
    // rate 2, three clock seconds later the new anchor is 8.
    m_Anchor = GetCurrentTime();
    m_AnchorClock = m_Clock();
    m_Rate = rate;
}

void MoviePlayer::Seek(double seconds)
{
    m_Anchor = Clamp(seconds);
    m_AnchorClock = m_Clock();
    m_EndReported = false;
}

bool MoviePlayer::TakeDidReachEnd()
{
    if (m_EndReported || m_Rate == 0.0f || m_Item == nullptr || !m_Item->HasValidDuration() ||
        GetCurrentTime() < m_Item->GetDurationSeconds())
        return false;
    m_EndReported = true;
    return true;
}
} // namespace media
