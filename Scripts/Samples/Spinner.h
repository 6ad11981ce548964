#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// Turns its transform about the local up axis, speed degrees a second.
class Spinner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Spinner, OrvelEngine::MonoBehaviour);

public:
    float speed; // set in the scene

    void Ctor();
    void Update();
};
