#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The Physics sample's ray script: in the Update of frame `frame` it casts
// Physics.Raycast straight down from (x, height, z) with infinite distance and
// logs "ray LABEL frame F fixed N origin X Y Z hit NAME point X Y Z normal X
// Y Z distance D" (six decimals), or "... hit none", for the sample check.
class RayProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(RayProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> label; // set in the scene
    int32_t frame;
    float x;
    float height;
    float z;

    void Ctor();
    void FixedUpdate();
    void Update();

private:
    int32_t m_FixedSteps;
};
