#pragma once

#include "Scripts/WidgetKit/Examples/UIItemSlot.h"

namespace WidgetKit
{
class Equipment;

// A slot showing the item equipped in one body slot; dropping an item of another slot is refused.
class UIEquipmentSlot : public UIItemSlot
{
    CALVEX_CLASS(UIEquipmentSlot, UIItemSlot);

public:
    calvex::Ref<Equipment> equipment;
    BaseItem::Slot slot;

    calvex::Ref<GameItem> GetObservedItem() override;
    calvex::Ref<GameItem> Replace(const calvex::Ref<GameItem>& item) override;
};
} // namespace WidgetKit
