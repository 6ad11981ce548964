#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Examples/GameItem.h"

namespace WidgetKit
{
class UIWidget;

// A grid of up to maxItemCount items. At start it lays out copies of the slot template row by row
// (at most maxRows x maxColumns of them), ties each copy's storage slot to its index, and scales
// the background to cover them. A stored count beyond kMaxItemCount is logged as an error and held
// to it, so a damaged scene cannot make the storage grow without end.
class UIItemStorage : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIItemStorage, OrvelEngine::MonoBehaviour);

public:
    int32_t maxItemCount;
    int32_t maxRows;
    int32_t maxColumns;
    calvex::Ref<OrvelEngine::GameObject> template_;
    calvex::Ref<UIWidget> background;
    int32_t spacing;
    int32_t padding;
    calvex::Ref<calvex::List<calvex::Ref<GameItem>>> items;

    // A stored item count beyond this is an error of the scene: the storage holds this many at most.
    static constexpr int32_t kMaxItemCount = 4096;

    void Ctor();
    void Start();
    // maxItemCount within 0..kMaxItemCount.
    int32_t ItemCount() const;

    // The entries, padded with nulls up to maxItemCount.
    calvex::Ref<calvex::List<calvex::Ref<GameItem>>> GetItems();
    // Null for an index outside the entries.
    calvex::Ref<GameItem> GetItem(int32_t slot);
    // Stores the item and returns the previous entry; beyond maxItemCount the item comes back.
    calvex::Ref<GameItem> Replace(int32_t slot, const calvex::Ref<GameItem>& item);
};
} // namespace WidgetKit
