#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Guide
{
// Walks its game object on the "Horizontal" and "Vertical" axes of the
// manifest's [input], speed units a second; logs a click of the left mouse
// button and where it was.
class Walker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Walker, OrvelEngine::MonoBehaviour);

public:
    float speed; // set in the scene

    void Update();
};
} // namespace Guide
