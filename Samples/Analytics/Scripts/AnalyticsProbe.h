#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

namespace AnalyticsProbe
{
// The analytics sample's script: at Start it calls the analytics client's
// facade the same way every run and logs each outcome as "analytics: NAME
// OUTCOME"; it then waits lingerSeconds on the wall clock (a headless run's
// engine clock is virtual, the uploads are not), so the uploads can go in any
// build, and quits.
class AnalyticsProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AnalyticsProbe, OrvelEngine::MonoBehaviour);

public:
    float lingerSeconds; // set in the scene

    void Ctor();
    void Start();
    void Update();

private:
    int64_t m_QuitTicks; // DateTime ticks, set at Start
};
} // namespace AnalyticsProbe
