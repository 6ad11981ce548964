#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace Guide
{
// Turns the game object target off and on again every half second, from a
// coroutine that Start begins; logs the first frame after it began. Not its
// own game object: deactivating that would stop the coroutine.
class Blinker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Blinker, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GameObject> target; // a game object of the scene

    void Start();

private:
    calvex::Enumerator Blink();
};
} // namespace Guide
