/*
 * Moves items between slots and the hand, and keeps each slot's widgets in step with its item.
 * Clicks, drags and drops end in TakeOut or Drop, which swap through the virtual Replace, keep the
 * outcome in the shared draggedItem and then refresh the cursor. Neither touches the slot's own
 * widgets: Update polls GetObservedItem and calls Show when the item has changed, so shownItem can
 * lag behind a swap until the next Update.
 */
#include "Scripts/WidgetKit/Examples/UIItemSlot.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UITooltip.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"
#include "Scripts/WidgetKit/Examples/UICursor.h"

#include <string>

using calvex::Ref;

namespace WidgetKit
{
namespace
{
template <class T> bool Exists(const Ref<T>& object)
{
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get()));
}

std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}
} // namespace

void UIItemSlot::Reflect(calvex::ClassBuilder<UIItemSlot>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("icon", &UIItemSlot::icon, Public);
    r.Field("background", &UIItemSlot::background, Public);
    r.Field("label", &UIItemSlot::label, Public);
    r.Field("grabSound", &UIItemSlot::grabSound, Public);
    r.Field("placeSound", &UIItemSlot::placeSound, Public);
    r.Field("errorSound", &UIItemSlot::errorSound, Public);
    r.Field("mItem", &UIItemSlot::shownItem, runTime);
    r.Field("mText", &UIItemSlot::initialText, runTime);
    r.Method(".ctor", &UIItemSlot::Ctor);
    r.Method<&UIItemSlot::OnTooltip>(kTooltipMessage);
    r.Method<&UIItemSlot::OnClick>(kClickMessage);
    r.Method<&UIItemSlot::OnDrag>(kDragMessage);
    r.Method<&UIItemSlot::OnDrop>(kDropMessage);
    r.Method<&UIItemSlot::Update>("Update");
}

void UIItemSlot::Ctor()
{
    initialText = calvex::NewString(u"");
    OrvelEngine::MonoBehaviour::Ctor();
}

// Uses the item and its template without a null check, so a caller must test both first, as
// OnTooltip does.
Ref<calvex::String> UIItemSlot::DescribeItem(const Ref<GameItem>& item)
{
    Ref<BaseItem> base = item->GetBaseItem();
    std::string text = kTooltipOpen;
    text += Utf8(WidgetTools::EncodeColor(item->GetColor()));
    text += kTooltipAfterColor;
    text += Utf8(item->GetName());
    text += kTooltipAfterName;
    text += kTooltipLevel + std::to_string(item->itemLevel) + kItemSeparator +
            Utf8(BaseItem::GetSlotName(base->slot));
    Ref<calvex::List<Ref<ItemStat>>> stats = item->CalculateStats();
    for (int32_t i = 0; i < stats->Count(); ++i)
    {
        const Ref<ItemStat>& stat = stats->At(i);
        // A stat that adds up to zero gets no line at all.
        if (stat->amount == 0)
            continue;
        text += stat->amount < 0 ? kTooltipNegative : kTooltipPositive;
        text += std::to_string(stat->amount);
        if (stat->modifier == ItemStat::Modifier::Percent)
            text += kTooltipPercent;
        text += kItemSeparator + Utf8(ItemStat::GetName(stat->id)) + kTooltipStatClose;
    }
    if (!base->description.IsNull() && base->description->Length() > 0)
        text += kTooltipDescription + Utf8(base->description);
    return calvex::NewString(text);
}

void UIItemSlot::OnTooltip(bool show)
{
    // A request to hide is treated like an empty slot, so hiding, no item and an item without a
    // template all end in Hide.
    Ref<GameItem> item = show ? shownItem : Ref<GameItem>();
    if (!item.IsNull() && !item->GetBaseItem().IsNull())
        UITooltip::Show(DescribeItem(item));
    else
        UITooltip::Hide();
}

void UIItemSlot::OnClick()
{
    // The item in hand goes first: a click on a filled slot while carrying swaps the two instead
    // of taking the shown one out.
    if (!draggedItem.IsNull())
        Drop();
    else if (!shownItem.IsNull())
        TakeOut();
}

void UIItemSlot::OnDrag(OrvelEngine::Vector2)
{
    // With something already in hand a drag must not reach TakeOut, which would overwrite
    // draggedItem and lose the carried item.
    if (!draggedItem.IsNull() || shownItem.IsNull())
        return;
    if (!UICamera::currentTouch.IsNull())
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
    TakeOut();
}

void UIItemSlot::OnDrop(const Ref<OrvelEngine::GameObject>&)
{
    Drop();
}

void UIItemSlot::TakeOut()
{
    // Putting null in empties the slot and hands back what was there; a slot that refuses gives
    // null, and then no sound is played.
    draggedItem = Replace(Ref<GameItem>());
    if (!draggedItem.IsNull())
        WidgetTools::PlaySound(grabSound);
    UpdateCursor();
}

void UIItemSlot::Drop()
{
    // Replace's result is told apart by identity. Carrying a sword onto an axe returns the axe:
    // grabSound, and the axe is now in hand. Onto an empty slot it returns null: placeSound, and
    // the hand is empty. The sword itself coming back means it was refused: errorSound, and it
    // stays in hand.
    Ref<GameItem> carried = draggedItem;
    Ref<GameItem> result = Replace(carried);
    if (result.Get() == carried.Get())
        WidgetTools::PlaySound(errorSound);
    else if (!result.IsNull())
        WidgetTools::PlaySound(grabSound);
    else
        WidgetTools::PlaySound(placeSound);
    draggedItem = result;
    UpdateCursor();
}

void UIItemSlot::UpdateCursor()
{
    // An item without a template also clears the cursor, although it is still in hand.
    Ref<BaseItem> base = draggedItem.IsNull() ? Ref<BaseItem>() : draggedItem->GetBaseItem();
    if (!base.IsNull())
        UICursor::Set(base->iconAtlas, base->iconName);
    else
        UICursor::Clear();
}

void UIItemSlot::Update()
{
    Ref<GameItem> item = GetObservedItem();
    // Compares object identity, so a change inside the same item does not refresh the widgets.
    // Until the observed item first differs from shownItem, they keep what the scene gave them.
    if (item.Get() != shownItem.Get())
        Show(item);
}

void UIItemSlot::Show(const Ref<GameItem>& item)
{
    shownItem = item;
    Ref<BaseItem> base = item.IsNull() ? Ref<BaseItem>() : item->GetBaseItem();
    if (Exists(label))
    {
        // Must come before SetText, which overwrites the text that is to return when the slot
        // empties.
        if (initialText.IsNull() || initialText->Length() == 0)
            initialText = label->GetText();
        label->SetText(item.IsNull() ? initialText : item->GetName());
    }
    if (Exists(icon))
    {
        if (base.IsNull() || base->iconAtlas.IsNull())
            icon->set_enabled(false);
        else
        {
            // The new picture is set before the sprite is turned on.
            icon->SetAtlas(base->iconAtlas);
            icon->SetSpriteName(base->iconName);
            icon->set_enabled(true);
            icon->SnapToPixels();
        }
    }
    // White for an empty slot, so the colour of the item that left does not linger.
    if (Exists(background))
        background->SetColor(item.IsNull() ? OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f} : item->GetColor());
}
} // namespace WidgetKit
