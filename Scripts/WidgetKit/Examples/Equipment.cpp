/*
 * Keeps a character's equipped items and the models that show them in step. Equip and Unequip take
 * the slot from the item's template and, like UnequipSlot, hand over to Replace, which stores the
 * item and has ShowAttachments pass the template's model to the matching attachment points. Both
 * arrays are created on first use, so the queries read a null items array as nothing equipped.
 */
#include "Scripts/WidgetKit/Examples/Equipment.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"
#include "Scripts/WidgetKit/Examples/ItemAttachmentPoint.h"

#include <string>

using calvex::Ref;

namespace WidgetKit
{
void Equipment::Reflect(calvex::ClassBuilder<Equipment>& r)
{
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("mItems", &Equipment::items, runTime);
    r.Field("mAttachments", &Equipment::attachments, runTime);
    r.Method("Replace", &Equipment::Replace);
    r.Method("Equip", &Equipment::Equip);
    r.Method("Unequip", &Equipment::Unequip);
    r.Method("GetItem", &Equipment::GetItem);
}

Ref<GameItem> Equipment::Replace(BaseItem::Slot slot, const Ref<GameItem>& item)
{
    Ref<BaseItem> base = item.IsNull() ? Ref<BaseItem>() : item->GetBaseItem();
    // With no body slot the item goes back to the caller, after a warning that names it; the name
    // stays empty when the item has no template.
    if (slot == BaseItem::Slot::None)
    {
        if (!item.IsNull())
        {
            Ref<calvex::String> name = item->GetName();
            std::string text = kNoSlotWarningStart;
            text += name.IsNull() ? std::string() : name->ToUtf8();
            text += kNoSlotWarningEnd;
            OrvelEngine::Debug::LogWarning(calvex::NewString(text));
        }
        return item;
    }
    // A null item skips this test, which is how a slot is emptied. An item without a template fits
    // no slot and is refused.
    if (!item.IsNull() && (base.IsNull() || base->slot != slot))
        return item;
    // Slots count from 1 and the array from 0, so slot 3 is stored at index 2.
    const int64_t index = static_cast<int64_t>(slot) - 1;
    if (index < 0 || index >= BaseItem::kSlotCount)
        return item;
    if (items.IsNull())
        items = calvex::Array<Ref<GameItem>>::New(BaseItem::kSlotCount);
    // Read before the overwrite, as it is the return value: null for an empty slot, and the same
    // item when it was there already.
    Ref<GameItem> previous = items->At(index);
    items->At(index) = item;
    ShowAttachments(slot, item);
    return previous;
}

void Equipment::ShowAttachments(BaseItem::Slot slot, const Ref<GameItem>& item)
{
    // Searched for once; points added among the children later are not found while this array is
    // kept.
    if (attachments.IsNull())
        attachments = GetComponentsInChildren<ItemAttachmentPoint>();
    Ref<BaseItem> base = item.IsNull() ? Ref<BaseItem>() : item->GetBaseItem();
    for (int32_t i = 0; !attachments.IsNull() && i < attachments->GetLength(); ++i)
    {
        Ref<ItemAttachmentPoint> point = attachments->At(i);
        if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(point.Get())) || point->slot != slot)
            continue;
        // A null template passes a null prefab, which removes the model shown before.
        Ref<OrvelEngine::GameObject> shown =
            point->Attach(base.IsNull() ? Ref<OrvelEngine::GameObject>() : base->attachment);
        if (base.IsNull() || !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(shown.Get())))
            continue;
        // Attach may return the copy it already had, so the colour is set each time: two templates
        // that share a prefab still show their own colours.
        Ref<OrvelEngine::Renderer> renderer = shown->GetComponent<OrvelEngine::Renderer>();
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(renderer.Get())) &&
            !renderer->get_material().IsNull())
            renderer->get_material()->SetColor(calvex::NewString(kMainColorProperty), base->color);
    }
}

Ref<GameItem> Equipment::Equip(const Ref<GameItem>& item)
{
    if (item.IsNull())
        return item;
    Ref<BaseItem> base = item->GetBaseItem();
    if (base.IsNull())
    {
        OrvelEngine::Debug::LogWarning(
            calvex::NewString(std::string(kNoTemplateWarning) + std::to_string(item->baseItemID)));
        return item;
    }
    return Replace(base->slot, item);
}

Ref<GameItem> Equipment::Unequip(const Ref<GameItem>& item)
{
    if (item.IsNull())
        return item;
    Ref<BaseItem> base = item->GetBaseItem();
    return base.IsNull() ? item : Replace(base->slot, Ref<GameItem>());
}

Ref<GameItem> Equipment::UnequipSlot(BaseItem::Slot slot)
{
    return Replace(slot, Ref<GameItem>());
}

bool Equipment::HasEquipped(const Ref<GameItem>& item)
{
    if (item.IsNull())
        return false;
    // Compares object identity: another item of the same template does not count.
    for (int32_t i = 0; !items.IsNull() && i < items->GetLength(); ++i)
        if (items->At(i).Get() == item.Get())
            return true;
    return false;
}

bool Equipment::HasEquippedSlot(BaseItem::Slot slot)
{
    for (int32_t i = 0; !items.IsNull() && i < items->GetLength(); ++i)
    {
        const Ref<GameItem>& item = items->At(i);
        if (item.IsNull())
            continue;
        Ref<BaseItem> base = item->GetBaseItem();
        // Goes by the template's slot, not the index, so an item whose template is not found does
        // not count.
        if (!base.IsNull() && base->slot == slot)
            return true;
    }
    return false;
}

Ref<GameItem> Equipment::GetItem(BaseItem::Slot slot)
{
    const int64_t index = static_cast<int64_t>(slot) - 1;
    if (index < 0 || items.IsNull() || index >= items->GetLength())
        return {};
    return items->At(index);
}
} // namespace WidgetKit
