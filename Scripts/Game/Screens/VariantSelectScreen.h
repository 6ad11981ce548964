#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
class ItemCatalog;
class VariantRow;

// The variant screen: one row per item (record i of the catalogue for row i), the row of the shown
// variant marked, the lock marks of unlocked items cleared. It is current while enabled, so that the
// pop-ups reach it. Selecting another variant fades the main screen in over 3 s and shows the variant.
class VariantSelectScreen : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(VariantSelectScreen, OrvelEngine::MonoBehaviour);

public:
    static inline calvex::Ref<VariantSelectScreen> Current;
    calvex::Ref<calvex::Array<calvex::Ref<VariantRow>>> rows;
    calvex::Ref<WidgetKit::UILabel> titleLabel;

    void Start();
    void OnEnable();
    void OnDisable();
    void RefreshRows(const calvex::Ref<ItemCatalog>& catalog);
    // Clears the lock mark of every unlocked item; nothing here shows one again.
    void RefreshLocks();
    // The selected variant again only logs.
    void SelectVariant(int32_t index);
};
} // namespace TouchGame
