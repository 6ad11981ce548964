#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <cstdint>

namespace Widgets
{
// Logs the layout the widget kit gives its scene at the second frame, once
// anchors, sizes and panels have settled, one "probe: " line per fact
// (Samples/Widgets/expected-*.txt), then loads the second scene; there it
// builds a UI from nothing, logs its parts at its second frame and quits.
class LayoutProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LayoutProbe, OrvelEngine::MonoBehaviour);

public:
    bool secondScene; // set in the scene: the one that builds a UI from nothing

    void Ctor();
    void Start();
    void Update();

private:
    void LogLayout();
    void LogCreatedUI();

    int32_t m_Frames; // updates so far
};
} // namespace Widgets
