#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Examples/ItemStat.h"

namespace WidgetKit
{
class UIAtlas;

// An item template of a database: its identifier within the database, names, the body slot it
// goes in, the level range of items made from it, its stats at multiplier 1, and what shows it
// (an attached model and its tint, an icon).
class BaseItem : public calvex::MObject
{
    CALVEX_CLASS(BaseItem, calvex::MObject);

public:
    // 0 is no slot; 1 to 8 are the equipment's slots.
    enum class Slot : int32_t
    {
        None = 0,
        Weapon = 1,
        Shield = 2,
        Body = 3,
        Shoulders = 4,
        Bracers = 5,
        Boots = 6,
        Trinket = 7,
        Necklace = 8,
    };
    static constexpr int32_t kSlotCount = 8;

    int32_t id16;
    calvex::Ref<calvex::String> name;
    calvex::Ref<calvex::String> description;
    Slot slot;
    int32_t minItemLevel;
    int32_t maxItemLevel;
    calvex::Ref<calvex::List<calvex::Ref<ItemStat>>> stats;
    calvex::Ref<OrvelEngine::GameObject> attachment;
    OrvelEngine::Color color;
    calvex::Ref<UIAtlas> iconAtlas;
    calvex::Ref<calvex::String> iconName;

    void Ctor();
    static calvex::Ref<calvex::String> GetSlotName(Slot slot);
};
} // namespace WidgetKit
