#pragma once

#include "ColourQuad.h"

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// Drives the drawing bundle frame by frame and logs what the checks compare: the colour sets of Red, the
// disabled Negative, the Fader's cross-fade, the graphics each canvas holds and the raycast answers. The
// graphics it drives are fields typed by the module's base class, which the manifest fills with the
// objects' own quads.
namespace UISample
{
class DrawingDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(DrawingDirector, OrvelEngine::MonoBehaviour);

public:
    void Ctor() { MonoBehaviour::Ctor(); }
    void Update();

    calvex::Ref<OrvelEngine::UI::Graphic> red;
    calvex::Ref<OrvelEngine::UI::Graphic> fader;
    calvex::Ref<OrvelEngine::UI::Graphic> negative;
    calvex::Ref<OrvelEngine::UI::Graphic> flat;
    calvex::Ref<OrvelEngine::UI::Graphic> flat2;
};
} // namespace UISample
