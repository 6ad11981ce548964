#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Moves its transform sideways: by the "Horizontal" axis, speed units a
// second, and by the first touch's movement, metersPerPixel units a pixel.
// Logs where it is when a touch ends and when the axis comes back to rest.
class Mover : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Mover, OrvelEngine::MonoBehaviour);

public:
    float speed;          // set in the scene
    float metersPerPixel; // set in the scene

    void Ctor();
    void Update();

private:
    bool m_AxisMoving;
};
