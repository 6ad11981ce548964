#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Tour
{
// Walks the loading API of the tour's first scene once the scene's other
// scripts are done (frame kStartFrame): a prefab's transform through
// Resources.Load<T>, a text asset's text and bytes, and, in a coroutine, an
// asset bundle loaded asynchronously; then loads the tour's second scene by
// name, which ends the first scene's scripts.
class TourLoading : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourLoading, OrvelEngine::MonoBehaviour);

public:
    // The first scene's input and pointer lines run to frame 24.
    static constexpr int32_t kStartFrame = 40;

    calvex::Enumerator Start();
};

// The first script of the tour's second scene: logs the loaded scene and
// ends the tour.
class TourSecondScene : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourSecondScene, OrvelEngine::MonoBehaviour);

public:
    void Start();
};
} // namespace Tour
