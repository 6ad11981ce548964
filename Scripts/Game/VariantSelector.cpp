/*
 * Shows one of several variant objects and fills the rows that describe them. VariantSelector
 * keeps its state in GameSettings: Awake publishes the selector there and shows the stored
 * variant, and Select writes the index back once it has found an object for it. SelectAndNotify
 * adds a message to the object shown. VariantRow works apart from the selector: Start sets the
 * texts that come from the TextTable, and its setters take the rest from a caller.
 */
#include "Scripts/Game/VariantSelector.h"

#include "Platform/Calvex/Boxed.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

using calvex::Ref;
using OrvelEngine::GameObject;

namespace TouchGame
{
namespace
{
Ref<calvex::String> Text(const char* key)
{
    return TextTable::GetInstance()->GetText(calvex::String::FromUtf8(key));
}
} // namespace

void VariantSelector::Reflect(calvex::ClassBuilder<VariantSelector>& r)
{
    r.Field("variants", &VariantSelector::variants, calvex::FA::Public);
    r.Field("current", &VariantSelector::current, calvex::FA::Public);
    r.Method<&VariantSelector::Awake>("Awake");
    r.Method<&VariantSelector::OnDestroy>("OnDestroy");
    r.Method<&VariantSelector::Select>("Select");
    r.Method<&VariantSelector::SelectAndNotify>("SelectAndNotify");
    r.Method<&VariantSelector::HideAll>("HideAll");
}

void VariantSelector::Awake()
{
    GameSettings::variantSelector = Ref<VariantSelector>(this);
    current = Select(GameSettings::selectedVariant);
}

void VariantSelector::OnDestroy()
{
    // A selector whose place has been taken by another must leave the newer registration alone.
    if (GameSettings::variantSelector.Get() == this)
        GameSettings::variantSelector = Ref<VariantSelector>();
}

Ref<GameObject> VariantSelector::Select(int32_t index)
{
    Ref<GameObject> shown;
    // An array that was never set counts as empty, so the loop does not run and null comes back.
    const int32_t count = variants ? variants->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<GameObject> variant = variants->At(i);
        if (!variant)
            continue;
        // With three variants and index 1, entries 0 and 2 are switched off, entry 1 is switched
        // on and 1 is stored. Index 3 or -1 matches nothing, so the branch that stores the index
        // is not reached.
        if (i == index)
        {
            variant->SetActive(true);
            GameSettings::selectedVariant = index;
            shown = variant;
        }
        else
            variant->SetActive(false);
    }
    return shown;
}

void VariantSelector::SelectAndNotify(int32_t index)
{
    // The message argument is an object reference, so the float is boxed before it is sent.
    Select(index)->SendMessage(calvex::String::FromUtf8(kVariantShownMessage),
                               Ref<calvex::MObject>(calvex::Boxed<float>::New(0.5f).Get()),
                               OrvelEngine::SendMessageOptions::DontRequireReceiver);
}

void VariantSelector::HideAll()
{
    // The stored selection is left untouched, so a selector that wakes later shows that variant
    // again.
    for (int32_t i = 0; i < variants->GetLength(); ++i)
        variants->At(i)->SetActive(false);
}

void VariantRow::Reflect(calvex::ClassBuilder<VariantRow>& r)
{
    r.Field("lockMark", &VariantRow::lockMark, calvex::FA::Public);
    r.Field("selectedMark", &VariantRow::selectedMark, calvex::FA::Public);
    r.Field("nameKey", &VariantRow::nameKey, calvex::FA::Public);
    r.Field("nameLabel", &VariantRow::nameLabel, calvex::FA::Public);
    r.Field("captionLabel", &VariantRow::captionLabel, calvex::FA::Public);
    r.Field("priceLabel", &VariantRow::priceLabel, calvex::FA::Public);
    r.Field("descriptionLabel", &VariantRow::descriptionLabel, calvex::FA::Public);
    r.Method<&VariantRow::Start>("Start");
    r.Method<&VariantRow::SetTexts>("SetTexts");
    r.Method<&VariantRow::SetLockMark>("SetLockMark");
    r.Method<&VariantRow::SetSelectedMark>("SetSelectedMark");
}

void VariantRow::Start()
{
    // The name uses the row's own key, while the caption key is the same for each row.
    nameLabel->SetText(TextTable::GetInstance()->GetText(nameKey));
    captionLabel->SetText(Text(kVariantCaptionKey));
}

void VariantRow::SetTexts(const Ref<calvex::String>& price, const Ref<calvex::String>& description)
{
    // Price and description arrive as finished texts, not as table keys.
    if (priceLabel)
        priceLabel->SetText(price);
    if (descriptionLabel)
        descriptionLabel->SetText(description);
}

void VariantRow::SetLockMark(bool shown)
{
    // The lock and selected marks are switched separately, so setting one leaves the other as it
    // is.
    lockMark->SetActive(shown);
}

void VariantRow::SetSelectedMark(bool shown)
{
    selectedMark->SetActive(shown);
}
} // namespace TouchGame
