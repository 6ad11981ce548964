#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"

namespace WidgetKit
{
// Marks the transform under which carried drag-and-drop items travel. Only
// the last one enabled is remembered; disabling a root forgets it only when
// it is still the remembered one.
class UIDragDropRoot : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIDragDropRoot, OrvelEngine::MonoBehaviour);

public:
    static calvex::Ref<OrvelEngine::Transform> root;

    void OnEnable();
    void OnDisable();
};
} // namespace WidgetKit
