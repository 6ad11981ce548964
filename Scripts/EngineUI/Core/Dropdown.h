/*
 * Declares the dropdown control, its option records and the row component that the opened list is
 * made of. Options travel as DropdownOption objects inside a DropdownOptionList, while the number
 * that selects one of them sits in m_Value. A DropdownListItem refers back to its Dropdown through
 * m_Owner, so a changed toggle in a row reaches OnItemChosen. Creating and destroying the blocker,
 * the list and the rows goes through virtual methods, which lets a subclass supply its own objects
 * without touching the opening and closing logic.
 */
#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/EngineUI/Core/ColorTween.h"
#include "Scripts/EngineUI/Core/Selectable.h"
#include "Scripts/EngineUI/Core/TweenRunner.h"

// A selectable showing the chosen option in a caption; a click or submit opens a list copied from its
// template, one toggle per option, over a transparent blocker that closes it on a click elsewhere.
// Choosing an item sets `value` (clamped to the options; a set that leaves it unchanged announces nothing),
// fires onValueChanged and closes the list, which fades out and is destroyed 0.15 s of real time later.
// Disabling the dropdown destroys the list, its items and the blocker at once.
namespace OrvelEngine::UI
{
// Only Refs to these three types appear here, so forward declarations do; code that calls into
// them has to include their headers itself.
class Dropdown;
class Text;
class Toggle;

class DropdownOption : public calvex::MObject
{
    CALVEX_CLASS(DropdownOption, calvex::MObject);

public:
    void Ctor() {}
    calvex::Ref<calvex::String> get_text() { return m_Text; }
    void set_text(calvex::Ref<calvex::String> value) { m_Text = std::move(value); }
    calvex::Ref<Sprite> get_image() { return m_Image; }
    void set_image(calvex::Ref<Sprite> value) { m_Image = std::move(value); }
    // Takes text and image together because Ctor takes no arguments and leaves both fields as they
    // were.
    static calvex::Ref<DropdownOption> Make(calvex::Ref<calvex::String> text, calvex::Ref<Sprite> image);

    calvex::Ref<calvex::String> m_Text;
    calvex::Ref<Sprite> m_Image;
};

class DropdownOptionList : public calvex::MObject
{
    CALVEX_CLASS(DropdownOptionList, calvex::MObject);

public:
    using Options = calvex::List<calvex::Ref<DropdownOption>>;
    // Creates the list here so that get_options on a freshly constructed record gives an empty
    // list rather than null.
    void Ctor() { m_Options = Options::New(); }
    calvex::Ref<Options> get_options() { return m_Options; }
    void set_options(calvex::Ref<Options> value) { m_Options = std::move(value); }

    calvex::Ref<Options> m_Options;
};

class DropdownValueEvent : public ScriptEventOf<int32_t>
{
    CALVEX_CLASS(DropdownValueEvent, ScriptEventOf<int32_t>);

public:
    // The base Ctor is an ordinary method, not a C++ constructor, so it runs only because it is
    // called here.
    void Ctor() { ScriptEventOf<int32_t>::Ctor(); }
};

class DropdownListItem : public MonoBehaviour, public IPointerEnteredHandler, public ICancelledHandler
{
    CALVEX_CLASS(DropdownListItem, MonoBehaviour);

public:
    void Ctor() {}
    void OnPointerEntered(calvex::Ref<PointerEventRecord> record) override;
    void OnCancelled(calvex::Ref<SystemEventRecord> record) override;
    // The listener on the item's toggle: passes the toggle to the dropdown that made the item.
    void OnToggleChanged(bool isOn);

    calvex::Ref<Text> m_Text;
    calvex::Ref<Image> m_Image;
    calvex::Ref<RectTransform> m_RectTransform;
    calvex::Ref<Toggle> m_Toggle;
    // Back reference to the dropdown that made the row; OnToggleChanged needs it to hand over
    // m_Toggle.
    calvex::Ref<Dropdown> m_Owner;
};

class Dropdown : public Selectable,
                 public IPointerClickedHandler,
                 public ISubmittedHandler,
                 public ICancelledHandler
{
    CALVEX_CLASS(Dropdown, Selectable);

public:
    using Items = calvex::List<calvex::Ref<DropdownListItem>>;
    void Ctor();

    calvex::Ref<RectTransform> get_template() { return m_Template; }
    void set_template(calvex::Ref<RectTransform> value);
    calvex::Ref<Text> get_captionText() { return m_CaptionText; }
    void set_captionText(calvex::Ref<Text> value);
    calvex::Ref<Image> get_captionImage() { return m_CaptionImage; }
    void set_captionImage(calvex::Ref<Image> value);
    calvex::Ref<Text> get_itemText() { return m_ItemText; }
    void set_itemText(calvex::Ref<Text> value);
    calvex::Ref<Image> get_itemImage() { return m_ItemImage; }
    void set_itemImage(calvex::Ref<Image> value);
    // Returns the list object itself, not a copy, and reads through m_Options, which therefore
    // must not be null. Entries added through the returned list pass neither set_options nor
    // AddOptions.
    calvex::Ref<DropdownOptionList::Options> get_options() { return m_Options->m_Options; }
    void set_options(calvex::Ref<DropdownOptionList::Options> value);
    calvex::Ref<DropdownValueEvent> get_onValueChanged() { return m_OnValueChanged; }
    // Replaces the whole event object, so listeners held by the previous one are not carried over.
    void set_onValueChanged(calvex::Ref<DropdownValueEvent> value) { m_OnValueChanged = std::move(value); }
    int32_t get_value() { return m_Value; }
    void set_value(int32_t value);

    void AddOptions(const calvex::Ref<DropdownOptionList::Options>& options);
    void AddTextOptions(const calvex::Ref<calvex::List<calvex::Ref<calvex::String>>>& texts);
    void AddSpriteOptions(const calvex::Ref<calvex::List<calvex::Ref<Sprite>>>& sprites);
    void ClearOptions();
    void RefreshCaption();
    void Show();
    void Hide();
    void OnItemChosen(calvex::Ref<Toggle> toggle);

    void OnPointerClicked(calvex::Ref<PointerEventRecord> record) override;
    void OnSubmitted(calvex::Ref<SystemEventRecord> record) override;
    void OnCancelled(calvex::Ref<SystemEventRecord> record) override;
    void Awake() override;
    void OnDisable() override;

    virtual calvex::Ref<GameObject> CreateBlocker(calvex::Ref<Canvas> rootCanvas);
    virtual void DestroyBlocker(calvex::Ref<GameObject> blocker);
    virtual calvex::Ref<GameObject> CreateList(calvex::Ref<GameObject> templateObject);
    virtual void DestroyList(calvex::Ref<GameObject> list);
    virtual calvex::Ref<DropdownListItem> CreateListItem(calvex::Ref<DropdownListItem> itemTemplate);
    // Empty by default; it is the counterpart to CreateListItem for a subclass that must release
    // something per row.
    virtual void DestroyListItem(calvex::Ref<DropdownListItem>) {}

    // Looks first and adds only when nothing is found, so calling it twice on one object yields
    // the same component instead of a second one.
    template <class T> static calvex::Ref<T> GetOrAddComponent(const calvex::Ref<GameObject>& object)
    {
        calvex::Ref<T> component = object->GetComponent<T>();
        return component != nullptr ? component : object->AddComponent<T>();
    }

    calvex::Ref<RectTransform> m_Template;
    calvex::Ref<Text> m_CaptionText;
    calvex::Ref<Image> m_CaptionImage;
    calvex::Ref<Text> m_ItemText;
    calvex::Ref<Image> m_ItemImage;
    int32_t m_Value;
    calvex::Ref<DropdownOptionList> m_Options;
    calvex::Ref<DropdownValueEvent> m_OnValueChanged;
    calvex::Ref<GameObject> m_Dropdown;
    calvex::Ref<GameObject> m_Blocker;
    // The rows of the list, as DropdownListItem components rather than their game objects.
    calvex::Ref<Items> m_Items;
    // Runs a FloatTween, since the fade changes a single number, the alpha, and no colour.
    calvex::Ref<TweenRunner<FloatTween>> m_AlphaTweenRunner;
    bool validTemplate;

    static calvex::Ref<DropdownOption> EmptyOption();
    // Destroys the items and the list at once; the delayed destruction ends with this.
    void DestroyShownList();

private:
    void PrepareTemplate();
    calvex::Ref<DropdownListItem> AddListItem(const calvex::Ref<DropdownOption>& option,
                                              const calvex::Ref<DropdownListItem>& itemTemplate);
    // The overloads differ by argument count: this one is told where the fade starts, the next one
    // only where it ends.
    void FadeList(float duration, float start, float end);
    void FadeList(float duration, float alpha);
    void SetListAlpha(float alpha);
    void MirrorIfOutside(const calvex::Ref<Canvas>& rootCanvas, const calvex::Ref<RectTransform>& listRect);
    void LayoutItems(const calvex::Ref<RectTransform>& content, const calvex::Ref<RectTransform>& itemRect,
                     const calvex::Ref<RectTransform>& listRect);
};
} // namespace OrvelEngine::UI
