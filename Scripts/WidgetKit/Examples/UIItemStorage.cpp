/*
 * Keeps the items in a list indexed by slot and builds the grid of slots that view it. Start gives
 * each slot copy a reference to this object and an index; after that the slots call GetItem and
 * Replace, and nothing here tells them of a change. The list is padded on demand: Replace fills it
 * out before writing, while GetItem only reads and treats an index past the end as empty.
 */
#include "Scripts/WidgetKit/Examples/UIItemStorage.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"
#include "Scripts/WidgetKit/Examples/UIStorageSlot.h"

#include <algorithm>
#include <string>

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UIItemStorage::Reflect(calvex::ClassBuilder<UIItemStorage>& r)
{
    using calvex::FA::Public;
    r.Field("maxItemCount", &UIItemStorage::maxItemCount, Public);
    r.Field("maxRows", &UIItemStorage::maxRows, Public);
    r.Field("maxColumns", &UIItemStorage::maxColumns, Public);
    r.Field("template", &UIItemStorage::template_, Public);
    r.Field("background", &UIItemStorage::background, Public);
    r.Field("spacing", &UIItemStorage::spacing, Public);
    r.Field("padding", &UIItemStorage::padding, Public);
    r.Field("mItems", &UIItemStorage::items, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &UIItemStorage::Ctor);
    r.Method<&UIItemStorage::Start>("Start");
    r.Method("GetItem", &UIItemStorage::GetItem);
    r.Method("Replace", &UIItemStorage::Replace);
}

void UIItemStorage::Ctor()
{
    maxItemCount = 8;
    maxRows = 4;
    maxColumns = 4;
    spacing = 128;
    padding = 10;
    items = calvex::List<Ref<GameItem>>::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

int32_t UIItemStorage::ItemCount() const
{
    // A count of -3 gives 0 and one of 5000 gives 4096. Padding, Replace and the layout use this
    // value, not the raw field.
    return std::clamp(maxItemCount, 0, kMaxItemCount);
}

Ref<calvex::List<Ref<GameItem>>> UIItemStorage::GetItems()
{
    // The list only grows. If maxItemCount is lowered later, the entries beyond it stay and
    // GetItem still returns them, but Replace refuses their indices.
    while (items->Count() < ItemCount())
        items->Add(Ref<GameItem>());
    return items;
}

Ref<GameItem> UIItemStorage::GetItem(int32_t slot)
{
    return slot >= 0 && slot < items->Count() ? items->At(slot) : Ref<GameItem>();
}

Ref<GameItem> UIItemStorage::Replace(int32_t slot, const Ref<GameItem>& item)
{
    // Returning the item itself is how a slot's Drop recognises a refusal.
    if (slot < 0 || slot >= ItemCount())
        return item;
    // Pads the list first, so that the index checked above has an entry to read and overwrite.
    GetItems();
    Ref<GameItem> previous = items->At(slot);
    items->At(slot) = item;
    return previous;
}

void UIItemStorage::Start()
{
    // Only reports; the limit itself comes from ItemCount.
    if (maxItemCount > kMaxItemCount)
        OrvelEngine::Debug::LogError(
            calvex::NewString(std::string(kStorageTooLargeError) + std::to_string(maxItemCount)),
            Ref<OrvelEngine::Object>(this));
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(template_.Get())))
        return;
    const auto pad = static_cast<float>(padding);
    const auto step = static_cast<float>(spacing);
    float maxX = 0.0f;
    float minY = 0.0f;
    int32_t count = 0;
    const int32_t total = ItemCount();
    // Both loops stop at the total, so the last row may be partly filled: a total of 6 with 4
    // columns gives rows of 4 and 2.
    for (int32_t y = 0; y < maxRows && count < total; ++y)
        for (int32_t x = 0; x < maxColumns && count < total; ++x, ++count)
        {
            Ref<OrvelEngine::GameObject> copy = WidgetTools::CreateChild(get_gameObject(), template_);
            // Places each copy at the centre of its cell, with rows going down along negative y.
            // With padding 10 and spacing 128 the first is at (74, -74) and the next in the row at
            // (202, -74).
            copy->get_transform()->set_localPosition(Vector3{pad + (static_cast<float>(x) + 0.5f) * step,
                                                             -pad - (static_cast<float>(y) + 0.5f) * step,
                                                             0.0f});
            Ref<UIStorageSlot> slot = copy->GetComponent<UIStorageSlot>();
            // A copy without a UIStorageSlot still takes up a cell and an index.
            if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(slot.Get())))
            {
                slot->storage = Ref<UIItemStorage>(this);
                slot->slot = count;
            }
            // Tracks the far edge of the grid with padding on both sides. Four columns and two
            // rows at the default sizes give 532 and -276, so the background is scaled to 532 by
            // 276.
            maxX = std::max(maxX, 2.0f * pad + static_cast<float>(x + 1) * step);
            minY = std::min(minY, -2.0f * pad - static_cast<float>(y + 1) * step);
        }
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(background.Get())))
        background->get_transform()->set_localScale(Vector3{maxX, -minY, 0.0f});
}
} // namespace WidgetKit
