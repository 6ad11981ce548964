#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Moves its object sideways while the "Horizontal" keys are held (left and
// right, or a and d), speed units a second, and puts it back where it started
// when a finger touches the screen. Logs where it is when the keys are let go
// and when a touch begins.
class CubeMover : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CubeMover, OrvelEngine::MonoBehaviour);

public:
    float speed; // set in the scene

    void Ctor();
    void Start();
    void Update();

private:
    float m_StartX; // where Start found it
    bool m_Moving;
};
