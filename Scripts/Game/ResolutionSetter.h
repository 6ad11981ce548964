#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// Asks the screen, when it starts, for the game's portrait design size of 750 × 1334 pixels, full screen;
// the refresh rate is left to the platform.
class ResolutionSetter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ResolutionSetter, OrvelEngine::MonoBehaviour);

public:
    static constexpr int32_t kWidth = 750;
    static constexpr int32_t kHeight = 1334;

    void Start();
};
} // namespace TouchGame
