#pragma once

#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/Xform.h"

// The root motion of one evaluation step: how far and how fast the animated
// body moved, the motion transforms it came from, and the feet goals, body
// transform and weights of a humanoid evaluation. Clip playables fill it,
// mixers and layer mixers combine records with the operations below, the
// animator turns the final one into a movement of its game object.
//
// Each combining operation touches the parts two flags and a mask select:
// the velocity part (velocities and gravity weight) when rootMotion is set,
// or humanoid is and mask bit 0 (the root) is; the generic transforms
// (m_MotionX, m_MotionStartX, m_MotionStopX) when rootMotion is set; when
// humanoid is set, m_PrevRootX and m_BodyX under bit 0, the feet goals under
// the feet goal bits, and the tail (m_PivotWeightScale, m_FootValues).
// m_PrevMotionX belongs to the clip code and is never touched here.
namespace trovant
{

struct MotionOutput
{
    float m_DeltaTime = 0.0f; // seconds of clip time the step represents; 0: no motion
    math::float4 m_Velocity;
    math::float4 m_AngularVelocity; // rotation axis times angle in radians, per second
    math::xform m_PrevMotionX;
    math::xform m_MotionX;
    math::xform m_MotionStartX;
    math::xform m_MotionStopX;
    math::xform m_PrevRootX;
    math::xform m_LeftFootGoalX;
    math::xform m_RightFootGoalX;
    math::xform m_BodyX;
    float m_GravityWeight = 0.0f; // 0 to 1
    float m_PivotWeightScale = 0.0f;
    float m_FootValues[4] = {};
};

// No motion: delta time, velocities, gravity weight and pivot scale 0, the
// seven transforms after m_PrevMotionX the identity; m_PrevMotionX and the
// foot values keep their contents.
void MotionOutputReset(MotionOutput& out);
// The start of a weighted sum: velocities, gravity weight, pivot scale and
// foot values 0, the seven transforms t 0, q (0, 0, 0, 0), s 1; delta time
// and m_PrevMotionX keep their contents.
void MotionOutputClear(MotionOutput& out);
void MotionOutputCopy(MotionOutput& to, const MotionOutput& from, bool rootMotion, bool humanoid,
                      const HumanPoseMask& mask);
// sum += w in for the selected parts (rotations aligned to the sum, scales
// untouched); each foot value becomes the larger of the two.
void MotionOutputAccumulate(MotionOutput& sum, const MotionOutput& in, bool rootMotion, bool humanoid,
                            const HumanPoseMask& mask, float w);
// Completes a sum of total weight W: the missing weight becomes the identity
// rotation, rotations are normalised, gravity weight and pivot scale are
// divided by W when W > 0.
void MotionOutputFinishAccumulate(MotionOutput& sum, bool rootMotion, bool humanoid,
                                  const HumanPoseMask& mask, float W);
// Override layering of from over to with weight w; w >= 1 (or not a number)
// copies. Foot values take the larger of the two.
void MotionOutputBlend(MotionOutput& to, const MotionOutput& from, bool rootMotion, bool humanoid,
                       const HumanPoseMask& mask, float w);

// The step's movement from the velocities and the delta time; the rotation
// uses the runtime's polynomial sine and cosine.
math::float4 MotionOutputGetDeltaPosition(const MotionOutput& out);
math::float4 MotionOutputGetDeltaRotation(const MotionOutput& out);
math::xform MotionOutputGetDeltaX(const MotionOutput& out);
// The velocities that give the movement over the delta time (zero when it
// is 0). The rotation's angle comes from the polynomial arcsine, which does
// not tell q from -q: pass rotations with w >= 0.
void MotionOutputSetDeltaPosition(MotionOutput& out, const math::float4& t);
void MotionOutputSetDeltaRotation(MotionOutput& out, const math::float4& q);
void MotionOutputSetDeltaX(MotionOutput& out, const math::xform& x);

} // namespace trovant
