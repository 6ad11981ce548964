/*
 * Checks the controls that DefaultControlFactory builds from resources without sprites. A table
 * covers size, direct child count and layer for ten controls, while the dropdown and the panel get
 * tests of their own. ParentAndAlign is checked along the way: it hands the parent's layer down
 * the whole tree, and a null parent leaves the panel as it was.
 */
#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Scripts/EngineUI/Core/DefaultControlFactory.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Factory = DefaultControlFactory;

Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return object->GetComponent<RectTransform>();
}

// Every object of the tree has the layer.
bool AllOnLayer(const Ref<GameObject>& object, int32_t layer)
{
    // The first object on another layer ends the search; an object without children ends the
    // recursion.
    if (object->get_layer() != layer)
        return false;
    const Ref<OrvelEngine::Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (!AllOnLayer(transform->GetChild(i)->get_gameObject(), layer))
            return false;
    return true;
}

class DefaultControlFactoryTests : public EngineUIFixture
{
};

// Resources with every sprite none: each control still builds.
TEST_F(DefaultControlFactoryTests, EachControlHasItsSizeAndChildrenAndOneLayer)
{
    const DefaultControlResources none{};
    // Each row holds a factory function, the root's expected sizeDelta and its number of direct
    // children. Grandchildren are not counted, so the slider's 3 says nothing about what lies
    // deeper.
    const struct
    {
        const char* name;
        Ref<GameObject> (*build)(const DefaultControlResources&);
        Vector2 size;
        int32_t children;
    } cases[] = {
        {"button", &Factory::CreateButton, {160, 30}, 1},
        {"slider", &Factory::CreateSlider, {160, 20}, 3},
        {"scrollbar", &Factory::CreateScrollbar, {160, 20}, 1},
        {"toggle", &Factory::CreateToggle, {160, 20}, 2},
        {"input field", &Factory::CreateInputField, {160, 30}, 2},
        {"dropdown", &Factory::CreateDropdown, {160, 30}, 3},
        {"scroll view", &Factory::CreateScrollView, {200, 200}, 3},
        {"image", &Factory::CreateImage, {100, 100}, 0},
        {"raw image", &Factory::CreateRawImage, {100, 100}, 0},
        {"text", &Factory::CreateText, {160, 30}, 0},
    };
    // One inactive shelf takes the controls in turn, and they gather under it until tear-down.
    const Ref<GameObject> shelf = UIObject("Shelf");
    shelf->set_layer(5);
    SetActive(shelf, false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<GameObject> root = c.build(none);
        // A new control has no parent; its layer is checked before ParentAndAlign and again after
        // it, when the whole tree must have moved to the shelf's layer 5.
        EXPECT_TRUE(root->get_transform()->get_parent().IsNull());
        EXPECT_EQ(RectOf(root)->get_sizeDelta().x, c.size.x);
        EXPECT_EQ(RectOf(root)->get_sizeDelta().y, c.size.y);
        EXPECT_EQ(root->get_transform()->get_childCount(), c.children);
        EXPECT_TRUE(AllOnLayer(root, root->get_layer()));
        Factory::ParentAndAlign(root, shelf);
        EXPECT_TRUE(AllOnLayer(root, 5)) << "the parent's layer, all the way down";
    }
}

TEST_F(DefaultControlFactoryTests, TheDropdownShowsItsFirstOptionOverAnInactiveTemplate)
{
    const Ref<GameObject> root = Factory::CreateDropdown(DefaultControlResources{});
    const Ref<Dropdown> dropdown = root->GetComponent<Dropdown>();
    // A fatal check, since the lines below dereference the dropdown.
    ASSERT_FALSE(dropdown.IsNull());
    EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf());
    EXPECT_EQ(dropdown->get_captionText()->get_text()->ToUtf8(), "First");
    EXPECT_EQ(dropdown->get_options()->Count(), 3);
    // The item label inside the template shows the first option too, before any list has been
    // opened.
    EXPECT_EQ(dropdown->get_itemText()->get_text()->ToUtf8(), "First");
    const Ref<RectTransform> templ = dropdown->get_template();
    // A pivot y of 1 is the template's top edge, so its 150 px extend downwards from the pivot.
    EXPECT_EQ(templ->get_sizeDelta().y, 150.0f);
    EXPECT_EQ(templ->get_pivot().y, 1.0f);
    EXPECT_EQ(templ->get_childCount(), 2) << "viewport and scrollbar";

    // Its template passes the dropdown's checks: it opens with one item per option.
    const Ref<GameObject> canvas = CanvasObject("Canvas");
    // The dropdown goes under a canvas before Show, because opening also places a click blocker on
    // the canvas.
    Factory::ParentAndAlign(root, canvas);
    dropdown->Show();
    ASSERT_FALSE(dropdown->m_Dropdown.IsNull());
    EXPECT_EQ(dropdown->m_Items->Count(), 3);
    // Items count from zero, so index 2 is the last of the three options.
    EXPECT_EQ(dropdown->m_Items->At(2)->m_Text->get_text()->ToUtf8(), "Third");
}

TEST_F(DefaultControlFactoryTests, APanelFillsWhatItIsParentedUnderAndNoParentChangesNothing)
{
    const Ref<GameObject> host = UIObject("Host");
    // The host's size and layer are set to values the panel must take over: 40 x 40 and layer 3.
    RectOf(host)->set_sizeDelta(Vector2{40.0f, 40.0f});
    host->set_layer(3);
    const Ref<GameObject> panel = Factory::CreatePanel(DefaultControlResources{});
    // The layer is read before the call with a null parent, so the check afterwards compares
    // against the panel's own starting layer and not a fixed number.
    const int32_t layer = panel->get_layer();
    Factory::ParentAndAlign(panel, nullptr);
    EXPECT_TRUE(panel->get_transform()->get_parent().IsNull());
    EXPECT_EQ(panel->get_layer(), layer);
    Factory::ParentAndAlign(panel, host);
    // get_rect gives the size that results from the parent, so 40 x 40 shows that the panel fills
    // the host.
    const OrvelEngine::Rect rect = RectOf(panel)->get_rect();
    EXPECT_EQ(rect.width, 40.0f);
    EXPECT_EQ(rect.height, 40.0f);
    EXPECT_EQ(panel->get_layer(), 3);
    const OrvelEngine::Color color = panel->GetComponent<Image>()->get_color();
    // 0.392 has no exact float form, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(color.a, 0.392f);
    EXPECT_EQ(panel->GetComponent<Image>()->get_imageType(), ImageType::Sliced);
}
} // namespace
