#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace TouchGame
{
// Loads the game's main scene in place of the loaded ones, at once.
class SceneLoader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SceneLoader, OrvelEngine::MonoBehaviour);

public:
    void LoadScene();
};
} // namespace TouchGame
