/*
 * Runs a drop-down list from trigger events to change callbacks: clicks and keys lead to Show,
 * Select or Close, and the chosen text ends up in mSelectedItem. Show builds the list in a fixed
 * order: AddLabels lays out the rows and leaves the widest text and the lowest y, SizeLabels turns
 * these into final sizes, and animation and placement then rely on both. mChild marks the list as
 * open, and Close drops it together with the other handles to the built widgets. Two coroutines
 * run beside this, one closing the list when the selection moves away and one steering the
 * highlight's tween. items and itemData are parallel lists matched by index.
 */
#include "Scripts/WidgetKit/Controls/UIPopupList.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/PopupTexts.h"
#include "Scripts/WidgetKit/Controls/UIKeyNavigation.h"
#include "Scripts/WidgetKit/Controls/UIPlaySound.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIEventListener.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace WidgetKit
{
namespace
{
// How long opening, closing and each highlight move take.
constexpr float kAnimationSeconds = 0.15f;
constexpr float kHighlightSeconds = 0.1f;
constexpr int32_t kEscape = 27;
constexpr int32_t kUpArrow = 273;
constexpr int32_t kDownArrow = 274;
// The event camera's touch id of the right mouse button.
constexpr int32_t kRightButtonTouch = -2;

Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

// Null counts as empty, and it is tested first because Length is read through the reference.
bool IsEmpty(const Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// Accepts a null tween, so the result of a Begin call can be passed on unchecked.
template <class T> void SetEaseOut(const Ref<T>& tween)
{
    if (!tween.IsNull())
        tween->easing = TweenEasing::EaseOut;
}

// The object as a T, or null when it is none.
template <class T> Ref<T> As(const Ref<calvex::MObject>& object)
{
    // The class is checked before the static_cast, so an object of another class gives null
    // instead of a wrongly typed reference.
    calvex::MObject* raw = object.Get();
    return raw != nullptr && calvex::IsInstanceOf(raw, calvex::ClassOf<T>()) ? Ref<T>(static_cast<T*>(raw))
                                                                             : Ref<T>();
}

// Copies the engine's array into a vector for range-for loops. A null array gives an empty vector,
// as the loop condition tests it before reading Length.
template <class T> std::vector<Ref<T>> Elements(const OrvelEngine::ArrayOf<T>& array)
{
    std::vector<Ref<T>> all;
    for (uint32_t i = 0; !array.IsNull() && i < array->Length(); ++i)
        all.push_back((*array)[i]);
    return all;
}

// The first match wins, so duplicate texts all resolve to the lowest index; -1 means the text is
// absent.
int32_t IndexOf(calvex::List<Ref<calvex::String>>& list, const Ref<calvex::String>& text)
{
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.At(i) == text)
            return i;
    return -1;
}
} // namespace

Ref<UIPopupList> UIPopupList::current;

void UIPopupList::Reflect(calvex::ClassBuilder<UIPopupList>& r)
{
    using calvex::FA::Private;
    using calvex::FA::Public;
    r.StaticField("current", &UIPopupList::current, Public);
    r.Field("atlas", &UIPopupList::atlas, Public);
    r.Field("bitmapFont", &UIPopupList::bitmapFont, Public);
    r.Field("trueTypeFont", &UIPopupList::trueTypeFont, Public);
    r.Field("fontSize", &UIPopupList::fontSize, Public);
    r.Field("fontStyle", &UIPopupList::fontStyle, Public);
    r.Field("backgroundSprite", &UIPopupList::backgroundSprite, Public);
    r.Field("highlightSprite", &UIPopupList::highlightSprite, Public);
    r.Field("position", &UIPopupList::position, Public);
    r.Field("alignment", &UIPopupList::alignment, Public);
    r.Field("items", &UIPopupList::items, Public);
    r.Field("itemData", &UIPopupList::itemData, Public);
    r.Field("padding", &UIPopupList::padding, Public);
    r.Field("textColor", &UIPopupList::textColor, Public);
    r.Field("backgroundColor", &UIPopupList::backgroundColor, Public);
    r.Field("highlightColor", &UIPopupList::highlightColor, Public);
    r.Field("isAnimated", &UIPopupList::isAnimated, Public);
    r.Field("isLocalized", &UIPopupList::isLocalized, Public);
    r.Field("openOn", &UIPopupList::openOn, Public);
    r.Field("onChange", &UIPopupList::onChange, Public);
    r.Field("mSelectedItem", &UIPopupList::mSelectedItem, Private);
    r.Field("mPanel", &UIPopupList::mPanel, Private);
    r.Field("mChild", &UIPopupList::mChild, Private);
    r.Field("mBackground", &UIPopupList::mBackground, Private);
    r.Field("mHighlight", &UIPopupList::mHighlight, Private);
    r.Field("mHighlightedLabel", &UIPopupList::mHighlightedLabel, Private);
    r.Field("mLabelList", &UIPopupList::mLabelList, Private);
    r.Field("mBgBorder", &UIPopupList::mBgBorder, Private);
    r.Field("mSelection", &UIPopupList::mSelection, Private);
    // From here to textLabel, most entries are settings that start-up converts: OnEnable moves
    // font and textScale into the fields above and may clear eventReceiver and functionName, and
    // Start turns textLabel into an onChange callback.
    r.Field("eventReceiver", &UIPopupList::eventReceiver, Private);
    r.Field("functionName", &UIPopupList::functionName, Private);
    r.Field("textScale", &UIPopupList::textScale, Private);
    r.Field("font", &UIPopupList::font, Private);
    r.Field("textLabel", &UIPopupList::textLabel, Private);
    r.Field("mLegacyEvent", &UIPopupList::mLegacyEvent, Private);
    r.Field("mUseDynamicFont", &UIPopupList::mUseDynamicFont, Private);
    r.Field("mTweening", &UIPopupList::mTweening, Private);
    r.Property("value", &UIPopupList::get_value, &UIPopupList::set_value);
    // data, isOpen and isValid are registered with a getter alone, so they are read-only here.
    r.Property("data", &UIPopupList::get_data);
    r.Property("isOpen", &UIPopupList::get_isOpen);
    r.Property("isValid", &UIPopupList::IsValid);
    r.Property("ambigiousFont", &UIPopupList::get_ambigiousFont, &UIPopupList::set_ambigiousFont);
    r.Method(".ctor", &UIPopupList::Ctor);
    r.Method("Clear", &UIPopupList::Clear);
    // The cast picks one of the two AddItem overloads; a bare member pointer would be ambiguous.
    r.Method("AddItem",
             static_cast<void (UIPopupList::*)(const Ref<calvex::String>&)>(&UIPopupList::AddItem));
    r.Method("AddItem",
             static_cast<void (UIPopupList::*)(const Ref<calvex::String>&, const Ref<calvex::MObject>&)>(
                 &UIPopupList::AddItem));
    r.Method("RemoveItem", &UIPopupList::RemoveItem);
    r.Method("RemoveItemByData", &UIPopupList::RemoveItemByData);
    r.Method("Show", &UIPopupList::Show);
    r.Method("Close", &UIPopupList::Close);
    r.Method<&UIPopupList::OnEnable>("OnEnable");
    r.Method<&UIPopupList::Start>("Start");
    r.Method<&UIPopupList::OnDisable>("OnDisable");
    r.Method(kClickMessage, &UIPopupList::OnClick);
    r.Method(kDoubleClickMessage, &UIPopupList::OnDoubleClick);
    r.Method(kKeyMessage, &UIPopupList::OnKey);
    r.Method(kSelectMessage, &UIPopupList::OnSelect);
    r.Method(kLocalizeMessage, &UIPopupList::OnLocalize);
    r.Method("OnItemHover", &UIPopupList::OnItemHover);
    r.Method("OnItemPress", &UIPopupList::OnItemPress);
    r.Method("OnItemClick", &UIPopupList::OnItemClick);
    // The coroutines are registered under the same constants that StartCoroutine and StopCoroutine
    // are given, so both sides must change together.
    r.Method(kPopupFollowHighlight, &UIPopupList::FollowHighlightTween);
    r.Method(kPopupCloseWhenDeselected, &UIPopupList::CloseWhenDeselected);
}

void UIPopupList::Ctor()
{
    fontSize = 16;
    position = Position::Auto;
    alignment = static_cast<int32_t>(UILabel::TextAlignment::Left);
    items = calvex::List<Ref<calvex::String>>::New();
    itemData = calvex::List<Ref<calvex::MObject>>::New();
    padding = Vector2{4.0f, 4.0f};
    textColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    backgroundColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Channels are written as bytes over 255, giving about 0.88, 0.78 and 0.59.
    highlightColor = Color{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    isAnimated = true;
    onChange = EventDelegate::List::New();
    mLabelList = calvex::List<Ref<UILabel>>::New();
    // Message name used when eventReceiver is set and onChange holds nothing valid; without a
    // receiver it has no effect.
    functionName = Text(kPopupLegacyMessage);
    OrvelEngine::MonoBehaviour::Ctor();
}

// Stores the text without checking that it is in items. Null clears the selection silently, while
// setting the same text again still runs the callbacks.
void UIPopupList::set_value(const Ref<calvex::String>& text)
{
    mSelectedItem = text;
    if (!text.IsNull())
        TriggerCallbacks();
}

// Looks the selection up by text, so with duplicate items the data of the first one is returned.
// itemData may be shorter than items, hence the second bound; a missing entry gives null.
Ref<calvex::MObject> UIPopupList::get_data()
{
    const int32_t index = IndexOf(*items, mSelectedItem);
    return index >= 0 && index < itemData->Count() ? itemData->At(index) : Ref<calvex::MObject>();
}

// Looks in the order trueTypeFont, bitmapFont, font, the same preference for the engine font that
// the size helpers use.
Ref<calvex::MObject> UIPopupList::get_ambigiousFont()
{
    if (trueTypeFont)
        return Ref<calvex::MObject>(trueTypeFont.Get());
    if (bitmapFont)
        return Ref<calvex::MObject>(bitmapFont.Get());
    return Ref<calvex::MObject>(font.Get());
}

// Setting one kind of font clears the other two fields, so exactly one stays in use. A value of
// neither class, null included, changes nothing.
void UIPopupList::set_ambigiousFont(const Ref<calvex::MObject>& value)
{
    if (auto engineFont = As<OrvelEngine::Font>(value))
    {
        trueTypeFont = engineFont;
        bitmapFont = Ref<UIFont>();
        font = Ref<UIFont>();
    }
    else if (auto kitFont = As<UIFont>(value))
    {
        bitmapFont = kitFont;
        trueTypeFont = Ref<OrvelEngine::Font>();
        font = Ref<UIFont>();
    }
}

// Both lists are emptied together to keep their indices paired. mSelectedItem is left as it is; a
// later Show resets it if it is no longer among the items.
void UIPopupList::Clear()
{
    items->Clear();
    itemData->Clear();
}

void UIPopupList::AddItem(const Ref<calvex::String>& text)
{
    // Adds null data rather than none, so that later items still line up with their own data.
    AddItem(text, Ref<calvex::MObject>());
}

void UIPopupList::AddItem(const Ref<calvex::String>& text, const Ref<calvex::MObject>& data)
{
    items->Add(text);
    itemData->Add(data);
}

// Removes the first match and its data; an absent text is ignored. The extra bound covers an
// itemData list that is shorter than items.
void UIPopupList::RemoveItem(const Ref<calvex::String>& text)
{
    const int32_t index = IndexOf(*items, text);
    if (index < 0)
        return;
    items->RemoveAt(index);
    if (index < itemData->Count())
        itemData->RemoveAt(index);
}

// Compares by object identity and removes the first match only. Null matches too: after adding "A"
// without data and "B" with data, passing null removes "A".
void UIPopupList::RemoveItemByData(const Ref<calvex::MObject>& data)
{
    for (int32_t i = 0; i < itemData->Count(); ++i)
        if (itemData->At(i).Get() == data.Get())
        {
            itemData->RemoveAt(i);
            if (i < items->Count())
                items->RemoveAt(i);
            return;
        }
}

void UIPopupList::TriggerCallbacks()
{
    // A callback that sets this list's value comes back here while current is still this list;
    // returning stops endless recursion, and the new value stays stored.
    if (current.Get() == this)
        return;
    // The old value is kept because a callback may change another list: current then goes from the
    // first list to the second and back again.
    const Ref<UIPopupList> previous = current;
    current = Ref<UIPopupList>(this);
    if (!mLegacyEvent.IsNull())
        LegacySelectionCallback::FromList(mLegacyEvent)(mSelectedItem);
    // The message to eventReceiver is a fallback, sent only when onChange has nothing valid to
    // run. mLegacyEvent runs before either of them.
    if (EventDelegate::IsValid(onChange))
        EventDelegate::Execute(onChange);
    else if (eventReceiver && !IsEmpty(functionName))
        eventReceiver->SendMessage(functionName, Ref<calvex::MObject>(mSelectedItem.Get()),
                                   OrvelEngine::SendMessageOptions::DontRequireReceiver);
    current = previous;
}

// Multiplied by ActiveFontScale this gives the row height. With an engine font it is fontSize * 1;
// with a bitmap font of default size 20 and a fontSize of 30 it is 20 * 1.5 = 30.
int32_t UIPopupList::ActiveFontSize()
{
    return trueTypeFont || !bitmapFont ? fontSize : bitmapFont->GetDefaultSize();
}

float UIPopupList::ActiveFontScale()
{
    if (trueTypeFont || !bitmapFont)
        return 1.0f;
    const int32_t size = bitmapFont->GetDefaultSize();
    // A glyph table without a size cannot be scaled to fontSize: it keeps its own.
    return size > 0 ? static_cast<float>(fontSize) / static_cast<float>(size) : 1.0f;
}

// GetHighlightPosition and SizeLabels read borders from the atlas sprite, so having the widget
// alone is not enough.
bool UIPopupList::HighlightHasSprite()
{
    return !mHighlight.IsNull() && !mHighlight->GetAtlasSprite().IsNull();
}

void UIPopupList::OnEnable()
{
    // With a valid onChange the message route would never be taken, so its settings are dropped.
    if (EventDelegate::IsValid(onChange))
    {
        eventReceiver = Ref<GameObject>();
        functionName = Ref<calvex::String>();
    }
    // Moves font into whichever field fits its kind and clears it, so the next enable does not
    // convert it again. An existing bitmapFont is kept in preference to a plain font.
    if (font)
    {
        if (font->WrapsEngineFont())
        {
            trueTypeFont = font->GetEngineFont();
            fontStyle = font->GetEngineFontStyle();
            mUseDynamicFont = true;
        }
        else if (!bitmapFont)
        {
            bitmapFont = font;
            mUseDynamicFont = false;
        }
        font = Ref<UIFont>();
    }
    // Turns a relative scale into a size: a default size of 20 with a textScale of 1.5 gives 30,
    // and without a bitmap font the result is 16. Zeroing textScale keeps a later enable from
    // overwriting fontSize.
    if (textScale != 0.0f)
    {
        fontSize = bitmapFont
                       ? WidgetMath::RoundToInt(static_cast<float>(bitmapFont->GetDefaultSize()) * textScale)
                       : 16;
        textScale = 0.0f;
    }
    // Must follow the textScale step, which still needs bitmapFont for its default size.
    if (!trueTypeFont && bitmapFont && bitmapFont->WrapsEngineFont())
    {
        trueTypeFont = bitmapFont->GetEngineFont();
        bitmapFont = Ref<UIFont>();
    }
}

void UIPopupList::Start()
{
    // Registered before the first callbacks below, so the label takes part in them. Clearing
    // textLabel prevents adding it twice, and this also happens when the application is not
    // playing.
    if (textLabel)
    {
        EventDelegate::Add(onChange,
                           EventDelegate::Handler::Bind<&UILabel::ShowCurrentSelection>(textLabel.Get()));
        textLabel = Ref<UILabel>();
    }
    if (!OrvelEngine::Application::get_isPlaying())
        return;
    // Either branch runs the callbacks once at start: an empty selection becomes the first item,
    // and a preset one is announced unchanged. With no selection and no items nothing runs.
    if (IsEmpty(mSelectedItem))
    {
        if (items->Count() > 0)
            set_value(items->At(0));
    }
    else
        TriggerCallbacks();
}

// The list hangs under the trigger's parent, not under the trigger, so it would stay visible if it
// were not closed here.
void UIPopupList::OnDisable()
{
    Close();
}

// mSelectedItem holds the item text before translation and does not change with the language;
// running the callbacks again lets listeners refresh what they display.
void UIPopupList::OnLocalize()
{
    if (isLocalized)
        TriggerCallbacks();
}

// ClickOrTap accepts a click from any touch id, RightClick only the right button's. A click while
// the list is open also reaches Show, which then closes it.
void UIPopupList::OnClick()
{
    if (openOn == OpenOn::DoubleClick || openOn == OpenOn::Manual)
        return;
    if (openOn == OpenOn::RightClick && UICamera::currentTouchID != kRightButtonTouch)
        return;
    Show();
}

void UIPopupList::OnDoubleClick()
{
    if (openOn == OpenOn::DoubleClick)
        Show();
}

void UIPopupList::OnSelect(bool selected)
{
    if (!selected)
        Close();
}

void UIPopupList::OnKey(int32_t key)
{
    // An enabled UIKeyNavigation on this object takes precedence. Show disables it, so the keys
    // are handled here while the list is open.
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()))
        return;
    const Ref<UIKeyNavigation> navigation = GetComponent<UIKeyNavigation>();
    if (navigation && navigation->get_enabled())
        return;
    // Stays -1 when the list is closed, because Close empties mLabelList; the arrow keys then do
    // nothing.
    int32_t index = -1;
    for (int32_t i = 0; i < mLabelList->Count(); ++i)
        if (mLabelList->At(i).Get() == mHighlightedLabel.Get())
            index = i;
    if (key == kEscape)
        Close();
    else if (key == kDownArrow)
    {
        // A highlight off the list moves to the second label, as from the first.
        const int32_t next = index == -1 ? 1 : index + 1;
        // Movement stops at either end instead of wrapping. Each step changes the value and runs
        // the callbacks at once, but leaves the list open.
        if (next < mLabelList->Count())
            Select(mLabelList->At(next), false);
    }
    else if (key == kUpArrow && index > 0)
        Select(mLabelList->At(index - 1), false);
}

// Hovering moves the highlight alone; the value changes on press.
void UIPopupList::OnItemHover(Ref<GameObject> object, bool isOver)
{
    if (isOver)
        Highlight(object->GetComponent<UILabel>(), false);
}

// The value is set on press and the list closes on the click that follows, so callbacks run while
// the list is still open.
void UIPopupList::OnItemPress(Ref<GameObject> object, bool isPressed)
{
    if (isPressed)
        Select(object->GetComponent<UILabel>(), true);
}

void UIPopupList::OnItemClick(Ref<GameObject>)
{
    Close();
}

void UIPopupList::Highlight(const Ref<UILabel>& label, bool instant)
{
    if (mHighlight.IsNull())
        return;
    // Set before the position is computed, because GetHighlightPosition reads this field.
    mHighlightedLabel = label;
    if (!HighlightHasSprite())
        return;
    const Vector3 target = GetHighlightPosition();
    if (instant || !isAnimated)
    {
        mHighlight->get_transform()->set_localPosition(target);
        return;
    }
    SetEaseOut(TweenPosition::Begin(mHighlight->get_gameObject(), kHighlightSeconds, target));
    // One follower at a time is enough: it re-aims at the current mHighlightedLabel, so further
    // moves during the tween need no second coroutine.
    if (!mTweening)
    {
        mTweening = true;
        StartCoroutine(Text(kPopupFollowHighlight));
    }
}

// Shifts left and up by one scaled border, so the sprite's frame lies around the text. A label at
// (10, -4, -1) with a left border of 6, a top border of 5 and scale 1 gives (4, 1, 0). Without a
// label or sprite the result is the origin.
Vector3 UIPopupList::GetHighlightPosition()
{
    if (mHighlightedLabel.IsNull() || !HighlightHasSprite())
        return Vector3{0.0f, 0.0f, 0.0f};
    const Ref<UISpriteData> sprite = mHighlight->GetAtlasSprite();
    const float k = atlas ? atlas->GetPixelScale() : 1.0f;
    const Vector3 at = mHighlightedLabel->get_transform()->get_localPosition();
    return Vector3{at.x - k * static_cast<float>(sprite->borderLeft),
                   at.y + k * static_cast<float>(sprite->borderTop), at.z + 1.0f};
}

calvex::Enumerator UIPopupList::FollowHighlightTween()
{
    if (mHighlight && mHighlightedLabel)
    {
        Ref<TweenPosition> tween = mHighlight->GetComponent<TweenPosition>();
        while (tween && tween->get_enabled())
        {
            // The target is computed anew each time because the label itself may still be sliding
            // to its place in the opening animation.
            tween->to = GetHighlightPosition();
            co_yield Ref<calvex::MObject>();
        }
    }
    // Lets the next animated Highlight start a new follower.
    mTweening = false;
}

calvex::Enumerator UIPopupList::CloseWhenDeselected()
{
    for (;;)
    {
        // Yields before the first check, so the selection is compared only after the code that
        // started the coroutine has moved on.
        co_yield Ref<calvex::MObject>();
        if (UICamera::GetSelectedObject().Get() != mSelection.Get())
        {
            Close();
            co_return;
        }
    }
}

// The value comes from the listener's parameter, which holds the untranslated item, not from the
// text shown. A null label or missing listener gives a null value, which runs no callbacks.
void UIPopupList::Select(const Ref<UILabel>& label, bool instant)
{
    Highlight(label, instant);
    Ref<calvex::String> text;
    if (label)
    {
        const Ref<UIEventListener> listener = label->GetComponent<UIEventListener>();
        if (listener)
            text = As<calvex::String>(listener->parameter);
    }
    set_value(text);
    PlayClickSounds();
}

// Uses the UIPlaySound components of this object, not of the row, and plays each one whose trigger
// is Click.
void UIPopupList::PlayClickSounds()
{
    for (const Ref<UIPlaySound>& sound : Elements(GetComponents<UIPlaySound>()))
        if (sound && sound->trigger == UIPlaySound::Trigger::Click)
            WidgetTools::PlaySound(sound->audioClip, sound->volume, 1.0f);
}
void UIPopupList::Show()
{
    // A second Show while open acts as a toggle, since a non-null mChild leads to Close.
    if (!get_enabled() || !WidgetTools::GetActive(get_gameObject()) || !mChild.IsNull() || atlas.IsNull() ||
        !IsValid() || items->Count() == 0)
    {
        Close();
        return;
    }
    mLabelList->Clear();
    // The panel is looked up once and kept. Without one, Show leaves before key navigation is
    // disabled or anything is created.
    if (mPanel.IsNull())
    {
        mPanel = UIPanel::Find(get_transform());
        if (mPanel.IsNull())
            return;
    }
    if (const Ref<UIKeyNavigation> navigation = GetComponent<UIKeyNavigation>())
        navigation->set_enabled(false);
    // Positions below are in the parent's space, the same space in which the trigger's bounds are
    // measured.
    const Ref<Transform> parent = get_transform()->get_parent();
    mChild = calvex::New<GameObject>(Text(kPopupRootName));
    mChild->set_layer(get_gameObject()->get_layer());
    mChild->get_transform()->set_parent(parent);
    StopCoroutine(Text(kPopupCloseWhenDeselected));
    // The list stays open as long as mSelection is the selected object. If nothing is selected,
    // the trigger selects itself so that there is something to watch.
    if (UICamera::GetSelectedObject().IsNull())
    {
        mSelection = get_gameObject();
        UICamera::SetSelectedObject(mSelection);
    }
    else
        mSelection = UICamera::GetSelectedObject();

    Vector3 min;
    Vector3 max;
    Vector3 triggerPosition;
    const Ref<Transform> root = mChild->get_transform();
    // Opened by code while another object is selected, the list appears at the last pointer
    // position. min and max are then the same point, so the trigger's width does not count and the
    // texts alone decide the list's width.
    if (openOn == OpenOn::Manual && mSelection.Get() != get_gameObject().Get())
    {
        const Vector2 screen = UICamera::lastEventPosition;
        const Ref<OrvelEngine::Camera> camera = mPanel->GetAnchorCamera();
        Vector3 point = camera ? camera->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0.0f})
                               : Vector3{screen.x, screen.y, 0.0f};
        if (parent)
            point = parent->InverseTransformPoint(point);
        root->set_localPosition(point);
        min = max = point;
        triggerPosition = root->get_position();
    }
    else
    {
        // The root goes to the trigger's lower left corner, and the rows grow downward from there.
        // triggerPosition stays in world space, because OpensAbove passes it to a camera.
        const OrvelEngine::Bounds bounds =
            WidgetMath::CalculateRelativeWidgetBounds(parent, get_transform(), false, false);
        min = bounds.get_min();
        max = bounds.get_max();
        root->set_localPosition(min);
        triggerPosition = get_transform()->get_position();
    }
    // Started only once mSelection is settled, as the coroutine compares against it.
    StartCoroutine(Text(kPopupCloseWhenDeselected));
    root->set_localRotation(OrvelEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
    root->set_localScale(Vector3{1.0f, 1.0f, 1.0f});

    mBackground = WidgetTools::CreateChildSprite(mChild, atlas, backgroundSprite);
    mBackground->SetPivot(UIWidget::Pivot::TopLeft);
    mBackground->SetDepth(WidgetTools::NextDepth(mPanel->get_gameObject()));
    mBackground->SetColor(backgroundColor);
    const Vector4 border = mBackground->GetBorder();
    mBgBorder = border.y;
    // Raised by the border, so the frame lies above the root's origin and the rows start below it.
    mBackground->get_transform()->set_localPosition(Vector3{0.0f, border.y, 0.0f});

    mHighlight = WidgetTools::CreateChildSprite(mChild, atlas, highlightSprite);
    mHighlight->SetPivot(UIWidget::Pivot::TopLeft);
    mHighlight->SetColor(highlightColor);
    if (!HighlightHasSprite())
        return;

    const float labelHeight = static_cast<float>(ActiveFontSize()) * ActiveFontScale();
    float x = 0.0f;
    float y = -padding.y;
    // Drops a selection that is no longer offered, so AddLabels highlights the first row. Writing
    // the field directly runs no callbacks.
    if (IndexOf(*items, mSelectedItem) < 0)
        mSelectedItem = Ref<calvex::String>();
    // x and y are passed on by reference. With two rows of height 20, padding 4 and border 5, y
    // goes from -4 to -52 in AddLabels and to -57 in SizeLabels.
    AddLabels(labelHeight, border, x, y);
    SizeLabels(labelHeight, min, max, border, x, y);

    bool placeAbove = position == Position::Above;
    if (position == Position::Auto)
        placeAbove = OpensAbove(triggerPosition);
    // Needs the final sizes and positions from the steps above, since each tween ends at the
    // widget's present state. The tweens act inside the root, so moving the root afterwards does
    // not disturb them.
    if (isAnimated)
    {
        const float bottom = y + labelHeight;
        AnimateColor(Ref<UIWidget>(mHighlight.Get()));
        AnimatePosition(Ref<UIWidget>(mHighlight.Get()), placeAbove, bottom);
        for (int32_t i = 0; i < mLabelList->Count(); ++i)
        {
            AnimateColor(Ref<UIWidget>(mLabelList->At(i).Get()));
            AnimatePosition(Ref<UIWidget>(mLabelList->At(i).Get()), placeAbove, bottom);
        }
        AnimateColor(Ref<UIWidget>(mBackground.Get()));
        AnimateScale(Ref<UIWidget>(mBackground.Get()), placeAbove);
    }
    // Places the list so that it overlaps the trigger's top by one border, as it overlaps the
    // bottom when opened below. With max.y 10, y -57 and border.y 5 the root goes to 62, and the
    // background of height 62 spans 67 down to 5.
    if (placeAbove)
        root->set_localPosition(Vector3{min.x, max.y - y - border.y, min.z});
    FitIntoPanel();
}

// On return x is at least the widest text and y lies one padding below the last row.
void UIPopupList::AddLabels(float labelHeight, Vector4 border, float& x, float& y)
{
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        const Ref<calvex::String> item = items->At(i);
        const Ref<UILabel> label = WidgetTools::CreateChildWidget<UILabel>(mChild);
        label->get_gameObject()->set_name(calvex::String::FromUtf8(std::to_string(i).c_str()));
        label->SetPivot(UIWidget::Pivot::TopLeft);
        label->SetBitmapFont(bitmapFont);
        label->SetEngineFont(trueTypeFont);
        label->SetRequestedSize(fontSize);
        label->SetRequestedStyle(fontStyle);
        label->SetText(isLocalized ? Localization::Get(item) : item);
        label->SetColor(textColor);
        const float pivotX = label->GetPivotOffset().x * static_cast<float>(label->GetWidth());
        label->get_transform()->set_localPosition(Vector3{border.x + padding.x - pivotX, y, -1.0f});
        // The label grows to its text for now, so that the widest row can be measured; SizeLabels
        // fixes the width later.
        label->SetOverflowMethod(UILabel::Overflow::ExpandBoth);
        label->SetTextAlignment(static_cast<UILabel::TextAlignment>(alignment));
        x = std::max(x, label->GetTextExtent().x);

        const Ref<UIEventListener> listener = UIEventListener::Get(label->get_gameObject());
        listener->onHover = UIEventListener::StateEvent::Bind<&UIPopupList::OnItemHover>(this).List();
        listener->onPress = UIEventListener::StateEvent::Bind<&UIPopupList::OnItemPress>(this).List();
        listener->onClick = UIEventListener::ObjectEvent::Bind<&UIPopupList::OnItemClick>(this).List();
        // Select reads this back as the value, so it must be the untranslated item.
        listener->parameter = Ref<calvex::MObject>(item.Get());
        // An empty selection highlights the first row. The move is instant because the opening
        // animation takes the highlight's position as its target.
        if (item == mSelectedItem || (i == 0 && IsEmpty(mSelectedItem)))
            Highlight(label, true);
        mLabelList->Add(label);
        y -= labelHeight;
        y -= padding.y;
    }
}

void UIPopupList::SizeLabels(float labelHeight, Vector3 min, Vector3 max, Vector4 border, float& x, float& y)
{
    const float inset = 2.0f * (border.x + padding.x);
    // Makes the list at least as wide as the trigger. For a trigger 200 wide, scale 1, border.x 6
    // and padding.x 4, inset is 20 and x at least 180, so the background becomes 200 wide.
    x = std::max(x, (max.x - min.x) * ActiveFontScale() - inset);
    // Labels have their pivot at the top left, so the centre lies half a width right and half a
    // height down. The added padding makes the colliders of neighbouring rows meet without a gap.
    const Vector3 centre{x / 2.0f, -labelHeight / 2.0f, 0.0f};
    const Vector3 size{x, labelHeight + padding.y, 1.0f};
    for (int32_t i = 0; i < mLabelList->Count(); ++i)
    {
        const Ref<UILabel> label = mLabelList->At(i);
        WidgetTools::AddHitCollider(label->get_gameObject());
        // Turned off so that the label does not replace the collider size set by hand below.
        label->autoFitCollider = false;
        if (const Ref<OrvelEngine::BoxCollider> box = label->GetComponent<OrvelEngine::BoxCollider>())
        {
            box->set_center(Vector3{centre.x, centre.y, box->get_center().z});
            box->set_size(size);
        }
        else if (const Ref<OrvelEngine::BoxCollider2D> box2D =
                     label->GetComponent<OrvelEngine::BoxCollider2D>())
        {
            box2D->set_offset(Vector2{centre.x, centre.y});
            box2D->set_size(Vector2{size.x, size.y});
        }
    }
    // Taken before inset is added: labels get the text width, the background the full width.
    const int32_t labelWidth = WidgetMath::RoundToInt(x);
    x += inset;
    y -= border.y;
    mBackground->SetWidth(WidgetMath::RoundToInt(x));
    // Measured from the raised top edge to y: with border.y 5 and y -57 the height is 62.
    mBackground->SetHeight(WidgetMath::RoundToInt(border.y - y));
    for (int32_t i = 0; i < mLabelList->Count(); ++i)
    {
        // The width is fixed from here on, so the text shrinks to fit instead of widening the
        // label.
        mLabelList->At(i)->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
        mLabelList->At(i)->SetWidth(labelWidth);
    }
    // Twice the scale, for a border on both sides. GetHighlightPosition shifts by one border,
    // which leaves the other on the far side: a text width of 180 with a border of 6 gives 192.
    const float s = 2.0f * atlas->GetPixelScale();
    const Ref<UISpriteData> sprite = mHighlight->GetAtlasSprite();
    mHighlight->SetWidth(WidgetMath::RoundToInt(x - inset + s * static_cast<float>(sprite->borderLeft)));
    mHighlight->SetHeight(WidgetMath::RoundToInt(labelHeight + s * static_cast<float>(sprite->borderTop)));
}

bool UIPopupList::OpensAbove(Vector3 triggerPosition)
{
    const Ref<UICamera> eventCamera = UICamera::FindCameraForLayer(mSelection->get_layer());
    if (eventCamera.IsNull())
        return false;
    const Ref<OrvelEngine::Camera> camera = eventCamera->GetCachedCamera();
    // Viewport y runs from 0 at the bottom to 1 at the top, so a trigger in the lower half opens
    // upward. Without a camera the list opens below.
    return camera && camera->WorldToViewportPoint(triggerPosition).y < 0.5f;
}

void UIPopupList::FitIntoPanel()
{
    const Ref<Transform> root = mChild->get_transform();
    const Vector3 p = root->get_localPosition();
    const float width = static_cast<float>(mBackground->GetWidth());
    const float height = static_cast<float>(mBackground->GetHeight());
    // The root is the top left corner, so the rectangle reaches down by height and right by width.
    // This comes last in Show because it needs the final position and size.
    const Vector3 offset = mPanel->GetConstrainOffset(Vector2{p.x, p.y - height}, Vector2{p.x + width, p.y});
    // Rounded to whole units after the shift; z is kept.
    root->set_localPosition(Vector3{std::nearbyint(p.x + offset.x), std::nearbyint(p.y + offset.y), p.z});
}

// Reads the full colour first, then starts from zero alpha and fades back to it.
void UIPopupList::AnimateColor(const Ref<UIWidget>& widget)
{
    const Color colour = widget->GetColor();
    widget->SetColor(Color{colour.r, colour.g, colour.b, 0.0f});
    SetEaseOut(TweenColor::Begin(widget->get_gameObject(), kAnimationSeconds, colour));
}

void UIPopupList::AnimatePosition(const Ref<UIWidget>& widget, bool placeAbove, float bottom)
{
    const Ref<Transform> transform = widget->get_transform();
    const Vector3 target = transform->get_localPosition();
    // The rows unfold from the side nearest the trigger: from the root's origin when opening
    // below, from the bottom row when opening above.
    transform->set_localPosition(Vector3{target.x, placeAbove ? bottom : 0.0f, target.z});
    SetEaseOut(TweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, target));
}

void UIPopupList::AnimateScale(const Ref<UIWidget>& widget, bool placeAbove)
{
    const Ref<Transform> transform = widget->get_transform();
    const Vector3 at = transform->get_localPosition();
    const float height = static_cast<float>(widget->GetHeight());
    // The background starts one row high plus both borders: 20 + 2 * 5 = 30, which for a height of
    // 62 is a scale of about 0.48.
    const float minimum = static_cast<float>(ActiveFontSize()) * ActiveFontScale() + 2.0f * mBgBorder;
    transform->set_localScale(Vector3{1.0f, height > 0.0f ? minimum / height : 1.0f, 1.0f});
    SetEaseOut(TweenScale::Begin(widget->get_gameObject(), kAnimationSeconds, Vector3{1.0f, 1.0f, 1.0f}));
    if (!placeAbove)
        return;
    // Scaling works from the top left pivot, so when opening above the start is lowered to keep
    // the bottom edge in place. With at.y 5, height 62 and minimum 30 the top starts at -27 and
    // the bottom at -57, its final place.
    transform->set_localPosition(Vector3{at.x, at.y - height + minimum, at.z});
    SetEaseOut(TweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, at));
}

void UIPopupList::Close()
{
    // Done even when no list is open, so no watcher or selection is left over.
    StopCoroutine(Text(kPopupCloseWhenDeselected));
    mSelection = Ref<GameObject>();
    if (mChild.IsNull())
        return;
    mLabelList->Clear();
    if (const Ref<UIKeyNavigation> navigation = GetComponent<UIKeyNavigation>())
        navigation->set_enabled(true);
    if (isAnimated)
    {
        for (const Ref<UIWidget>& widget : Elements(mChild->GetComponentsInChildren<UIWidget>()))
        {
            const Color colour = widget->GetColor();
            SetEaseOut(TweenColor::Begin(widget->get_gameObject(), kAnimationSeconds,
                                         Color{colour.r, colour.g, colour.b, 0.0f}));
        }
        // The faded list exists for another 0.15 s; without colliders its rows no longer react to
        // the pointer. The delayed Destroy uses the same time as the fade.
        for (const Ref<OrvelEngine::Collider>& collider :
             Elements(mChild->GetComponentsInChildren<OrvelEngine::Collider>()))
            collider->set_enabled(false);
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(mChild.Get()), kAnimationSeconds);
    }
    else
        OrvelEngine::Object::Destroy(Ref<OrvelEngine::Object>(mChild.Get()));
    // The handles are dropped at once, not after the fade, so isOpen turns false and Show can
    // build a new list while the old one is still fading.
    mBackground = Ref<UISprite>();
    mHighlight = Ref<UISprite>();
    mChild = Ref<GameObject>();
}
} // namespace WidgetKit
