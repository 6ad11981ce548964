#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIButton;
class UILabel;
} // namespace WidgetKit

namespace TouchGame
{
// One entry of the item lock list: a label of a text-table key (set when it starts) and the overlay shown
// while its item is locked.
class ItemListEntry : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemListEntry, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> label;
    calvex::Ref<OrvelEngine::GameObject> lockOverlay;
    calvex::Ref<calvex::String> textKey;

    void Start();
    void ApplyText();
    void SetLockVisible(bool visible);
};

// The item lock list: entry and button i follow the unlock state of item i (an unlocked item's button is
// usable and its overlay hidden), refreshed when the list starts.
class ItemLockList : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ItemLockList, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<WidgetKit::UILabel> titleLabel;
    calvex::Ref<calvex::Array<calvex::Ref<WidgetKit::UIButton>>> buttons;
    calvex::Ref<calvex::Array<calvex::Ref<ItemListEntry>>> entries;

    void Start();
    void Refresh();
};
} // namespace TouchGame
