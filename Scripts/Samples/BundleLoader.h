#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// At its frame, loads an asset bundle (a path under the data folder), takes
// one asset from it, instantiates it, logs "loaded <asset> from <bundle>: N
// objects" (the game objects of the clone) and unloads the bundle, keeping
// what was loaded from it: the clone stays and runs its scripts.
class BundleLoader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(BundleLoader, OrvelEngine::MonoBehaviour);

public:
    int32_t frame;                      // set in the scene
    calvex::Ref<calvex::String> bundle; // set in the scene
    calvex::Ref<calvex::String> asset;  // set in the scene

    void Ctor();
    void Update();
};
