#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Light.h"

// The RealtimeGI sample's script: once atFrame frames have been updated it
// sets its GameObject's light to color, so the bounced light must follow a
// new light hash, and logs "light colour set after frame <atFrame>".
class LightColorAt : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LightColorAt, OrvelEngine::MonoBehaviour);

public:
    int32_t atFrame;
    OrvelEngine::Color color;

    void Ctor();
    void Update();

private:
    int32_t m_Frames;
};
