#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Counts its fixed steps and, at frames 1, 10, 30, 90, 180 and 240, logs
// one line with its game object's name, the step count, its position's x and
// y and its rotation's angle about z in degrees:
// "pose frame F NAME steps N x X y Y angle A" (%.9g, enough to tell floats apart).
class PoseLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PoseLogger, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void FixedUpdate();
    void Update();

private:
    int32_t m_Steps;
    int32_t m_Frames;
};
