/*
 * Moves a face position towards a target with limited acceleration and a braking speed near the
 * goal. SetPoint only stores the target; Update does the moving, and GetX and GetY return the
 * result of the last Update. Velocity is kept between updates, so a new target bends the motion
 * instead of restarting it.
 */
#include "Scripts/CharacterModel/Character/DragTargetPoint.h"

#include "Scripts/CharacterModel/Runtime/ModelClock.h"

#include <cmath>

namespace Puppet
{
void DragTargetPoint::Reflect(calvex::ClassBuilder<DragTargetPoint>& r)
{
    using calvex::FA::Private;
    r.Field("targetX", &DragTargetPoint::targetX, Private);
    r.Field("targetY", &DragTargetPoint::targetY, Private);
    r.Field("faceX", &DragTargetPoint::faceX, Private);
    r.Field("faceY", &DragTargetPoint::faceY, Private);
    r.Field("faceVX", &DragTargetPoint::faceVX, Private);
    r.Field("faceVY", &DragTargetPoint::faceVY, Private);
    r.Field("lastTimeMillis", &DragTargetPoint::lastTimeMillis, Private);
    r.Method(".ctor", &DragTargetPoint::Ctor);
    r.Method("SetPoint", &DragTargetPoint::SetPoint);
    r.Method("GetX", &DragTargetPoint::GetX);
    r.Method("GetY", &DragTargetPoint::GetY);
    r.Method("Update", &DragTargetPoint::Update);
}

void DragTargetPoint::Ctor()
{
    lastTimeMillis = kNever;
}

void DragTargetPoint::SetPoint(float x, float y)
{
    targetX = x;
    targetY = y;
}

void DragTargetPoint::Update()
{
    const int64_t now = ModelClock::GetTimeMillis();
    if (lastTimeMillis == kNever)
    {
        lastTimeMillis = now;
        return;
    }
    // Elapsed time in frames of 1/30 s: 100 ms gives 3.
    const float weight = static_cast<float>(now - lastTimeMillis) * kFramesPerSecond / 1000.0f;
    lastTimeMillis = now;
    const float maxA = weight * kMaxSpeed / kFramesToMaxSpeed;

    const float dx = targetX - faceX;
    const float dy = targetY - faceY;
    // Already on the target: d would be 0 and the divisions below undefined. The time was stored
    // above, so a long rest does not build up into one big step.
    if (dx == 0.0f && dy == 0.0f)
        return;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The change needed to reach full speed straight towards the target, cut to length maxA below
    // with its direction kept.
    float ax = kMaxSpeed * dx / d - faceVX;
    float ay = kMaxSpeed * dy / d - faceVY;
    const float a = std::sqrt(ax * ax + ay * ay);
    if (a < -maxA || a > maxA)
    {
        ax *= maxA / a;
        ay *= maxA / a;
    }
    faceVX += ax;
    faceVY += ay;

    // The speed from which the acceleration limit still stops the face on the target.
    const float maxV = 0.5f * (std::sqrt(maxA * maxA + 16.0f * maxA * d - 8.0f * maxA * d) - maxA);
    const float speed = std::sqrt(faceVX * faceVX + faceVY * faceVY);
    // With a weight of 1, maxA is about 0.0395: at distance 1 the limit is about 0.26, above
    // kMaxSpeed, but at 0.1 it is about 0.07 and brakes the face.
    if (speed > maxV)
    {
        faceVX *= maxV / speed;
        faceVY *= maxV / speed;
    }
    faceX += faceVX;
    faceY += faceVY;
}
} // namespace Puppet
