#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

// Drives the layout bundle frame by frame and logs what the check compares: the rects of each group's
// children from the group's top left at frames 3, 6 and 9, the group totals, the fitted sizes, the
// element over the Prio group, and the scale and rect of the scaled canvas. At frame 5 it widens B, at
// frame 8 it disables B's element.
namespace UISample
{
class LayoutDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LayoutDirector, OrvelEngine::MonoBehaviour);

public:
    void Ctor() { MonoBehaviour::Ctor(); }
    void Update();
};
} // namespace UISample
