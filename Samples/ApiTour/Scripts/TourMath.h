#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>
#include <vector>

namespace Tour
{
// The tour's math script: in Start it logs one line per value of a selection
// of the value types' and Mathf's results ("math: <name> = <value>"), then
// the curve, gradient, layer mask, 32-bit colour and rect offset set in its
// scene, read back through the API.
class TourMath : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(TourMath, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::AnimationCurve> curve;
    calvex::Ref<OrvelEngine::Gradient> gradient;
    OrvelEngine::LayerMask layers;
    OrvelEngine::Color32 tint;
    calvex::Ref<OrvelEngine::RectOffset> padding;

    void Start();
    // The lines Start logs, in order.
    std::vector<std::string> Lines();
};
} // namespace Tour
