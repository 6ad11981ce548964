#pragma once

#include "ColourQuad.h"

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// Drives the drawing bundle frame by frame and logs what the checks compare: the colour sets of Red, the
// disabled Negative, the Fader's cross-fade, the graphics each canvas holds and the raycast answers.
namespace UISample
{
class DrawingDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(DrawingDirector, OrvelEngine::MonoBehaviour);

public:
    void Ctor() { MonoBehaviour::Ctor(); }
    void Update();
};
} // namespace UISample
