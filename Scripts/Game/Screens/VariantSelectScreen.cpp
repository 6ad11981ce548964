/*
 * Keeps the selection list in step with the game settings and passes a new choice on. Enabling the
 * screen publishes it as Current and refreshes rows and locks; SelectVariant fades, moves the mark
 * and hands the index to the variant selector. That index ties the parts together: row, catalog
 * record, unlock entry and variant number share it.
 */
#include "Scripts/Game/Screens/VariantSelectScreen.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/VariantSelector.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

using calvex::Ref;

namespace TouchGame
{
namespace
{
constexpr float kVariantFadeSeconds = 3.0f;
} // namespace

void VariantSelectScreen::Reflect(calvex::ClassBuilder<VariantSelectScreen>& r)
{
    r.Field("rows", &VariantSelectScreen::rows, calvex::FA::Public);
    r.Field("titleLabel", &VariantSelectScreen::titleLabel, calvex::FA::Public);
    r.Method<&VariantSelectScreen::Start>("Start");
    r.Method<&VariantSelectScreen::OnEnable>("OnEnable");
    r.Method<&VariantSelectScreen::OnDisable>("OnDisable");
    r.Method<&VariantSelectScreen::RefreshRows>("RefreshRows");
    r.Method<&VariantSelectScreen::RefreshLocks>("RefreshLocks");
    r.Method<&VariantSelectScreen::SelectVariant>("SelectVariant");
}

void VariantSelectScreen::Start()
{
    titleLabel->SetText(TextTable::GetInstance()->GetText(calvex::String::FromUtf8(kVariantScreenTitleKey)));
}

void VariantSelectScreen::OnEnable()
{
    Current = Ref<VariantSelectScreen>(this);
    // The controller and its catalog must exist before the screen is enabled.
    RefreshRows(MainGameController::instance->itemCatalog);
    RefreshLocks();
}

void VariantSelectScreen::OnDisable()
{
    // Another screen may have been enabled in the meantime and taken Current; clearing it blindly
    // would drop that one.
    if (Current.Get() == this)
        Current = Ref<VariantSelectScreen>();
}

void VariantSelectScreen::RefreshRows(const Ref<ItemCatalog>& catalog)
{
    for (int32_t i = 0; i < rows->GetLength(); ++i)
    {
        const Ref<VariantRow> row = rows->At(i);
        row->SetSelectedMark(i == GameSettings::selectedVariant);
        // The catalog needs a record for each row, as the loop runs over the rows alone.
        const Ref<ItemRecord> record = catalog->records->At(i);
        row->SetTexts(record->priceText, record->description);
    }
}

void VariantSelectScreen::RefreshLocks()
{
    // Locks are only taken off here, never put back; an entry other than 1 leaves its row as it
    // is. Each unlocked entry needs a row of the same index.
    for (size_t i = 0; i < GameSettings::itemUnlocks.size(); ++i)
        if (GameSettings::itemUnlocks[i] == 1)
            rows->At(static_cast<int64_t>(i))->SetLockMark(false);
}

void VariantSelectScreen::SelectVariant(int32_t index)
{
    if (index == GameSettings::selectedVariant)
    {
        OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::String::FromUtf8(kSameVariantMessage).Get()));
        return;
    }
    // Through the controller's fade, which shows the overlay first: a tween on the hidden overlay draws
    // nothing.
    MainGameController::instance->Fade(kVariantFadeSeconds);
    for (int32_t i = 0; i < rows->GetLength(); ++i)
        rows->At(i)->SetSelectedMark(i == index);
    // Without a selector the marks still move, but the choice is not passed on.
    if (GameSettings::variantSelector)
        GameSettings::variantSelector->SelectAndNotify(index);
}
} // namespace TouchGame
