#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>

namespace Tour
{
// A marker script the objects tour adds, looks up and sends messages to; it
// counts what it received.
class TourMarker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourMarker, OrvelEngine::MonoBehaviour);

public:
    void Hello() { ++greetings; }
    int32_t greetings;
};

// The tour's objects script: in Start it builds a hierarchy from code
// (create, add components, parent, place, tag, layer), looks components up
// in every form, sends messages down and up, destroys an object and logs
// the equality table; a coroutine logs after a WaitForSeconds and Update
// logs how often a repeating invoke ran by the third frame. Every line is
// "objects: <name> = <value>".
class TourObjects : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourObjects, OrvelEngine::MonoBehaviour);

public:
    void Start();
    void Update();
    void Count() { ++repeats; }
    calvex::Enumerator Waiting();

    int32_t frames;
    int32_t repeats;
};
} // namespace Tour
