#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Examples/GameItem.h"

namespace WidgetKit
{
class ItemAttachmentPoint;

// A character's equipped items, one per body slot 1 to 8, shown at the attachment points among
// its children. Equipping an item into a slot that is not its own is refused: the caller keeps the
// item it gets back.
class Equipment : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Equipment, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<calvex::Ref<GameItem>>> items;
    OrvelEngine::ArrayOf<ItemAttachmentPoint> attachments;

    // Puts the item (or nothing) in the slot and returns what the caller keeps: the previous item,
    // or the item itself when refused.
    calvex::Ref<GameItem> Replace(BaseItem::Slot slot, const calvex::Ref<GameItem>& item);
    calvex::Ref<GameItem> Equip(const calvex::Ref<GameItem>& item);
    calvex::Ref<GameItem> Unequip(const calvex::Ref<GameItem>& item);
    calvex::Ref<GameItem> UnequipSlot(BaseItem::Slot slot);
    bool HasEquipped(const calvex::Ref<GameItem>& item);
    bool HasEquippedSlot(BaseItem::Slot slot);
    // Null for slot 0, before the first equip, or beyond the slots.
    calvex::Ref<GameItem> GetItem(BaseItem::Slot slot);
    calvex::Ref<calvex::Array<calvex::Ref<GameItem>>> GetEquippedItems() { return items; }

private:
    void ShowAttachments(BaseItem::Slot slot, const calvex::Ref<GameItem>& item);
};
} // namespace WidgetKit
