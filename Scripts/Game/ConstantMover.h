#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// Moves its object in world space at a constant velocity (units a second of game time), so a paused
// game (time scale 0) holds it still.
class ConstantMover : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ConstantMover, OrvelEngine::MonoBehaviour);

public:
    OrvelEngine::Vector3 velocity;

    void Ctor();
    void Start() {}
    void Update();
};
} // namespace TouchGame
