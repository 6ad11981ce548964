#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>
#include <vector>

// The tour's application script: in Start it logs the answers that are the
// same on every machine ("app: <name> = <value>"; the language is the one the
// locale settings give), then its preferences: on the first run of a data
// folder it writes them and logs "prefs: first run", on a later run it logs
// what the earlier run kept and counts the run.
class TourApp : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourApp, OrvelEngine::MonoBehaviour);

public:
    void Start();
    // The lines Start logs, in order; reading them writes the preferences.
    static std::vector<std::string> Lines();
};
