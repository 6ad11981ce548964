/*
 * Builds ready-made UI controls as trees of game objects, with their components wired together and
 * their rects laid out. Each creator makes a root, hangs children under it, adds images, texts and
 * the control itself, and hands the control the parts it drives; the root is returned without a
 * parent for the caller to place. The scrollbar is also a building block of the dropdown and the
 * scroll view. Order matters where a step reads what an earlier one made, such as a rect, a colour
 * or an option list.
 */
#include "Scripts/EngineUI/Core/DefaultControlFactory.h"

#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Mask.h"
#include "Scripts/EngineUI/Core/RawImage.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"
#include "Scripts/EngineUI/Core/Scrollbar.h"
#include "Scripts/EngineUI/Core/Slider.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/Toggle.h"
#include "Scripts/EngineUI/Core/UITexts.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
constexpr Color kDefaultSelectableColor{1.0f, 1.0f, 1.0f, 1.0f};
// White at 0.392 alpha, so whatever lies behind a panel or scroll view shows through.
constexpr Color kPanelColor{1.0f, 1.0f, 1.0f, 0.392f};
// 50 of 255 is about 0.196 in each channel: a dark, opaque grey.
constexpr Color kTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return object->GetComponent<RectTransform>();
}

// Sets only the anchors. The rect's size is the anchored span plus sizeDelta, so callers that want
// it to match the span exactly also set sizeDelta to zero.
void Fill(const Ref<RectTransform>& rect, Vector2 min, Vector2 max)
{
    rect->set_anchorMin(min);
    rect->set_anchorMax(max);
}

// Places the two corners relative to their anchors. Insets are therefore positive for the lower
// corner and negative for the upper one.
void Offsets(const Ref<RectTransform>& rect, Vector2 lower, Vector2 upper)
{
    rect->SetLowerCornerOffset(lower);
    rect->SetUpperCornerOffset(upper);
}

Ref<Image> AddImage(const Ref<GameObject>& object, const Ref<Sprite>& sprite, bool sliced, Color color)
{
    const Ref<Image> image = object->AddComponent<Image>();
    image->set_sourceSprite(sprite);
    // Without the flag the image keeps the type its component starts with.
    if (sliced)
        image->set_imageType(ImageType::Sliced);
    image->set_color(color);
    return image;
}

Ref<Text> AddText(const Ref<GameObject>& object, const char* content)
{
    const Ref<Text> text = object->AddComponent<Text>();
    text->set_text(calvex::NewString(content));
    // Each text made here starts in the default grey; a caller wanting another colour sets it
    // afterwards, as the input field does for its hint.
    DefaultControlFactory::ApplyDefaultTextColor(text);
    return text;
}

// The vertical scrollbar at the right edge, its layout flipped with its direction.
void MakeVerticalBar(const Ref<Scrollbar>& bar)
{
    // Turned before the width is read: the turn flips the rect along with the direction, so the x
    // kept below is the thickness of the upright bar.
    bar->ChangeDirection(ScrollbarDirection::BottomToTop, true);
    const Ref<RectTransform> rect = RectOf(bar->get_gameObject());
    Fill(rect, Vector2{1.0f, 0.0f}, Vector2{1.0f, 1.0f});
    rect->set_pivot(Vector2{1.0f, 1.0f});
    // The anchors meet at x = 1, so sizeDelta.x is the whole width, while in y they span the
    // parent and 0 means its full height.
    rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, 0.0f});
}
} // namespace

Ref<GameObject> DefaultControlFactory::CreateRoot(const char* name, Vector2 size)
{
    const Ref<GameObject> root = calvex::New<GameObject>(calvex::NewString(name));
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateChild(const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> child = calvex::New<GameObject>(calvex::NewString(name));
    child->AddComponent<RectTransform>();
    ParentAndAlign(child, parent);
    return child;
}

void DefaultControlFactory::ParentAndAlign(const Ref<GameObject>& child, const Ref<GameObject>& parent)
{
    // With no parent the child is left as it is, its layer included.
    if (parent == nullptr)
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    // The whole subtree takes the parent's layer because the child may already have children, as a
    // finished scrollbar has its sliding area and handle.
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControlFactory::SetLayerRecursively(const Ref<GameObject>& object, int32_t layer)
{
    object->set_layer(layer);
    const Ref<Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControlFactory::ApplyDefaultTextColor(const Ref<Text>& text)
{
    text->set_color(kTextColor);
}

void DefaultControlFactory::ApplyDefaultTransitionColors(const Ref<Selectable>&)
{
}

Ref<GameObject> DefaultControlFactory::CreatePanel(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryPanel, kTallElementSize);
    const Ref<RectTransform> rect = RectOf(root);
    // Anchors at opposite corners with zero position and zero sizeDelta stretch the panel over its
    // whole parent, replacing the size given to CreateRoot.
    Fill(rect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    AddImage(root, resources.backgroundSprite, true, kPanelColor);
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateButton(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryButton, kTallElementSize);
    const Ref<GameObject> label = calvex::New<GameObject>(calvex::NewString(kFactoryLabel));
    ParentAndAlign(label, root);
    AddImage(root, resources.standardSprite, true, kDefaultSelectableColor);
    ApplyDefaultTransitionColors(Ref<Selectable>(root->AddComponent<Button>().Get()));
    const Ref<Text> text = AddText(label, kFactoryButton);
    text->set_alignment(TextAnchor::MiddleCenter);
    // No RectTransform is added to the label explicitly, unlike in CreateChild. The layout relies
    // on the Text component bringing one, so it must stay after AddText.
    const Ref<RectTransform> rect = RectOf(label);
    Fill(rect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(Vector2{0.0f, 0.0f});
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateText(const Resources&)
{
    const Ref<GameObject> root = CreateRoot(kFactoryText, kTallElementSize);
    AddText(root, kFactoryTextString);
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateImage(const Resources&)
{
    // The resources are not used: the image starts without a sprite from the factory.
    const Ref<GameObject> root = CreateRoot(kFactoryImage, kImageElementSize);
    root->AddComponent<Image>();
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateRawImage(const Resources&)
{
    const Ref<GameObject> root = CreateRoot(kFactoryRawImage, kImageElementSize);
    root->AddComponent<RawImage>();
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateSlider(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactorySlider, kShortElementSize);
    const Ref<GameObject> background = CreateChild(kFactoryBackground, root);
    const Ref<GameObject> fillArea = CreateChild(kFactoryFillArea, root);
    const Ref<GameObject> fill = CreateChild(kFactoryFill, fillArea);
    const Ref<GameObject> handleArea = CreateChild(kFactoryHandleArea, root);
    const Ref<GameObject> handle = CreateChild(kFactoryHandle, handleArea);

    AddImage(background, resources.backgroundSprite, true, kDefaultSelectableColor);
    AddImage(fill, resources.standardSprite, true, kDefaultSelectableColor);
    const Ref<Image> handleImage = AddImage(handle, resources.knobSprite, false, kDefaultSelectableColor);
    const Ref<Slider> slider = root->AddComponent<Slider>();
    // The slider is handed the inner rects, fill and handle; the areas around them carry the
    // insets set below.
    slider->set_fill(RectOf(fill));
    slider->set_handle(RectOf(handle));
    // Selection looks show on the handle, not on the track behind it.
    slider->set_transitionGraphic(Ref<Graphic>(handleImage.Get()));
    slider->set_direction(SliderDirection::LeftToRight);
    ApplyDefaultTransitionColors(Ref<Selectable>(slider.Get()));

    // Anchors from 0.25 to 0.75 make the track the middle half of the slider's height. The fill
    // area uses the same band, so the two line up.
    Fill(RectOf(background), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f});
    RectOf(background)->set_sizeDelta(Vector2{0.0f, 0.0f});
    Fill(RectOf(fillArea), Vector2{0.0f, 0.25f}, Vector2{1.0f, 0.75f});
    // With a centred pivot, a width 20 less than the slider's would leave 10 free at each side;
    // the shift of -5 makes that 5 on the left and 15 on the right. The fill then adds 10 to its
    // own anchored width.
    RectOf(fillArea)->set_anchoredPosition(Vector2{-5.0f, 0.0f});
    RectOf(fillArea)->set_sizeDelta(Vector2{-20.0f, 0.0f});
    RectOf(fill)->set_sizeDelta(Vector2{10.0f, 0.0f});
    // Leaves 10 free at each end, half of the 20-wide handle, so a handle centred on either end of
    // the area still stays within the slider.
    RectOf(handleArea)->set_sizeDelta(Vector2{-20.0f, 0.0f});
    Fill(RectOf(handleArea), Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    RectOf(handle)->set_sizeDelta(Vector2{20.0f, 0.0f});
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateScrollbar(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryScrollbar, kShortElementSize);
    const Ref<GameObject> area = CreateChild(kFactorySlidingArea, root);
    const Ref<GameObject> handle = CreateChild(kFactoryHandle, area);

    AddImage(root, resources.backgroundSprite, true, kDefaultSelectableColor);
    const Ref<Image> handleImage = AddImage(handle, resources.standardSprite, true, kDefaultSelectableColor);
    // The area gives up 20 on each axis and the handle adds 20 back. In a bar 160 wide the area is
    // 140, and a handle anchored across all of it is 160, the full bar. Changing one figure
    // without the other breaks this match.
    RectOf(area)->set_sizeDelta(Vector2{-20.0f, -20.0f});
    Fill(RectOf(area), Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    RectOf(handle)->set_sizeDelta(Vector2{20.0f, 20.0f});
    const Ref<Scrollbar> bar = root->AddComponent<Scrollbar>();
    bar->set_handle(RectOf(handle));
    bar->set_transitionGraphic(Ref<Graphic>(handleImage.Get()));
    ApplyDefaultTransitionColors(Ref<Selectable>(bar.Get()));
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateToggle(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryToggle, kShortElementSize);
    const Ref<GameObject> background = CreateChild(kFactoryBackground, root);
    const Ref<GameObject> checkmark = CreateChild(kFactoryCheckmark, background);
    const Ref<GameObject> label = CreateChild(kFactoryLabel, root);

    const Ref<Toggle> toggle = root->AddComponent<Toggle>();
    toggle->set_isOn(true);
    const Ref<Image> backgroundImage =
        AddImage(background, resources.standardSprite, true, kDefaultSelectableColor);
    const Ref<Image> checkImage = checkmark->AddComponent<Image>();
    checkImage->set_sourceSprite(resources.checkmarkSprite);
    AddText(label, kFactoryToggle);
    toggle->m_CheckGraphic = Ref<Graphic>(checkImage.Get());
    // The box shows the selection looks, while the checkmark is kept apart as the graphic for the
    // on state.
    toggle->set_transitionGraphic(Ref<Graphic>(backgroundImage.Get()));
    ApplyDefaultTransitionColors(Ref<Selectable>(toggle.Get()));

    const Ref<RectTransform> b = RectOf(background);
    // Both anchors sit on the top left corner, so the box keeps its 20 by 20 size whatever the
    // toggle's size. With a centred pivot, position (10, -10) puts its edges right on that corner.
    Fill(b, Vector2{0.0f, 1.0f}, Vector2{0.0f, 1.0f});
    b->set_anchoredPosition(Vector2{10.0f, -10.0f});
    b->set_sizeDelta(Vector2{20.0f, 20.0f});
    const Ref<RectTransform> c = RectOf(checkmark);
    Fill(c, Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f});
    c->set_anchoredPosition(Vector2{0.0f, 0.0f});
    c->set_sizeDelta(Vector2{20.0f, 20.0f});
    const Ref<RectTransform> l = RectOf(label);
    Fill(l, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    // The label begins 23 from the left, 3 clear of the 20-wide box, and stops 5 short of the
    // right edge.
    Offsets(l, Vector2{23.0f, 1.0f}, Vector2{-5.0f, -2.0f});
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateInputField(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryInputField, kTallElementSize);
    const Ref<GameObject> placeholder = CreateChild(kFactoryPlaceholder, root);
    const Ref<GameObject> textObject = CreateChild(kFactoryText, root);

    AddImage(root, resources.inputFieldSprite, true, kDefaultSelectableColor);
    const Ref<InputField> field = root->AddComponent<InputField>();
    ApplyDefaultTransitionColors(Ref<Selectable>(field.Get()));
    const Ref<Text> text = AddText(textObject, "");
    // Rich text is off so that tags typed by the user appear as typed instead of changing the
    // style.
    text->set_richText(false);
    const Ref<Text> hint = AddText(placeholder, kFactoryPlaceholderString);
    hint->set_fontStyle(FontStyle::Italic);
    // Taken from the text's colour, which AddText has already set: the hint gets the same grey
    // with alpha 0.5 instead of 1.
    Color faded = text->get_color();
    faded.a *= 0.5f;
    hint->set_color(faded);
    for (const Ref<GameObject>& child : {textObject, placeholder})
    {
        const Ref<RectTransform> rect = RectOf(child);
        Fill(rect, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
        rect->set_sizeDelta(Vector2{0.0f, 0.0f});
        // Text and hint get the same insets, 10 at the sides, 6 below and 7 above, so the hint
        // stands where the typed text will appear.
        Offsets(rect, Vector2{10.0f, 6.0f}, Vector2{-10.0f, -7.0f});
    }
    field->set_label(text);
    field->set_placeholderGraphic(Ref<Graphic>(hint.Get()));
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateDropdown(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryDropdown, kTallElementSize);
    const Ref<GameObject> label = CreateChild(kFactoryLabel, root);
    const Ref<GameObject> arrow = CreateChild(kFactoryArrow, root);
    // The template subtree is the list: a viewport, the content inside it and a single sample item
    // with its own background, checkmark and label.
    const Ref<GameObject> templ = CreateChild(kFactoryTemplate, root);
    const Ref<GameObject> viewport = CreateChild(kFactoryViewport, templ);
    const Ref<GameObject> content = CreateChild(kFactoryContent, viewport);
    const Ref<GameObject> item = CreateChild(kFactoryItem, content);
    const Ref<GameObject> itemBackground = CreateChild(kFactoryItemBackground, item);
    const Ref<GameObject> itemCheckmark = CreateChild(kFactoryItemCheckmark, item);
    const Ref<GameObject> itemLabel = CreateChild(kFactoryItemLabel, item);

    const Ref<GameObject> scrollbarObject = CreateScrollbar(resources);
    // The scrollbar comes back without a parent and must be attached here to belong to the
    // template.
    ParentAndAlign(scrollbarObject, templ);
    const Ref<Scrollbar> scrollbar = scrollbarObject->GetComponent<Scrollbar>();
    MakeVerticalBar(scrollbar);

    const Ref<Text> itemText = AddText(itemLabel, "");
    itemText->set_alignment(TextAnchor::MiddleLeft);
    const Ref<Image> itemBackgroundImage = itemBackground->AddComponent<Image>();
    itemBackgroundImage->set_color(Color{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f});
    const Ref<Image> itemCheckImage = itemCheckmark->AddComponent<Image>();
    itemCheckImage->set_sourceSprite(resources.checkmarkSprite);
    const Ref<Toggle> itemToggle = item->AddComponent<Toggle>();
    // The item's background shows its selection looks; the check image marks it as chosen.
    itemToggle->set_transitionGraphic(Ref<Graphic>(itemBackgroundImage.Get()));
    itemToggle->m_CheckGraphic = Ref<Graphic>(itemCheckImage.Get());
    itemToggle->set_isOn(true);

    const Ref<Image> templateImage = templ->AddComponent<Image>();
    templateImage->set_sourceSprite(resources.standardSprite);
    templateImage->set_imageType(ImageType::Sliced);
    const Ref<ScrollRect> scrollRect = templ->AddComponent<ScrollRect>();
    scrollRect->set_content(RectOf(content));
    scrollRect->set_viewport(RectOf(viewport));
    scrollRect->set_horizontal(false);
    scrollRect->set_movementType(ScrollMovement::Clamped);
    scrollRect->set_verticalScrollbar(scrollbar);
    scrollRect->set_verticalBarMode(ScrollbarVisibility::HideWhenFitsAndResizeView);
    scrollRect->set_verticalBarGap(-3.0f);

    // The viewport's image only gives the clipping shape and is not drawn itself.
    viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    const Ref<Image> viewportImage = viewport->AddComponent<Image>();
    viewportImage->set_sourceSprite(resources.maskSprite);
    viewportImage->set_imageType(ImageType::Sliced);

    const Ref<Text> caption = AddText(label, "");
    caption->set_alignment(TextAnchor::MiddleLeft);
    arrow->AddComponent<Image>()->set_sourceSprite(resources.dropdownArrowSprite);

    const Ref<Image> rootImage = AddImage(root, resources.standardSprite, true, kDefaultSelectableColor);
    const Ref<Dropdown> dropdown = root->AddComponent<Dropdown>();
    dropdown->set_transitionGraphic(Ref<Graphic>(rootImage.Get()));
    ApplyDefaultTransitionColors(Ref<Selectable>(dropdown.Get()));
    dropdown->set_template(RectOf(templ));
    dropdown->set_captionText(caption);
    dropdown->set_itemText(itemText);
    // The sample item shows the first option in place of its empty text, so kFactoryOptions needs
    // at least one entry.
    itemText->set_text(calvex::NewString(kFactoryOptions[0]));
    const auto options = calvex::List<Ref<calvex::String>>::New();
    for (const char* option : kFactoryOptions)
        options->Add(calvex::NewString(option));
    dropdown->AddTextOptions(options);
    // The caption was created empty and gets its text here, so both set_captionText and
    // AddTextOptions have to come first.
    dropdown->RefreshCaption();

    const Ref<RectTransform> l = RectOf(label);
    Fill(l, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    // The right inset of 25 is the arrow's room: the arrow is 20 wide and centred 15 from the
    // right edge, so it covers the stretch from 5 to 25.
    Offsets(l, Vector2{10.0f, 6.0f}, Vector2{-25.0f, -7.0f});
    const Ref<RectTransform> a = RectOf(arrow);
    Fill(a, Vector2{1.0f, 0.5f}, Vector2{1.0f, 0.5f});
    a->set_sizeDelta(Vector2{20.0f, 20.0f});
    a->set_anchoredPosition(Vector2{-15.0f, 0.0f});
    const Ref<RectTransform> t = RectOf(templ);
    // Anchored to the control's bottom edge with the pivot at its own top, the list hangs below
    // the control. The y of 2 lifts it to overlap the control by 2, and it is 150 high.
    Fill(t, Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f});
    t->set_pivot(Vector2{0.5f, 1.0f});
    t->set_anchoredPosition(Vector2{0.0f, 2.0f});
    t->set_sizeDelta(Vector2{0.0f, 150.0f});
    const Ref<RectTransform> v = RectOf(viewport);
    Fill(v, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    // Being 18 narrower than the template with the pivot on the left, the viewport gives up that
    // strip at the right, where the scrollbar stands.
    v->set_sizeDelta(Vector2{-18.0f, 0.0f});
    v->set_pivot(Vector2{0.0f, 1.0f});
    const Ref<RectTransform> c = RectOf(content);
    // The content hangs from the viewport's top edge at full width. At 28 high it leaves 4 above
    // and 4 below the 20-high item centred in it.
    Fill(c, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f});
    c->set_pivot(Vector2{0.5f, 1.0f});
    c->set_anchoredPosition(Vector2{0.0f, 0.0f});
    c->set_sizeDelta(Vector2{0.0f, 28.0f});
    const Ref<RectTransform> i = RectOf(item);
    Fill(i, Vector2{0.0f, 0.5f}, Vector2{1.0f, 0.5f});
    i->set_sizeDelta(Vector2{0.0f, 20.0f});
    const Ref<RectTransform> ib = RectOf(itemBackground);
    Fill(ib, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    ib->set_sizeDelta(Vector2{0.0f, 0.0f});
    const Ref<RectTransform> ic = RectOf(itemCheckmark);
    // The checkmark fills the first 20 units from the item's left edge, and the label's left inset
    // of 20 starts right after it.
    Fill(ic, Vector2{0.0f, 0.5f}, Vector2{0.0f, 0.5f});
    ic->set_sizeDelta(Vector2{20.0f, 20.0f});
    ic->set_anchoredPosition(Vector2{10.0f, 0.0f});
    const Ref<RectTransform> il = RectOf(itemLabel);
    Fill(il, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    Offsets(il, Vector2{20.0f, 1.0f}, Vector2{-10.0f, -2.0f});

    // Switched off last, once its parts are built and wired, so the new control starts with its
    // list hidden.
    templ->SetActive(false);
    return root;
}

Ref<GameObject> DefaultControlFactory::CreateScrollView(const Resources& resources)
{
    const Ref<GameObject> root = CreateRoot(kFactoryScrollView, Vector2{200.0f, 200.0f});
    const Ref<GameObject> viewport = CreateChild(kFactoryViewport, root);
    const Ref<GameObject> content = CreateChild(kFactoryContent, viewport);

    const Ref<GameObject> horizontalObject = CreateScrollbar(resources);
    // Both bars come from the same creator with the same name, so each is renamed to tell them
    // apart.
    horizontalObject->set_name(calvex::NewString(kFactoryHorizontalBar));
    ParentAndAlign(horizontalObject, root);
    const Ref<RectTransform> h = RectOf(horizontalObject);
    // Lies along the bottom edge: the x anchors span the view, so width 0 means full width, while
    // the height given by CreateScrollbar is kept as the thickness.
    Fill(h, Vector2{0.0f, 0.0f}, Vector2{1.0f, 0.0f});
    h->set_pivot(Vector2{0.0f, 0.0f});
    h->set_sizeDelta(Vector2{0.0f, h->get_sizeDelta().y});

    const Ref<GameObject> verticalObject = CreateScrollbar(resources);
    verticalObject->set_name(calvex::NewString(kFactoryVerticalBar));
    ParentAndAlign(verticalObject, root);
    MakeVerticalBar(verticalObject->GetComponent<Scrollbar>());

    const Ref<RectTransform> v = RectOf(viewport);
    // Covers the whole view at first; unlike in the dropdown, no strip is set aside for the bars.
    Fill(v, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    v->set_sizeDelta(Vector2{0.0f, 0.0f});
    v->set_pivot(Vector2{0.0f, 1.0f});
    viewport->AddComponent<Mask>()->set_drawMaskGraphic(false);
    const Ref<Image> viewportImage = viewport->AddComponent<Image>();
    viewportImage->set_sourceSprite(resources.maskSprite);
    viewportImage->set_imageType(ImageType::Sliced);
    const Ref<RectTransform> c = RectOf(content);
    Fill(c, Vector2{0.0f, 1.0f}, Vector2{1.0f, 1.0f});
    // As wide as the viewport but 300 high in a view of 200, so 100 units lie outside it: there is
    // something to scroll vertically and nothing horizontally.
    c->set_sizeDelta(Vector2{0.0f, 300.0f});
    c->set_pivot(Vector2{0.0f, 1.0f});

    const Ref<ScrollRect> scrollRect = root->AddComponent<ScrollRect>();
    // The scroll rect is wired after both bars, the viewport and the content exist, since it is
    // handed references to all four.
    scrollRect->set_content(c);
    scrollRect->set_viewport(v);
    scrollRect->set_horizontalScrollbar(horizontalObject->GetComponent<Scrollbar>());
    scrollRect->set_verticalScrollbar(verticalObject->GetComponent<Scrollbar>());
    scrollRect->set_horizontalBarMode(ScrollbarVisibility::HideWhenFitsAndResizeView);
    scrollRect->set_verticalBarMode(ScrollbarVisibility::HideWhenFitsAndResizeView);
    scrollRect->set_horizontalBarGap(-3.0f);
    scrollRect->set_verticalBarGap(-3.0f);
    AddImage(root, resources.backgroundSprite, true, kPanelColor);
    return root;
}
} // namespace OrvelEngine::UI
