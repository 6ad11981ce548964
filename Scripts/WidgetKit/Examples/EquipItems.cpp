/*
 * Turns a list of item ids into equipped items once, at start. Each id is looked up in the item
 * databases, made into a random item and passed to the object's Equipment.
 */
#include "Scripts/WidgetKit/Examples/EquipItems.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Examples/Equipment.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"
#include "Scripts/WidgetKit/Examples/ItemDatabase.h"

#include <string>

using calvex::Ref;

namespace WidgetKit
{
void EquipItems::Reflect(calvex::ClassBuilder<EquipItems>& r)
{
    r.Field("itemIDs", &EquipItems::itemIDs, calvex::FA::Public);
    r.Method<&EquipItems::Start>("Start");
}

void EquipItems::Start()
{
    if (!itemIDs.IsNull() && itemIDs->GetLength() > 0)
    {
        // Equipment is added only when there are ids to equip, so an empty list leaves the object
        // without one.
        Ref<Equipment> equipment = GetComponent<Equipment>();
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(equipment.Get())))
            equipment = get_gameObject()->AddComponent<Equipment>();
        for (int32_t i = 0; i < itemIDs->GetLength(); ++i)
        {
            const int32_t id = itemIDs->At(i);
            Ref<BaseItem> base = ItemDatabase::FindByID(id);
            // An unknown id does not stop the loop; an id listed twice is made and equipped twice,
            // in list order.
            if (base.IsNull())
                OrvelEngine::Debug::LogWarning(
                    calvex::NewString(std::string(kUnknownItemWarning) + std::to_string(id)));
            else
                equipment->Equip(GameItem::MakeRandom(id, base));
        }
    }
    // Destroys this component, not its object, and does so even when the list was empty or null.
    OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(this));
}
} // namespace WidgetKit
