#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class Equipment;

// On a click, equips a random template of the first database with a random quality and level.
// Without any database the click fails with the runtime's index error, as example code may.
class EquipRandomItem : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EquipRandomItem, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<Equipment> equipment;

    void OnClick();
};
} // namespace WidgetKit
