#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The Physics sample's script, on each falling box: counts the fixed steps and
// at every frame up to 10 and at frames 30, 60, 240, 300 and 480 logs
// "probe LABEL frame F fixed N position X Y Z rotation X Y Z W" (six decimals)
// of its root transform, for the sample check to compare with Bullet alone.
class PhysicsProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PhysicsProbe, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> label; // set in the scene

    void Ctor();
    void FixedUpdate();
    void Update();

private:
    int32_t m_FixedSteps;
};
