#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The Probes sample's script: once atFrame frames have been updated it loads
// the scene named sceneName in place of the loaded ones (so the two scenes'
// light probes never mix) and logs "loaded <scene> after frame <atFrame>".
class SceneSwitcher : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SceneSwitcher, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> sceneName; // set in the scene
    int32_t atFrame;

    void Ctor();
    void Update();

private:
    int32_t m_Frames;
};
