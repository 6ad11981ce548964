#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// Equips the object with items of the given full ids, each of a random quality and level, at start,
// and then removes itself. Unknown ids are warned about and skipped.
class EquipItems : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EquipItems, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<int32_t>> itemIDs;

    void Start();
};
} // namespace WidgetKit
