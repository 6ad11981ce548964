#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/Screens/ScreenElementBuilder.h"
#include "Scripts/Game/Screens/ViewManager.h"

namespace TouchGame
{
// Drives the screen framework: makes the asset loader, the view manager and the screen element builder
// in Awake and, every frame, sets the effect clock to the kit's unscaled time, runs one due scheduled call
// and updates the manager; in LateUpdate, after screen code named its elements in Update, it sweeps the
// builder. Nothing else advances the clock. Destroyed, it withdraws the three it made.
class ViewManagerHost : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ViewManagerHost, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<AssetLoader> loader;
    calvex::Ref<ViewManager> manager;
    calvex::Ref<ScreenElementBuilder> elements;

    void Awake();
    void Update();
    void LateUpdate();
    void OnDestroy();
};
} // namespace TouchGame
