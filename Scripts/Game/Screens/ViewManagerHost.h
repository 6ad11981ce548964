#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/Screens/ViewManager.h"

namespace TouchGame
{
// Drives the screen framework: makes the asset loader and the view manager in Awake and, every frame,
// sets the effect clock to the kit's unscaled time, runs one due scheduled call and updates the manager.
// Nothing else advances the clock. Destroyed, it withdraws the two it made.
class ViewManagerHost : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ViewManagerHost, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<AssetLoader> loader;
    calvex::Ref<ViewManager> manager;

    void Awake();
    void Update();
    void OnDestroy();
};
} // namespace TouchGame
