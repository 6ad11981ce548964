/*
 * Runs a selection control that shows the current option as a caption and opens a list of choices
 * on click or submit. Show prepares the template once, clones it into a list, has LayoutItems
 * clone one item per option, and puts an invisible full-canvas blocker behind the list. A toggled
 * item reports back through OnItemChosen, which turns its place in the content into an index for
 * set_value and then calls Hide. Hide fades the list and leaves its destruction to a coroutine,
 * and m_Dropdown stays set until then, which is how Show knows a list still exists. The Reflect
 * functions register the same types with the script runtime.
 */
#include "Scripts/EngineUI/Core/Dropdown.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"

#include <algorithm>
#include <string>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Shared by the opening fade, the closing fade and the delay before destruction, so the list is
// removed about when it has faded out.
constexpr float kFadeTime = 0.15f;
// The blocker takes this order minus one, 29999, so it sorts directly beneath the list.
constexpr int32_t kListSortingOrder = 30000;

void LogAt(const char* text, const Ref<Object>& context)
{
    Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()), context);
}

// Waits in real time, so a paused game still closes its list.
calvex::Enumerator DestroyListAfterDelay(Ref<Dropdown> dropdown, float delay)
{
    // The dropdown is a by-value parameter, so the coroutine frame holds its own reference; a
    // reference parameter would dangle once Hide had returned. A start at 10.0 s with a delay of
    // 0.15 gives an end of 10.15, tested again at each resume.
    const float end = Time::get_realtimeSinceStartup() + delay;
    while (end > Time::get_realtimeSinceStartup())
        co_yield nullptr;
    dropdown->DestroyShownList();
}
} // namespace

void DropdownOption::Reflect(calvex::ClassBuilder<DropdownOption>& r)
{
    using calvex::FA::Private;
    r.Field("m_Text", &DropdownOption::m_Text, Private).Attr<SerializeField>();
    r.Field("m_Image", &DropdownOption::m_Image, Private).Attr<SerializeField>();
    r.Method(".ctor", &DropdownOption::Ctor);
    r.Property("text", &DropdownOption::get_text, &DropdownOption::set_text);
    r.Property("image", &DropdownOption::get_image, &DropdownOption::set_image);
}

// Either argument may be null: AddTextOptions makes options without an image and AddSpriteOptions
// makes options without a text. RefreshCaption and AddListItem handle both cases.
Ref<DropdownOption> DropdownOption::Make(Ref<calvex::String> text, Ref<Sprite> image)
{
    Ref<DropdownOption> option = calvex::New<DropdownOption>();
    option->m_Text = std::move(text);
    option->m_Image = std::move(image);
    return option;
}

void DropdownOptionList::Reflect(calvex::ClassBuilder<DropdownOptionList>& r)
{
    r.Field("m_Options", &DropdownOptionList::m_Options, calvex::FA::Private).Attr<SerializeField>();
    r.Method(".ctor", &DropdownOptionList::Ctor);
    r.Property("options", &DropdownOptionList::get_options, &DropdownOptionList::set_options);
}

void DropdownValueEvent::Reflect(calvex::ClassBuilder<DropdownValueEvent>& r)
{
    r.Method(".ctor", &DropdownValueEvent::Ctor);
}

void DropdownListItem::Reflect(calvex::ClassBuilder<DropdownListItem>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IPointerEnteredHandler>();
    r.Implements<ICancelledHandler>();
    r.Field("m_Text", &DropdownListItem::m_Text, Private).Attr<SerializeField>();
    r.Field("m_Image", &DropdownListItem::m_Image, Private).Attr<SerializeField>();
    r.Field("m_RectTransform", &DropdownListItem::m_RectTransform, Private).Attr<SerializeField>();
    r.Field("m_Toggle", &DropdownListItem::m_Toggle, Private).Attr<SerializeField>();
    // Not serialized because LayoutItems assigns the owner to each clone whenever a list is built.
    r.Field("m_Owner", &DropdownListItem::m_Owner, Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &DropdownListItem::Ctor);
    r.Method("OnPointerEntered", &DropdownListItem::OnPointerEntered, kVirtual);
    r.Method("OnCancelled", &DropdownListItem::OnCancelled, kVirtual);
    r.Method("OnToggleChanged", &DropdownListItem::OnToggleChanged);
}

// Hovering moves the event system's selection to this item, so pointer and navigation input work
// from the same place. With no primary event system the hover does nothing.
void DropdownListItem::OnPointerEntered(Ref<PointerEventRecord>)
{
    const Ref<EventSystem> system = EventSystem::get_primary();
    if (system != nullptr)
        system->SetSelection(get_gameObject(), system->get_cachedBaseRecord());
}

// Looks for the dropdown among the parents and not through m_Owner, so cancelling closes the list
// only while the list sits below its dropdown in the hierarchy.
void DropdownListItem::OnCancelled(Ref<SystemEventRecord>)
{
    const Ref<Dropdown> dropdown = GetComponentInParent<Dropdown>();
    if (dropdown != nullptr)
        dropdown->Hide();
}

// The new state is ignored on purpose of the flow: switching the current item off is also a
// choice, and OnItemChosen turns it back on. An item without an owner, such as the template's own,
// does nothing.
void DropdownListItem::OnToggleChanged(bool)
{
    if (m_Owner != nullptr)
        m_Owner->OnItemChosen(m_Toggle);
}

void Dropdown::Reflect(calvex::ClassBuilder<Dropdown>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<IPointerClickedHandler>();
    r.Implements<ISubmittedHandler>();
    r.Implements<ICancelledHandler>();
    r.Field("m_Template", &Dropdown::m_Template, Private).Attr<SerializeField>();
    r.Field("m_CaptionText", &Dropdown::m_CaptionText, Private).Attr<SerializeField>();
    r.Field("m_CaptionImage", &Dropdown::m_CaptionImage, Private).Attr<SerializeField>();
    r.Field("m_ItemText", &Dropdown::m_ItemText, Private).Attr<SerializeField>();
    r.Field("m_ItemImage", &Dropdown::m_ItemImage, Private).Attr<SerializeField>();
    r.Field("m_Value", &Dropdown::m_Value, Private).Attr<SerializeField>();
    r.Field("m_Options", &Dropdown::m_Options, Private).Attr<SerializeField>();
    r.Field("m_OnValueChanged", &Dropdown::m_OnValueChanged, Private).Attr<SerializeField>();
    // These five fields describe an open list or the prepared template, not the user's settings,
    // so they are kept out of the saved data. A loaded dropdown therefore starts with no list and
    // prepares its template at the first Show.
    r.Field("m_Dropdown", &Dropdown::m_Dropdown, Private | NotSerialized);
    r.Field("m_Blocker", &Dropdown::m_Blocker, Private | NotSerialized);
    r.Field("m_Items", &Dropdown::m_Items, Private | NotSerialized);
    r.Field("m_AlphaTweenRunner", &Dropdown::m_AlphaTweenRunner, Private | NotSerialized);
    r.Field("validTemplate", &Dropdown::validTemplate, Private | NotSerialized);
    r.Method(".ctor", &Dropdown::Ctor);
    r.Property("template", &Dropdown::get_template, &Dropdown::set_template);
    r.Property("captionText", &Dropdown::get_captionText, &Dropdown::set_captionText);
    r.Property("captionImage", &Dropdown::get_captionImage, &Dropdown::set_captionImage);
    r.Property("itemText", &Dropdown::get_itemText, &Dropdown::set_itemText);
    r.Property("itemImage", &Dropdown::get_itemImage, &Dropdown::set_itemImage);
    r.Property("options", &Dropdown::get_options, &Dropdown::set_options);
    r.Property("onValueChanged", &Dropdown::get_onValueChanged, &Dropdown::set_onValueChanged);
    r.Property("value", &Dropdown::get_value, &Dropdown::set_value);
    r.Method("AddOptions", &Dropdown::AddOptions);
    r.Method("ClearOptions", &Dropdown::ClearOptions);
    r.Method("RefreshCaption", &Dropdown::RefreshCaption);
    r.Method("Show", &Dropdown::Show);
    r.Method("Hide", &Dropdown::Hide);
    r.Method("OnPointerClicked", &Dropdown::OnPointerClicked, kVirtual);
    r.Method("OnSubmitted", &Dropdown::OnSubmitted, kVirtual);
    r.Method("OnCancelled", &Dropdown::OnCancelled, kVirtual);
}

// The fields are filled before the base constructor runs, so whatever it calls already finds them.
// The option methods use m_Options without a null check and depend on it being created here.
void Dropdown::Ctor()
{
    m_Value = 0;
    m_Options = calvex::New<DropdownOptionList>();
    m_OnValueChanged = calvex::New<DropdownValueEvent>();
    m_Items = Items::New();
    validTemplate = false;
    Selectable::Ctor();
}

// A fresh one each time: it is only read, and no managed reference outlives the script runtime.
Ref<DropdownOption> Dropdown::EmptyOption()
{
    return calvex::New<DropdownOption>();
}

void Dropdown::set_template(Ref<RectTransform> value)
{
    m_Template = std::move(value);
    RefreshCaption();
}
void Dropdown::set_captionText(Ref<Text> value)
{
    m_CaptionText = std::move(value);
    RefreshCaption();
}
void Dropdown::set_captionImage(Ref<Image> value)
{
    m_CaptionImage = std::move(value);
    RefreshCaption();
}
void Dropdown::set_itemText(Ref<Text> value)
{
    m_ItemText = std::move(value);
    RefreshCaption();
}
void Dropdown::set_itemImage(Ref<Image> value)
{
    m_ItemImage = std::move(value);
    RefreshCaption();
}
void Dropdown::set_options(Ref<DropdownOptionList::Options> value)
{
    // Null becomes an empty list, because the other methods read the count without testing the
    // list itself. The stored value is not changed; RefreshCaption clamps it when reading.
    m_Options->m_Options = value == nullptr ? DropdownOptionList::Options::New() : std::move(value);
    RefreshCaption();
}

// The value is clamped before the comparison, so a set that leaves the stored value as it was announces
// nothing.
void Dropdown::set_value(int32_t value)
{
    const int32_t count = get_options()->Count();
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs a lower
    // bound no greater than the upper one. With three options, 7 becomes 2 and -1 becomes 0.
    const int32_t clamped = std::clamp(value, 0, std::max(count - 1, 0));
    // This early exit applies in play mode only. Outside it, even an unchanged value is stored
    // again, refreshed and announced.
    if (Application::get_isPlaying() && (clamped == m_Value || count == 0))
        return;
    m_Value = clamped;
    // The caption is updated before the event, so listeners already see the text that belongs to
    // the new value.
    RefreshCaption();
    if (!m_OnValueChanged.IsNull())
        m_OnValueChanged->Invoke(m_Value);
}

// Appends the same option objects, not copies, so the caller's list and this one share them. The
// caption is refreshed once, after the last is added; it can change if the list was empty or the
// stored value lay beyond its end.
void Dropdown::AddOptions(const Ref<DropdownOptionList::Options>& options)
{
    for (int32_t i = 0; i < options->Count(); ++i)
        get_options()->Add(options->At(i));
    RefreshCaption();
}

void Dropdown::AddTextOptions(const Ref<calvex::List<Ref<calvex::String>>>& texts)
{
    for (int32_t i = 0; i < texts->Count(); ++i)
        get_options()->Add(DropdownOption::Make(texts->At(i), nullptr));
    RefreshCaption();
}

void Dropdown::AddSpriteOptions(const Ref<calvex::List<Ref<Sprite>>>& sprites)
{
    for (int32_t i = 0; i < sprites->Count(); ++i)
        get_options()->Add(DropdownOption::Make(nullptr, sprites->At(i)));
    RefreshCaption();
}

// Leaves m_Value as it is and announces nothing. The caption goes blank, and options added later
// are shown from the old index, clamped to the new count.
void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshCaption();
}

void Dropdown::RefreshCaption()
{
    // The index is clamped for display without being stored: with m_Value 5 and two options the
    // caption shows option 1 while m_Value stays 5. An empty list falls back to a blank option,
    // which clears the old caption.
    const int32_t count = get_options()->Count();
    const Ref<DropdownOption> option =
        count == 0 ? EmptyOption() : get_options()->At(std::clamp(m_Value, 0, count - 1));
    if (m_CaptionText != nullptr)
        m_CaptionText->set_text(option->m_Text != nullptr ? option->m_Text : calvex::NewString(""));
    if (m_CaptionImage != nullptr)
    {
        // An image without a sprite would still draw, so it is switched off when the option has
        // none.
        m_CaptionImage->set_sourceSprite(option->m_Image);
        m_CaptionImage->set_enabled(option->m_Image != nullptr);
    }
}

void Dropdown::Awake()
{
    Selectable::Awake();
    // FadeList needs this runner, so Awake must have run before a list can be shown or hidden. The
    // dropdown itself is passed as the runner's host.
    m_AlphaTweenRunner = calvex::New<TweenRunner<FloatTween>>();
    m_AlphaTweenRunner->Init(Ref<MonoBehaviour>(this));
    if (m_CaptionImage != nullptr)
        m_CaptionImage->set_enabled(m_CaptionImage->get_sourceSprite() != nullptr);
    // The template is only a source for clones and stays hidden outside PrepareTemplate and Show.
    if (m_Template != nullptr)
        m_Template->get_gameObject()->SetActive(false);
}

// Disabling stops the delayed destruction with every other coroutine, so the list, its items and the
// blocker go at once; otherwise the list would outlive its closing and block every later Show.
void Dropdown::OnDisable()
{
    DestroyShownList();
    if (m_Blocker != nullptr)
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    Selectable::OnDisable();
}

// Checks the template and adds what each cloned list needs. On success validTemplate is set and
// Show skips this step from then on, so the item component is not added a second time. Any failure
// logs one message and leaves the flag false, and Show then gives up.
void Dropdown::PrepareTemplate()
{
    validTemplate = false;
    if (m_Template == nullptr)
    {
        LogAt(kDropdownNoTemplate, Ref<Object>(this));
        return;
    }
    const Ref<GameObject> templateObject = m_Template->get_gameObject();
    // Active only while it is searched and set up; both the error path and the normal end switch
    // it off again.
    templateObject->SetActive(true);
    const Ref<Toggle> itemToggle = m_Template->GetComponentInChildren<Toggle>();
    const char* error = nullptr;
    // The first failed check decides the message. The toggle must be below the template, not on
    // it, because its object is cloned per option. Its parent must be a RectTransform, as Show
    // casts that parent to get the content. Item text and image are optional, but if set they must
    // lie under the toggle so they belong to the cloned item.
    if (itemToggle == nullptr || itemToggle->get_transform().Get() == m_Template.Get())
        error = kDropdownNoItemToggle;
    else if (dynamic_cast<RectTransform*>(itemToggle->get_transform()->get_parent().Get()) == nullptr)
        error = kDropdownToggleParent;
    else if (m_ItemText != nullptr && !m_ItemText->get_transform()->IsChildOf(itemToggle->get_transform()))
        error = kDropdownItemTextPlace;
    else if (m_ItemImage != nullptr && !m_ItemImage->get_transform()->IsChildOf(itemToggle->get_transform()))
        error = kDropdownItemImagePlace;
    if (error != nullptr)
    {
        LogAt(error, Ref<Object>(m_Template.Get()));
        templateObject->SetActive(false);
        return;
    }
    // Added to the template's own item, so every cloned list brings an item component with these
    // references, which Show then looks up.
    const Ref<DropdownListItem> item = itemToggle->get_gameObject()->AddComponent<DropdownListItem>();
    item->m_Text = m_ItemText;
    item->m_Image = m_ItemImage;
    item->m_Toggle = itemToggle;
    item->m_RectTransform =
        Ref<RectTransform>(static_cast<RectTransform*>(itemToggle->get_transform().Get()));
    // Components already on the template are reused. The canvas lifts the list above the blocker,
    // and the canvas group carries the alpha that SetListAlpha changes.
    const Ref<Canvas> canvas = GetOrAddComponent<Canvas>(templateObject);
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(kListSortingOrder);
    GetOrAddComponent<GraphicRaycaster>(templateObject);
    GetOrAddComponent<CanvasGroup>(templateObject);
    templateObject->SetActive(false);
    validTemplate = true;
}

void Dropdown::Show()
{
    // A list that is fading out still counts as shown, so opening is refused until
    // DestroyShownList has cleared m_Dropdown, roughly 0.15 s after Hide.
    if (!IsActive() || !CanInteract() || m_Dropdown != nullptr)
        return;
    if (!validTemplate)
    {
        PrepareTemplate();
        if (!validTemplate)
            return;
    }
    Ref<Canvas> rootCanvas;
    {
        // The inner block limits how long the pooled list is held; rootCanvas keeps its own
        // reference beyond it. Without a canvas the method leaves before anything has been
        // created, so there is nothing to undo.
        const PooledList<Ref<Canvas>> canvases;
        get_gameObject()->GetComponentsInParent<Canvas>(false, canvases.Get());
        if (canvases->Count() == 0)
            return;
        rootCanvas = canvases->At(0);
    }
    const Ref<GameObject> templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_Dropdown = CreateList(templateObject);
    m_Dropdown->set_name(calvex::NewString(kDropdownListName));
    m_Dropdown->SetActive(true);
    const Ref<RectTransform> listRect = m_Dropdown->GetComponent<RectTransform>();
    listRect->SetParent(m_Template->get_parent(), false);

    const Ref<DropdownListItem> itemTemplate = m_Dropdown->GetComponentInChildren<DropdownListItem>();
    const Ref<RectTransform> content =
        Ref<RectTransform>(static_cast<RectTransform*>(itemTemplate->m_RectTransform->get_parent().Get()));
    itemTemplate->get_gameObject()->SetActive(true);
    // Layout comes first because it may shrink the list, and MirrorIfOutside has to test the final
    // corners.
    LayoutItems(content, itemTemplate->m_RectTransform, listRect);
    MirrorIfOutside(rootCanvas, listRect);
    // The start alpha is given explicitly, so the fade begins at 0 whatever alpha the template
    // has.
    FadeList(kFadeTime, 0.0f, 1.0f);
    templateObject->SetActive(false);
    // Switched off only after LayoutItems has cloned it. It stays in the content as the first
    // child, which OnItemChosen allows for when it computes the index.
    itemTemplate->get_gameObject()->SetActive(false);
    // Comes after the list is built because CreateBlocker reads the sorting layer and order from
    // the canvas on m_Dropdown.
    m_Blocker = CreateBlocker(rootCanvas);
}

void Dropdown::LayoutItems(const Ref<RectTransform>& content, const Ref<RectTransform>& itemRect,
                           const Ref<RectTransform>& listRect)
{
    // The offsets are the margins between the item and the content edges, measured before the
    // content is resized. With content from y -28 to 0 and an item 20 high centred at -14,
    // offsetMin.y is -10 + 28 - 14 = 4 and offsetMax.y is 10 - 0 - 14 = -4.
    const Rect c = content->get_rect();
    const Rect item = itemRect->get_rect();
    const Vector3 p = itemRect->get_localPosition();
    const Vector2 offsetMin{item.get_xMin() - c.get_xMin() + p.x, item.get_yMin() - c.get_yMin() + p.y};
    const Vector2 offsetMax{item.get_xMax() - c.get_xMax() + p.x, item.get_yMax() - c.get_yMax() + p.y};
    const Vector2 itemSize = item.get_size();

    m_Items->Clear();
    const Ref<DropdownListItem> itemTemplate = itemRect->GetComponent<DropdownListItem>();
    Ref<Toggle> previous;
    for (int32_t i = 0; i < get_options()->Count(); ++i)
    {
        const Ref<DropdownListItem> listItem = AddListItem(get_options()->At(i), itemTemplate);
        if (listItem == nullptr)
            continue;
        const Ref<Toggle> toggle = listItem->m_Toggle;
        // The state is set before the listener is added; otherwise building the list could itself
        // count as a choice and close it.
        toggle->set_isOn(i == m_Value);
        listItem->m_Owner = Ref<Dropdown>(this);
        toggle->get_onValueChanged()->AddListener(
            ToggleStateEvent::Callback::Bind<&DropdownListItem::OnToggleChanged>(listItem.Get()));
        if (toggle->get_isOn())
            toggle->Select();
        if (previous != nullptr)
        {
            // Links neighbours in both directions. The navigation values are local copies, so they
            // must be written back. A middle item is updated twice, first as the later and then as
            // the earlier of a pair, and reading its current value first keeps the links from the
            // previous round. The ends are not joined into a loop.
            Navigation before = previous->get_navigation();
            Navigation after = toggle->get_navigation();
            before.m_Mode = NavigationMode::Explicit;
            after.m_Mode = NavigationMode::Explicit;
            before.m_SelectOnDown = Ref<Selectable>(toggle.Get());
            before.m_SelectOnRight = Ref<Selectable>(toggle.Get());
            after.m_SelectOnUp = Ref<Selectable>(previous.Get());
            after.m_SelectOnLeft = Ref<Selectable>(previous.Get());
            previous->set_navigation(before);
            toggle->set_navigation(after);
        }
        previous = toggle;
    }

    // Counts the items actually made, since options whose item came back null were skipped.
    const int32_t n = m_Items->Count();
    Vector2 size = content->get_sizeDelta();
    // Bottom margin, all items, then top margin, which is negative and so subtracted: three items
    // of 20 with margins 4 and -4 give 4 + 60 + 4 = 68.
    size.y = offsetMin.y + itemSize.y * static_cast<float>(n) - offsetMax.y;
    content->set_sizeDelta(size);
    // The list only ever shrinks to fit: a list 150 high around content of 68 loses 82, while
    // longer content leaves the list at its size.
    const float extra = listRect->get_rect().height - content->get_rect().height;
    if (extra > 0.0f)
    {
        Vector2 listSize = listRect->get_sizeDelta();
        listSize.y -= extra;
        listRect->set_sizeDelta(listSize);
    }
    for (int32_t k = 0; k < n; ++k)
    {
        const Ref<RectTransform> rect = m_Items->At(k)->m_RectTransform;
        // Anchoring to the bottom edge makes y a distance from there, and n - 1 - k puts the first
        // option on top. With three items of 20, margin 4 and pivot 0.5, the positions are 54, 34
        // and 14.
        rect->set_anchorMin(Vector2{rect->get_anchorMin().x, 0.0f});
        rect->set_anchorMax(Vector2{rect->get_anchorMax().x, 0.0f});
        const float y =
            offsetMin.y + itemSize.y * static_cast<float>(n - 1 - k) + itemSize.y * rect->get_pivot().y;
        rect->set_anchoredPosition(Vector2{rect->get_anchoredPosition().x, y});
        rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, itemSize.y});
    }
}

void Dropdown::MirrorIfOutside(const Ref<Canvas>& rootCanvas, const Ref<RectTransform>& listRect)
{
    const Ref<calvex::Array<Vector3>> corners = calvex::Array<Vector3>::New(4);
    listRect->GetWorldCornerPoints(corners);
    const Ref<Transform> canvasTransform = rootCanvas->get_transform();
    // Corners go into the canvas's local space, where they can be compared with its rect whatever
    // the canvas's scale or rotation.
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = canvasTransform->InverseTransformPoint((*corners)[i]);
    const Rect canvasRect =
        Ref<RectTransform>(static_cast<RectTransform*>(canvasTransform.Get()))->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // Axis 0 is horizontal and 1 vertical, each judged separately. One corner beyond the edge
        // is enough to mirror the list on that axis; a corner exactly on the edge still counts as
        // inside.
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            const float v = axis == 0 ? (*corners)[i].x : (*corners)[i].y;
            const float lo = axis == 0 ? canvasRect.get_xMin() : canvasRect.get_yMin();
            const float hi = axis == 0 ? canvasRect.get_xMax() : canvasRect.get_yMax();
            outside = outside || v < lo || v > hi;
        }
        if (outside)
            RectTransformUtility::MirrorLayoutOnAxis(listRect, axis, false, false);
    }
}

// Clones the item template beside itself, fills it from the option and records it in m_Items.
// Returns null, with nothing recorded, if no item could be created.
Ref<DropdownListItem> Dropdown::AddListItem(const Ref<DropdownOption>& option,
                                            const Ref<DropdownListItem>& itemTemplate)
{
    const Ref<DropdownListItem> item = CreateListItem(itemTemplate);
    if (item == nullptr)
        return nullptr;
    item->m_RectTransform->SetParent(itemTemplate->m_RectTransform->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    // The number is the count before this item is added, so names start at 0 and differ even when
    // two options share a text.
    std::string name = kDropdownItemPrefix + std::to_string(m_Items->Count());
    if (option->m_Text != nullptr)
        name += kDropdownItemSeparator + option->m_Text->ToUtf8();
    item->get_gameObject()->set_name(calvex::NewString(name));
    if (item->m_Toggle != nullptr)
        item->m_Toggle->set_isOn(false);
    if (item->m_Text != nullptr)
        item->m_Text->set_text(option->m_Text);
    if (item->m_Image != nullptr)
    {
        item->m_Image->set_sourceSprite(option->m_Image);
        item->m_Image->set_enabled(option->m_Image != nullptr);
    }
    m_Items->Add(item);
    return item;
}

Ref<GameObject> Dropdown::CreateBlocker(Ref<Canvas> rootCanvas)
{
    const Ref<GameObject> blocker = calvex::New<GameObject>(calvex::NewString(kDropdownBlockerName));
    const Ref<RectTransform> rect = blocker->AddComponent<RectTransform>();
    rect->SetParent(rootCanvas->get_transform(), false);
    // Anchors at opposite corners with a zero size delta make the blocker cover the whole canvas
    // and follow its size.
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    const Ref<Canvas> canvas = blocker->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    const Ref<Canvas> listCanvas = m_Dropdown->GetComponent<Canvas>();
    canvas->set_sortingLayerID(listCanvas->get_sortingLayerID());
    canvas->set_sortingOrder(listCanvas->get_sortingOrder() - 1);
    blocker->AddComponent<GraphicRaycaster>();
    // Fully transparent, yet still a graphic that can receive the click outside the list, which
    // the button turns into Hide.
    blocker->AddComponent<Image>()->set_color(Color{0.0f, 0.0f, 0.0f, 0.0f});
    blocker->AddComponent<Button>()->get_onClick()->AddListener(EventCallback::Bind<&Dropdown::Hide>(this));
    return blocker;
}

void Dropdown::DestroyBlocker(Ref<GameObject> blocker)
{
    Object::Destroy(Ref<Object>(blocker.Get()));
}

Ref<GameObject> Dropdown::CreateList(Ref<GameObject> templateObject)
{
    return Object::CloneSingle(templateObject);
}

void Dropdown::DestroyList(Ref<GameObject> list)
{
    Object::Destroy(Ref<Object>(list.Get()));
}

Ref<DropdownListItem> Dropdown::CreateListItem(Ref<DropdownListItem> itemTemplate)
{
    return Object::CloneSingle(itemTemplate);
}

void Dropdown::OnItemChosen(Ref<Toggle> toggle)
{
    // Clicking the current item switches it off, so it is switched on again. In play mode
    // set_value then finds no change and announces nothing, and the list just closes.
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    const Ref<Transform> own = toggle->get_transform();
    const Ref<Transform> parent = own->get_parent();
    int32_t index = -1;
    for (int32_t i = 0; parent != nullptr && i < parent->get_childCount(); ++i)
        if (parent->GetChild(i).Get() == own.Get())
        {
            index = i;
            break;
        }
    // The content's first child is the inactive item template.
    if (index <= 0)
        return;
    // The template takes child 0, so child 1 is option 0 and child 3 is option 2.
    set_value(index - 1);
    Hide();
}

void Dropdown::Hide()
{
    if (m_Dropdown != nullptr)
    {
        // Fades from the current alpha, so closing during the opening fade does not jump. The list
        // object remains until the coroutine destroys it, whereas the blocker goes at once.
        FadeList(kFadeTime, 0.0f);
        StartCoroutine(DestroyListAfterDelay(Ref<Dropdown>(this), kFadeTime));
    }
    if (m_Blocker != nullptr)
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    // Selection returns to the dropdown, since the selected item is about to be destroyed with the
    // list.
    Select();
}

// Shared end of the delayed close and of OnDisable. Clearing m_Dropdown is what allows the next
// Show; with no list present the call changes nothing.
void Dropdown::DestroyShownList()
{
    for (int32_t i = 0; i < m_Items->Count(); ++i)
        if (m_Items->At(i) != nullptr)
            DestroyListItem(m_Items->At(i));
    m_Items->Clear();
    if (m_Dropdown != nullptr)
        DestroyList(m_Dropdown);
    m_Dropdown = nullptr;
}

void Dropdown::FadeList(float duration, float start, float end)
{
    if (end == start)
        return;
    FloatTween tween;
    tween.duration = duration;
    tween.startValue = start;
    tween.targetValue = end;
    // Matches the real-time wait in DestroyListAfterDelay; with scaled time a paused game would
    // remove the list before it had faded.
    tween.ignoreTimeScale = true;
    tween.AddOnChanged(FloatTweenCallback::Callback::Bind<&Dropdown::SetListAlpha>(this));
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::FadeList(float duration, float alpha)
{
    // Needs a shown list with a canvas group: Hide tests m_Dropdown first, and PrepareTemplate
    // provides the group.
    FadeList(duration, m_Dropdown->GetComponent<CanvasGroup>()->get_alpha(), alpha);
}

void Dropdown::SetListAlpha(float alpha)
{
    // A tween may still report after the list has been destroyed, for example when the dropdown is
    // disabled in mid-fade.
    if (m_Dropdown != nullptr)
        m_Dropdown->GetComponent<CanvasGroup>()->set_alpha(alpha);
}

void Dropdown::OnPointerClicked(Ref<PointerEventRecord>)
{
    Show();
}

void Dropdown::OnSubmitted(Ref<SystemEventRecord>)
{
    Show();
}

void Dropdown::OnCancelled(Ref<SystemEventRecord>)
{
    Hide();
}
} // namespace OrvelEngine::UI
