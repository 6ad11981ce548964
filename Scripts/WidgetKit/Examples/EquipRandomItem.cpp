/*
 * Equips a random item from the first item database on each click; other databases are not drawn
 * from.
 */
#include "Scripts/WidgetKit/Examples/EquipRandomItem.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"

using calvex::Ref;

namespace WidgetKit
{
void EquipRandomItem::Reflect(calvex::ClassBuilder<EquipRandomItem>& r)
{
    r.Field("equipment", &EquipRandomItem::equipment, calvex::FA::Public);
    // Bound to the kit's click message name, through which a click reaches the method.
    r.Method<&EquipRandomItem::OnClick>(kClickMessage);
}

void EquipRandomItem::OnClick()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(equipment.Get())))
        return;
    // At() checks the index and raises the runtime's error on an empty database list.
    Ref<calvex::List<Ref<BaseItem>>> list = ItemDatabase::GetDatabases()->At(0)->items;
    if (list.IsNull() || list->Count() == 0)
        return;
    // Both ends are included, hence the - 1: five items give 0 to 4. The empty check above keeps
    // the upper end from being -1.
    const int32_t index = WidgetTools::RandomInclusive(0, list->Count() - 1);
    const Ref<BaseItem>& base = list->At(index);
    equipment->Equip(GameItem::MakeRandom(ItemDatabase::FindItemID(base), base));
}
} // namespace WidgetKit
