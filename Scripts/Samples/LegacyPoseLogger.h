#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Logs, in LateUpdate of every frame (after the animations of that frame were
// sampled), the frame's number counted from 1, its game object's name, the
// frame's game time, the local position and whether the first child is active
// (-1 without a child): "legacy frame F NAME time T x X y Y z Z active A"
// (%.9g, enough to tell floats apart).
class LegacyPoseLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LegacyPoseLogger, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void LateUpdate();

private:
    int32_t m_Frames;
};

// Moves its game object (the camera) to (x, y, z) in Update of frame
// "frame", counted from 1: the Legacy sample's far cube comes into view there.
class LegacyCameraMover : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LegacyCameraMover, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void Update();

private:
    int32_t m_Frames;
    int32_t frame;
    float x;
    float y;
    float z;
};
