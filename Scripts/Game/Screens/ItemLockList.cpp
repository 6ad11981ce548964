/*
 * Shows which items are unlocked, from the static unlock states in GameSettings. Both components
 * fill their labels from the text table when they start; the list then walks the states and sets
 * each item's button and overlay to opposite sides. Nothing here watches the states, so a later
 * change shows only after another Refresh.
 */
#include "Scripts/Game/Screens/ItemLockList.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

using calvex::Ref;

namespace TouchGame
{
void ItemListEntry::Reflect(calvex::ClassBuilder<ItemListEntry>& r)
{
    r.Field("label", &ItemListEntry::label, calvex::FA::Public);
    r.Field("lockOverlay", &ItemListEntry::lockOverlay, calvex::FA::Public);
    r.Field("textKey", &ItemListEntry::textKey, calvex::FA::Public);
    r.Method<&ItemListEntry::Start>("Start");
    r.Method<&ItemListEntry::ApplyText>("ApplyText");
    r.Method<&ItemListEntry::SetLockVisible>("SetLockVisible");
}

void ItemListEntry::Start()
{
    ApplyText();
}

void ItemListEntry::ApplyText()
{
    label->SetText(TextTable::GetInstance()->GetText(textKey));
}

void ItemListEntry::SetLockVisible(bool visible)
{
    lockOverlay->SetActive(visible);
}

void ItemLockList::Reflect(calvex::ClassBuilder<ItemLockList>& r)
{
    r.Field("titleLabel", &ItemLockList::titleLabel, calvex::FA::Public);
    r.Field("buttons", &ItemLockList::buttons, calvex::FA::Public);
    r.Field("entries", &ItemLockList::entries, calvex::FA::Public);
    r.Method<&ItemLockList::Start>("Start");
    r.Method<&ItemLockList::Refresh>("Refresh");
}

void ItemLockList::Start()
{
    titleLabel->SetText(TextTable::GetInstance()->GetText(calvex::String::FromUtf8(kItemLockListTitleKey)));
    Refresh();
}

void ItemLockList::Refresh()
{
    // The number of states drives the loop, so both arrays need at least as many elements: 12
    // states use buttons and entries 0 to 11.
    for (size_t i = 0; i < GameSettings::itemUnlocks.size(); ++i)
    {
        const int64_t at = static_cast<int64_t>(i);
        // Only the exact value 1 unlocks; 0, 2 or any other value locks the item.
        if (GameSettings::itemUnlocks[i] == 1)
        {
            entries->At(at)->SetLockVisible(false);
            buttons->At(at)->SetUsable(true);
        }
        else
        {
            buttons->At(at)->SetUsable(false);
            entries->At(at)->SetLockVisible(true);
        }
    }
}
} // namespace TouchGame
