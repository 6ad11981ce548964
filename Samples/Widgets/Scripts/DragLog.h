#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace Widgets
{
// The drag scene's session (Samples/Widgets/input.txt): logs "drag: frame:
// what" lines with frames counted from its Awake
// (Samples/Widgets/expected-drag.txt). At each of probeFrames it logs, for
// each object named in containers, the children it holds with their local
// positions: where the carried items went, and how the grid laid them out.
// At lastFrame it loads nextScene.
class DragLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(DragLog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<calvex::Ref<calvex::String>>> containers;
    calvex::Ref<calvex::Array<int32_t>> probeFrames;
    int32_t lastFrame;
    calvex::Ref<calvex::String> nextScene;

    void Ctor();
    void Awake();
    void Update();

private:
    void Probe(int32_t frame);
};
} // namespace Widgets
