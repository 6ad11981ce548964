#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// Where the character's face looks (faceX, faceY in view units, -1..1) as it
// follows the target point (SetPoint): once per Update it accelerates towards
// the target, at most 0.17777778 units per frame of 1/30 s with that speed
// reached in 0.15 s, and slows so that it stops on the target. The steps
// scale with the model clock's time since the last update. The first Update
// only records the time, whatever the clock reads.
namespace Puppet
{
class DragTargetPoint : public calvex::MObject
{
    CALVEX_CLASS(DragTargetPoint, calvex::MObject);

public:
    static constexpr int64_t kNever = -1;
    static constexpr float kFramesPerSecond = 30.0f;
    static constexpr float kMaxSpeed = 0.17777778f;
    static constexpr float kFramesToMaxSpeed = 4.5f;

    float targetX;
    float targetY;
    float faceX;
    float faceY;
    float faceVX;
    float faceVY;
    int64_t lastTimeMillis;

    void Ctor();

    void SetPoint(float x, float y);
    float GetX() const { return faceX; }
    float GetY() const { return faceY; }
    void Update();
};
} // namespace Puppet
