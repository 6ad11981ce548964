#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace AnalyticsProbe
{
// The analytics sample's script: at Start it calls the analytics client's
// facade the same way every run and logs each outcome as "analytics: NAME
// OUTCOME"; it then waits lingerFrames frames, so the uploads can go, and
// quits.
class AnalyticsProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnalyticsProbe, OrvelEngine::MonoBehaviour);

public:
    int32_t lingerFrames; // set in the scene

    void Ctor();
    void Start();
    void Update();

private:
    int32_t m_Frames;
};
} // namespace AnalyticsProbe
