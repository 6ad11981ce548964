#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace Widgets
{
// Keeps the form scene's assets (its localization table, the panel's clip,
// the labels' font) loaded from the first scene on: the player's collection
// of unused assets at a scene change destroys assets the scene it loads does
// not reference, and the form, scenes later, could not load them again. Its
// object outlives the scenes.
class AssetKeeper : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AssetKeeper, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::Object>>> assets;

    void Awake();
};
} // namespace Widgets
