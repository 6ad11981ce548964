#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

// Logs the style its scene stored, in Start: "style NAME: alignment A, border L R T B, normal
// background TEXTURE, text R G B A" (texture "none" without one), so a build's style fields can be
// compared with its manifest.
class GUIStyleLogger : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIStyleLogger, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GUIStyle> style;

    void Start();
};
