#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The scene benchmark's script: an int and a string set in the scene; each
// Update reads the int and writes it back one higher.
class Ticker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Ticker, OrvelEngine::MonoBehaviour);

public:
    int32_t count;
    calvex::Ref<calvex::String> label;

    void Update() { count = count + 1; }
};
