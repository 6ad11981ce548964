#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
// Marks an object, and everything below it, as a place where carried items
// may be dropped. Dropped items are parented to reparentTarget, which is the
// container's own transform unless another one is set.
class UIDragDropContainer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragDropContainer, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Transform> reparentTarget;

    void Start();
};
} // namespace WidgetKit
