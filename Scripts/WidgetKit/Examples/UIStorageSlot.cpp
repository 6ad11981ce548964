/*
 * Forwards the item slot's reads and swaps to one index of a UIItemStorage, whose list holds the
 * entry.
 */
#include "Scripts/WidgetKit/Examples/UIStorageSlot.h"

#include "Scripts/WidgetKit/Examples/UIItemStorage.h"

using calvex::Ref;

namespace WidgetKit
{
void UIStorageSlot::Reflect(calvex::ClassBuilder<UIStorageSlot>& r)
{
    r.Field("storage", &UIStorageSlot::storage, calvex::FA::Public);
    r.Field("slot", &UIStorageSlot::slot, calvex::FA::Public);
}

Ref<GameItem> UIStorageSlot::GetObservedItem()
{
    // Without a storage the slot reads as empty.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(storage.Get())))
        return {};
    return storage->GetItem(slot);
}

Ref<GameItem> UIStorageSlot::Replace(const Ref<GameItem>& item)
{
    // Handing the item back makes Drop treat it as refused, so it is not lost.
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(storage.Get())))
        return item;
    return storage->Replace(slot, item);
}
} // namespace WidgetKit
