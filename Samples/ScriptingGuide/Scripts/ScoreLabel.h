#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Guide
{
// Draws "Score: N" at the top left of the screen with the skin's label style.
class ScoreLabel : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ScoreLabel, OrvelEngine::MonoBehaviour);

public:
    int32_t score; // set in the scene

    void OnGUI();
};
} // namespace Guide
