/*
 * Connects the generic item slot to an Equipment: reads and swaps go straight to it, keyed by the
 * slot field.
 */
#include "Scripts/WidgetKit/Examples/UIEquipmentSlot.h"

#include "Scripts/WidgetKit/Examples/Equipment.h"

using calvex::Ref;

namespace WidgetKit
{
void UIEquipmentSlot::Reflect(calvex::ClassBuilder<UIEquipmentSlot>& r)
{
    r.Field("equipment", &UIEquipmentSlot::equipment, calvex::FA::Public);
    r.Field("slot", &UIEquipmentSlot::slot, calvex::FA::Public);
}

Ref<GameItem> UIEquipmentSlot::GetObservedItem()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(equipment.Get())))
        return {};
    return equipment->GetItem(slot);
}

Ref<GameItem> UIEquipmentSlot::Replace(const Ref<GameItem>& item)
{
    // With no equipment the same item comes back, which Drop takes as a refusal, so it stays in
    // hand.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(equipment.Get())))
        return item;
    return equipment->Replace(slot, item);
}
} // namespace WidgetKit
