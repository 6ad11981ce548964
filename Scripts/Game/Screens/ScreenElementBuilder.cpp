/*
 * Keeps named labels, sprites and digit rows on screen for code that restates them every frame.
 * SetLabel, SetSprite and SetNumber look a name up, have Create clone a prefab when it is new,
 * then mark it touched through Place; Sweep, run after those calls, hides what was not touched and
 * removes it once its effect has ended. Prefabs must be registered and the view manager must exist
 * before the first element is made. m_Order holds the elements, m_Index maps names to places in it
 * and m_Cursor is the place expected next, so an erase has to keep all three in step.
 */
#include "Scripts/Game/Screens/ScreenElementBuilder.h"

#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/ViewManager.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using calvex::Ref;
using calvex::String;

namespace TouchGame
{
namespace
{
// Start value of lastNumber, there to make the first SetNumber differ and draw. A value equal to
// it counts as already shown.
constexpr float kNeverShown = -100000.0f;

// The value truncated toward zero, saturated at the type's ends (NaN gives 0): what a number element
// shows of values no slot could hold.
template <class T> T Saturated(double value)
{
    if (std::isnan(value))
        return 0;
    // The int64_t maximum rounds up to 2^63 as a double, one more than fits, so equality has to
    // saturate too. For int32_t, 3e9 gives 2147483647 and -2.7 gives -2.
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

void Warn(const std::string& text)
{
    OrvelEngine::Debug::LogWarning(Ref<calvex::MObject>(String::FromUtf8(text).Get()));
}

int32_t Clamped(int32_t count, int32_t low, int32_t high, const char* what)
{
    const int32_t clamped = std::clamp(count, low, high);
    if (clamped != count)
        Warn("A screen number's " + std::string(what) + " count of " + std::to_string(count) +
             " is held to " + std::to_string(clamped));
    return clamped;
}

std::u16string AsciiText(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string DigitText(int64_t digit)
{
    return AsciiText(std::to_string(digit));
}

void SetSlotSprite(OrvelEngine::Transform& slot, const std::u16string& spriteName, int32_t depth)
{
    Ref<WidgetKit::UISprite> sprite = slot.get_gameObject()->GetComponent<WidgetKit::UISprite>();
    if (sprite.IsNull())
        calvex::RaiseNullReference("A screen number's digit has no sprite");
    sprite->SetSpriteName(String::FromUtf16(spriteName));
    sprite->SetDepth(depth);
}
} // namespace

void ScreenElement::Reflect(calvex::ClassBuilder<ScreenElement>& r)
{
    using calvex::FA::Public;
    r.Field("touched", &ScreenElement::touched, Public);
    r.Field("x", &ScreenElement::x, Public);
    r.Field("y", &ScreenElement::y, Public);
    r.Field("widget", &ScreenElement::widget, Public);
    r.Field("effect", &ScreenElement::effect, Public);
    r.Field("state", &ScreenElement::state, Public);
    r.Field("digitPrefix", &ScreenElement::digitPrefix, Public);
    r.Field("lastNumber", &ScreenElement::lastNumber, Public);
    r.Field("root", &ScreenElement::root, Public);
    r.Field("digitSlots", &ScreenElement::digitSlots, Public);
    r.Method("Show", &ScreenElement::Show);
    r.Method("Hide", &ScreenElement::Hide);
    r.Method("UpdateState", &ScreenElement::UpdateState);
}

void ScreenElement::Ctor(int32_t atX, int32_t atY)
{
    x = atX;
    y = atY;
    lastNumber = kNeverShown;
    digitSlots = calvex::List<Ref<OrvelEngine::Transform>>::New();
}

// state runs 1 showing, 2 shown, 3 hiding, 0 hidden. A root without a ShowHideEffect leaves effect
// null, and Hide and UpdateState then do nothing.
void ScreenElement::Show()
{
    if (root.IsNull())
        return;
    effect = root->get_gameObject()->GetComponent<ShowHideEffect>();
    if (effect.IsNull())
        return;
    effect->Show();
    state = 1;
}

void ScreenElement::Hide()
{
    if (effect.IsNull())
        return;
    effect->Hide(ShowHideEffect::Callback());
    state = 3;
}

void ScreenElement::UpdateState()
{
    if (effect.IsNull())
        return;
    if (state == 1 && !effect->IsPlaying())
        state = 2;
    else if (state == 3 && !effect->IsPlaying())
        state = 0;
}

void ScreenElementBuilder::Reflect(calvex::ClassBuilder<ScreenElementBuilder>& r)
{
    using calvex::FA::Public;
    r.Field("removalBuffer", &ScreenElementBuilder::removalBuffer, calvex::FA::Private);
    r.Field("layer", &ScreenElementBuilder::layer, Public);
    r.Field("prefabs", &ScreenElementBuilder::prefabs, Public);
    r.Field("prefabCount", &ScreenElementBuilder::prefabCount, Public);
    r.Field("depth", &ScreenElementBuilder::depth, Public);
    r.Field("z", &ScreenElementBuilder::z, Public);
    r.Field("defaultLabelPrefab", &ScreenElementBuilder::defaultLabelPrefab, Public);
    r.Field("defaultSpritePrefab", &ScreenElementBuilder::defaultSpritePrefab, Public);
    r.Field("defaultDigitsPrefab", &ScreenElementBuilder::defaultDigitsPrefab, Public);
    r.StaticField("Instance", &ScreenElementBuilder::Instance, Public);
    r.Native(&ScreenElementBuilder::m_Order);
    r.Native(&ScreenElementBuilder::m_Index);
    r.Native(&ScreenElementBuilder::m_Cursor);
    r.Method(".ctor", &ScreenElementBuilder::Ctor);
    r.Method("RegisterPrefab", &ScreenElementBuilder::RegisterPrefab);
    r.Method("Sweep", &ScreenElementBuilder::Sweep);
    r.Method("RemoveElement", &ScreenElementBuilder::RemoveElement);
}

void ScreenElementBuilder::Ctor()
{
    removalBuffer = calvex::Array<Text>::New(MaxRemovalsPerSweep);
    layer = 1;
    prefabs = calvex::Array<Ref<OrvelEngine::GameObject>>::New(kPrefabSlots);
    if (!Instance.IsNull())
        calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s", "");
    Instance = Ref<ScreenElementBuilder>(this);
}

// The returned index is what the Set calls take as prefab and what the default prefab fields hold.
// A full table raises before anything is stored; a null prefab is accepted here and reported by
// Create.
int32_t ScreenElementBuilder::RegisterPrefab(const Ref<OrvelEngine::GameObject>& prefab)
{
    if (prefabCount < 0 || prefabCount >= static_cast<int32_t>(prefabs->Length()))
        calvex::RaiseIndexOutOfRange();
    (*prefabs)[static_cast<uint32_t>(prefabCount)] = prefab;
    return prefabCount++;
}

Ref<ScreenElement> ScreenElementBuilder::Find(const Text& name) const
{
    return Ref<ScreenElement>(Lookup(name));
}

ScreenElement* ScreenElementBuilder::Lookup(const Text& name) const
{
    // Screen code names its elements in the same order every frame: the one after the last found is
    // tried before the names' hash.
    if (m_Cursor != m_Order.end() && calvex::StringEquals(m_Cursor->name.Get(), name.Get()))
        return (m_Cursor++)->element.Get();
    const auto found = m_Index.find(name->View());
    if (found == m_Index.end())
        return nullptr;
    // The guess resumes after the element found. With A, B and C in the list and B left out this
    // frame, C misses at B, is found by hash, and the cursor moves past C. A name not found leaves
    // the cursor where it was.
    m_Cursor = std::next(found->second);
    return found->second->element.Get();
}

Ref<ScreenElement> ScreenElementBuilder::Create(const Text& name, int32_t atX, int32_t atY, int32_t prefab,
                                                const calvex::ClassInfo* widgetKind)
{
    Ref<ScreenElement> element = calvex::New<ScreenElement>(atX, atY);
    // An index outside the table raises, while an empty slot is logged and gives null, on which
    // the Set calls simply return. The next call for that name tries again.
    if (prefab < 0 || prefab >= static_cast<int32_t>(prefabs->Length()))
        calvex::RaiseIndexOutOfRange();
    const Ref<OrvelEngine::GameObject>& source = (*prefabs)[static_cast<uint32_t>(prefab)];
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(source.Get())))
    {
        OrvelEngine::Debug::LogError(Ref<calvex::MObject>(
            String::FromUtf8(kNoElementPrefab + std::to_string(prefab) + kNoElementPrefabFor + name->ToUtf8())
                .Get()));
        return {};
    }
    if (ViewManager::Instance.IsNull())
        calvex::RaiseNullReference("There is no view manager for the screen elements");
    if (layer < 0 || layer >= static_cast<int32_t>(ViewManager::Instance->layers->Length()))
        calvex::RaiseIndexOutOfRange();
    Ref<OrvelEngine::GameObject> clone = OrvelEngine::Object::CloneSingle(source);
    element->widget = clone->GetComponent<WidgetKit::UIWidget>();
    // A widget of the wrong kind ends the call before the element is kept, so later calls may rely on it.
    if (widgetKind != nullptr &&
        (element->widget.IsNull() || !calvex::IsInstanceOf(element->widget.Get(), widgetKind)))
    {
        const calvex::ClassInfo* found = element->widget.IsNull() ? nullptr : element->widget->GetClass();
        WidgetKit::WidgetTools::Destroy(Ref<OrvelEngine::Object>(clone.Get()));
        if (found == nullptr)
            calvex::RaiseNullReference("The screen element's prefab has no widget");
        calvex::RaiseInvalidCast(found, widgetKind);
    }
    element->root = clone->get_transform();
    const Ref<OrvelEngine::GameObject>& layerRoot =
        (*ViewManager::Instance->layers)[static_cast<uint32_t>(layer)];
    // Position and scale are relative to the parent, so the parent is set first. Screen y runs
    // downward and local y upward: an atY of 120 becomes -120.
    element->root->set_parent(layerRoot->get_transform());
    element->root->set_localPosition(
        OrvelEngine::Vector3{static_cast<float>(atX), static_cast<float>(-atY), z});
    element->root->set_localScale(OrvelEngine::Vector3{1.0f, 1.0f, 1.0f});
    if (const auto found = m_Index.find(name->View()); found != m_Index.end())
    {
        // The cursor steps off the item before the erase, as it would otherwise point at a removed
        // node. The old index entry must go as well, because emplace does not overwrite an
        // existing key.
        if (m_Cursor == found->second)
            ++m_Cursor;
        m_Order.erase(found->second);
        m_Index.erase(found);
    }
    m_Order.push_back(Item{name, element});
    m_Index.emplace(std::u16string(name->View()), std::prev(m_Order.end()));
    return element;
}

void ScreenElementBuilder::Place(ScreenElement& element, int32_t atX, int32_t atY)
{
    if (element.x != atX || element.y != atY)
    {
        element.x = atX;
        element.y = atY;
        element.root->set_localPosition(
            OrvelEngine::Vector3{static_cast<float>(atX), static_cast<float>(-atY), z});
    }
    element.touched = true;
}

void ScreenElementBuilder::SetLabel(const Text& name, int32_t atX, int32_t atY, const Text& text,
                                    int32_t prefab)
{
    // The prefab argument counts only when the name is new. A name belongs to one kind of element,
    // as the label cast further down is unchecked: one made by SetSprite must not be passed here.
    ScreenElement* element = Lookup(name);
    if (element == nullptr)
    {
        Ref<ScreenElement> made = Create(name, atX, atY, prefab, calvex::ClassOf<WidgetKit::UILabel>());
        if (made.IsNull())
            return;
        static_cast<WidgetKit::UILabel*>(made->widget.Get())->SetText(text);
        made->Show();
        // Written again after SetText and Show, because Place finds the stored coordinates equal
        // and would not undo a shift made by either.
        made->root->set_localPosition(
            OrvelEngine::Vector3{static_cast<float>(atX), static_cast<float>(-atY), z});
        element = made.Get();
    }
    // The widget's kind was checked when the element was made.
    auto* label = static_cast<WidgetKit::UILabel*>(element->widget.Get());
    if (!calvex::StringEquals(label->GetText().Get(), text.Get()))
        label->SetText(text);
    Place(*element, atX, atY);
}

void ScreenElementBuilder::SetLabel(const Text& name, int32_t atX, int32_t atY, const Text& text)
{
    SetLabel(name, atX, atY, text, defaultLabelPrefab);
}

void ScreenElementBuilder::SetSprite(const Text& name, int32_t atX, int32_t atY, const Text& spriteName,
                                     int32_t prefab)
{
    ScreenElement* element = Lookup(name);
    if (element == nullptr)
    {
        Ref<ScreenElement> made = Create(name, atX, atY, prefab, calvex::ClassOf<WidgetKit::UISprite>());
        if (made.IsNull())
            return;
        Ref<WidgetKit::UISprite> sprite(static_cast<WidgetKit::UISprite*>(made->widget.Get()));
        // The sprite name is applied when the element is made; later calls under the same name
        // update depth and position.
        sprite->SetSpriteName(spriteName);
        sprite->SetDepth(depth);
        sprite->SnapToPixels();
        made->root->set_localPosition(
            OrvelEngine::Vector3{static_cast<float>(atX), static_cast<float>(-atY), 0.0f});
        made->Show();
        element = made.Get();
    }
    element->widget->SetDepth(depth);
    Place(*element, atX, atY);
}

void ScreenElementBuilder::SetSprite(const Text& name, int32_t atX, int32_t atY, const Text& spriteName)
{
    SetSprite(name, atX, atY, spriteName, defaultSpritePrefab);
}

void ScreenElementBuilder::MakeDigitSlots(ScreenElement& element, const Text& prefix, int32_t total,
                                          float spacing)
{
    if (element.root->get_childCount() == 0)
        calvex::RaiseNullReference("The screen number's prefab has no digit template");
    Ref<OrvelEngine::Transform> digitTemplate = element.root->GetChild(0);
    // The prefab's first child is both the pattern for the clones and slot 0. New slots stay
    // inactive until ShowNumber switches them on.
    element.digitSlots->Add(digitTemplate);
    digitTemplate->get_gameObject()->SetActive(false);
    OrvelEngine::Vector3 start = digitTemplate->get_localPosition();
    digitTemplate->set_localPosition(OrvelEngine::Vector3{0.0f, 0.0f, start.z});
    element.digitPrefix = prefix;
    const int32_t step = Saturated<int32_t>(spacing);
    for (int32_t slot = 1; slot < total; ++slot)
    {
        Ref<OrvelEngine::GameObject> clone =
            OrvelEngine::Object::CloneSingle(digitTemplate->get_gameObject());
        Ref<OrvelEngine::Transform> transform = clone->get_transform();
        transform->set_parent(element.root);
        transform->set_localPosition(OrvelEngine::Vector3{0.0f, 0.0f, 0.0f});
        transform->set_localScale(digitTemplate->get_localScale());
        // The product is taken in 64 bits because a saturated step times the slot could overflow
        // 32. A spacing of 18.9 is cut to a step of 18, so slot 3 sits at x = 54.
        transform->set_localPosition(
            OrvelEngine::Vector3{static_cast<float>(int64_t{slot} * step), 0.0f, 0.0f});
        clone->SetActive(false);
        element.digitSlots->Add(transform);
    }
}

void ScreenElementBuilder::SetNumber(const Text& name, int32_t atX, int32_t atY, const Text& prefix,
                                     int32_t digits, int32_t decimals, float value, float spacing)
{
    digits = Clamped(digits, 1, kMaxDigits, "digit");
    decimals = Clamped(decimals, 0, kMaxDecimals, "decimal");
    ScreenElement* element = Lookup(name);
    if (element == nullptr)
    {
        Ref<ScreenElement> made = Create(name, atX, atY, defaultDigitsPrefab, nullptr);
        if (made.IsNull())
            return;
        // Decimals need one more slot for the point: 3 digits and 2 decimals make 3 + 2 + 1 = 6
        // slots, while 0 decimals add none.
        MakeDigitSlots(*made, prefix, digits + (decimals >= 1 ? decimals + 1 : 0), spacing);
        made->Show();
        element = made.Get();
    }
    // Comes before the value test, so an unchanged number still counts as touched and follows its
    // coordinates.
    Place(*element, atX, atY);
    // NaN is unequal to itself and is drawn on each call. New digit or decimal counts alone do not
    // cause a redraw.
    if (value == element->lastNumber)
        return;
    element->lastNumber = value;
    ShowNumber(*element, digits, decimals, value);
}

void ScreenElementBuilder::ShowNumber(ScreenElement& element, int32_t digits, int32_t decimals, float value)
{
    // Counts beyond the slots a number was made with show what fits.
    const int32_t slots = element.digitSlots->Count();
    digits = std::min(digits, slots);
    // One slot is kept for the point: with 4 slots and 3 digits, 4 - 3 - 1 leaves no decimals;
    // with 4 digits the result is -1 and is raised to 0.
    decimals = std::max(0, std::min(decimals, slots - digits - 1));
    const std::u16string prefix(element.digitPrefix.IsNull() ? std::u16string_view()
                                                             : element.digitPrefix->View());
    const int64_t whole = Saturated<int64_t>(value);
    int64_t power = 1;
    int32_t first = digits - 1;
    // Runs from the units leftward, so first ends on the highest nonzero digit. 42 in 4 digits
    // puts 2 in slot 3 and 4 in slot 2, and slots 0 and 1 are not switched on; for 0, first stays
    // at the units. 12345 in 3 digits gives 345. power ends at 10^digits, which int64_t holds up
    // to 18 digits.
    for (int32_t k = 0; k < digits; ++k, power *= 10)
    {
        const int32_t slot = digits - 1 - k;
        const int64_t digit = (whole / power) % 10;
        SetSlotSprite(*element.digitSlots->At(slot), prefix + DigitText(digit), depth);
        if (digit != 0)
            first = slot;
    }
    if (decimals >= 1)
    {
        SetSlotSprite(*element.digitSlots->At(digits), prefix + AsciiText(kDecimalPointSuffix), depth);
        float scale = 1.0f;
        for (int32_t j = 0; j < decimals; ++j)
        {
            scale *= 10.0f;
            // Decimals are cut, not rounded: 3.75 gives 37 and then 375, whose last digits 7 and 5
            // are shown.
            const int64_t digit = Saturated<int64_t>(value * scale) % 10;
            SetSlotSprite(*element.digitSlots->At(digits + 1 + j), prefix + DigitText(digit), depth);
        }
    }
    for (int32_t slot = first; slot < slots; ++slot)
        element.digitSlots->At(slot)->get_gameObject()->SetActive(true);
}

void ScreenElementBuilder::Sweep()
{
    // The next frame's lookups start at the front, matching the order in which the elements were
    // made.
    m_Cursor = m_Order.begin();
    int32_t queued = 0;
    for (Item& item : m_Order)
    {
        ScreenElement& element = *item.element;
        // Done before the touched test, so an untouched element whose hide effect has just ended
        // can be queued in this same sweep.
        element.UpdateState();
        if (!element.touched)
        {
            // An untouched element with an effect is hidden first, waits in state 3 and is queued
            // once UpdateState brings it to 0; one without an effect is queued at once. When the
            // buffer is full, the rest wait for a later sweep.
            const bool idle = element.effect.IsNull() || element.state == 0;
            if (!element.effect.IsNull() && (element.state == 1 || element.state == 2))
                element.Hide();
            else if (idle && queued < MaxRemovalsPerSweep)
                (*removalBuffer)[static_cast<uint32_t>(queued++)] = item.name;
        }
        element.touched = false;
    }
    // Removal waits for this second loop because RemoveElement erases from m_Order, which would
    // pull the current item from under the loop above.
    for (int32_t i = 0; i < queued; ++i)
    {
        const Text name = (*removalBuffer)[static_cast<uint32_t>(i)];
        (*removalBuffer)[static_cast<uint32_t>(i)] = nullptr;
        RemoveElement(name);
    }
}

void ScreenElementBuilder::RemoveElement(const Text& name)
{
    const auto found = m_Index.find(name->View());
    if (found == m_Index.end())
    {
        Warn(kNoElementToRemove + name->ToUtf8());
        return;
    }
    // Holds the element past the erase, since its root is still needed to destroy the object.
    Ref<ScreenElement> element = found->second->element;
    if (m_Cursor == found->second)
        ++m_Cursor;
    m_Order.erase(found->second);
    m_Index.erase(found);
    if (!element->root.IsNull())
        WidgetKit::WidgetTools::Destroy(Ref<OrvelEngine::Object>(element->root->get_gameObject().Get()));
}
} // namespace TouchGame
