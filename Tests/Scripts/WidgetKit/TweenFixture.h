#pragma once

#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

// The kit's scene with the tweens' seams installed (another suite may have
// emptied them) and frames whose unscaled clock, the tweens' own, advances
// by the given seconds, and game time too (times the time manager's time scale).
class TweenFixture : public KitSceneFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Frame(double seconds);
    // A frame in which real time since start-up advances by the seconds and game time stands still, as
    // in a paused game.
    void StillFrame(double seconds);
};
