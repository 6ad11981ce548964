#pragma once

#include "Platform/Calvex/Calvex.h"

namespace TouchGame
{
// A countdown in real seconds since start-up, whatever the game's time scale: expired only once the
// time is past its end (at exactly the end it is not).
class RealTimeCountdown : public calvex::MObject
{
    CALVEX_CLASS(RealTimeCountdown, calvex::MObject);

public:
    float startTime;
    float duration;

    void Begin(float seconds);
    bool IsExpired() const;
};
} // namespace TouchGame
