#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
}

namespace TouchGame
{
// The scene's item variants, one object per item type, of which Select leaves exactly the chosen one
// active and remembers it as the settings' selected variant. It registers itself in the settings on
// Awake (showing the stored variant) and leaves them when destroyed. Empty and destroyed entries are
// skipped; an index without an object hides them all and keeps the stored variant.
class VariantSelector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(VariantSelector, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::GameObject>>> variants;
    calvex::Ref<OrvelEngine::GameObject> current;

    void Awake();
    void OnDestroy();
    // The object shown, or null.
    calvex::Ref<OrvelEngine::GameObject> Select(int32_t index);
    // Select, then the shown object gets kVariantShownMessage with 0.5 (no receiver needed); an index
    // without an object raises the null-reference error there.
    void SelectAndNotify(int32_t index);
    void HideAll();
};

// A row of the variant screen: the item's name and a fixed caption from the text table, its price and
// description, a lock mark and a selected mark.
class VariantRow : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(VariantRow, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::GameObject> lockMark;
    calvex::Ref<OrvelEngine::GameObject> selectedMark;
    calvex::Ref<calvex::String> nameKey;
    calvex::Ref<WidgetKit::UILabel> nameLabel;
    calvex::Ref<WidgetKit::UILabel> captionLabel;
    calvex::Ref<WidgetKit::UILabel> priceLabel;
    calvex::Ref<WidgetKit::UILabel> descriptionLabel;

    void Start();
    // Each text goes only to a label that exists.
    void SetTexts(const calvex::Ref<calvex::String>& price, const calvex::Ref<calvex::String>& description);
    void SetLockMark(bool shown);
    void SetSelectedMark(bool shown);
};
} // namespace TouchGame
