#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Sizes the object's widget around the widgets under targetRoot, measured in the object's
// parent's space and padded per side, then tells its own subtree to refresh its anchors. It runs
// at Start and again on every enable after that; a target that is the object itself, or that
// contains it, is logged as an error and changes nothing; without a target nothing happens.
class EnvelopContent : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EnvelopContent, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Transform> targetRoot;
    int32_t padLeft;
    int32_t padRight;
    int32_t padBottom;
    int32_t padTop;
    bool started;

    void Start();
    void OnEnable();
    void Execute();
};
} // namespace WidgetKit
