#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// A signal sent up the hierarchy by name: the relay sends "OnSignal" with its
// code in Start, to its own game object and every ancestor; each receiver on
// the way logs that the signal reached it.
class SignalRelay : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SignalRelay, OrvelEngine::MonoBehaviour);

public:
    int32_t code; // set in the scene

    void Ctor();
    void Start();
};

class SignalReceiver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SignalReceiver, OrvelEngine::MonoBehaviour);

public:
    void OnSignal(int32_t code);
};
