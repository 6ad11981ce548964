/*
 * Drives a dropdown through its value, its template checks and the life of its open list. The
 * fixture builds the control and template by hand, so the expected positions follow from the
 * numbers in Build. Show copies the template into a list and puts a blocker below it; choosing an
 * item, clicking the blocker or calling Hide removes the blocker at once and lets the list fade.
 * Tests that need the list gone therefore run frames or disable the dropdown. Value changes arrive
 * as text through AnnounceInt and are read with TakeAnnounced.
 */
#include "Tests/Scripts/EngineUI/ControlsFixture.h"

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/Toggle.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Canvas;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Values = std::vector<std::string>;

// Goes through the float form, whose %g prints whole numbers bare, so index 2 is announced as "2".
void AnnounceInt(int32_t value)
{
    ControlsFixture::AnnounceFloat(static_cast<float>(value));
}

Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return object->GetComponent<RectTransform>();
}

// A 160 x 30 dropdown with a caption, and under it a template of 160 x 68: a content rect holding one
// 20 px item toggle with a label, 4 px from the content's top.
class DropdownTests : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        Build(100, 150);
    }
    // Positions are relative to the parent's bottom left. At y = 150 the template spans 80 to 148
    // on the screen, ending 2 px below the dropdown. The item covers 44 to 64 of the 68 px
    // content, which leaves the 4 px at the top.
    void Build(float x, float y)
    {
        m_Dropdown = Control<Dropdown>("Dropdown", "Dropdown", x, y, 160, 30);
        const Ref<GameObject> root = m_Dropdown->get_gameObject();
        m_Caption = AddUI<Text>(ElementObject("Label", root), "Text");
        m_Template = Placed("Template", 0, -70, 160, 68, root);
        m_Content = Placed("Content", 0, 0, 160, 68, m_Template);
        m_Item = Placed("Item", 0, 44, 160, 20, m_Content);
        AddUI<Toggle>(m_Item, "Toggle");
        m_ItemLabel = AddUI<Text>(ElementObject("Item Label", m_Item), "Text");
        m_Dropdown->set_template(RectOf(m_Template));
        m_Dropdown->set_captionText(m_Caption);
        m_Dropdown->set_itemText(m_ItemLabel);
        m_Dropdown->get_onValueChanged()->AddListener(DropdownValueEvent::Callback::Bind<&AnnounceInt>());
        // Deactivated last, so that the toggle and label scripts were added while their objects
        // were still active.
        SetActive(m_Template, false);
    }
    void AddOptions(std::initializer_list<const char*> texts)
    {
        const auto list = calvex::List<Ref<calvex::String>>::New();
        for (const char* text : texts)
            list->Add(calvex::NewString(text));
        m_Dropdown->AddTextOptions(list);
    }
    std::string Caption() { return m_Caption->get_text()->ToUtf8(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    Ref<Dropdown> m_Dropdown;
    Ref<Text> m_Caption;
    Ref<GameObject> m_Template;
    Ref<GameObject> m_Content;
    Ref<GameObject> m_Item;
    Ref<Text> m_ItemLabel;
};

TEST_F(DropdownTests, TheValueIsClampedBeforeItIsComparedAndTheCaptionFollowsIt)
{
    EXPECT_EQ(Caption(), "") << "no options: the empty option";
    m_Dropdown->set_value(1);
    EXPECT_TRUE(TakeAnnounced().empty()) << "no options, nothing to choose";
    AddOptions({"First", "Second", "Third"});
    EXPECT_EQ(Caption(), "First");
    // With three options 7 is clamped to 2, and the listener receives the clamped value, not the
    // one passed in.
    m_Dropdown->set_value(7);
    EXPECT_EQ(TakeAnnounced(), (Values{"2"}));
    EXPECT_EQ(m_Dropdown->get_value(), 2);
    EXPECT_EQ(Caption(), "Third");
    m_Dropdown->set_value(7);
    m_Dropdown->set_value(2);
    EXPECT_TRUE(TakeAnnounced().empty()) << "7 clamps to the value already held";
    // Negative values clamp to the first option, so -4 is announced as "0".
    m_Dropdown->set_value(-4);
    EXPECT_EQ(TakeAnnounced(), (Values{"0"}));
    m_Dropdown->ClearOptions();
    EXPECT_EQ(Caption(), "");
}

TEST_F(DropdownTests, AMalformedTemplateLogsItsErrorAndNeverOpens)
{
    AddOptions({"First"});
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {{"no template", "has no template"},
                 {"toggle on the template itself", "needs an item toggle"},
                 {"item text outside the toggle", "text must lie under"}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // Each case starts from a fresh fixture. The first TearDown closes the set-up that gtest
        // made, and gtest's own closes the last SetUp made here, so the calls stay paired.
        TearDown();
        SetUp();
        AddOptions({"First"});
        if (i == 0)
            m_Dropdown->set_template(nullptr);
        if (i == 1)
        {
            // Destroying the item takes its toggle and label along. The only toggle left is then
            // on the template itself, which does not count as an item.
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(m_Item.Get()));
            AddUI<Toggle>(m_Template, "Toggle");
        }
        // The caption lies under the dropdown's root, outside the template's item toggle.
        if (i == 2)
            m_Dropdown->set_itemText(m_Caption);
        m_Dropdown->Show();
        m_Dropdown->Show();
        EXPECT_EQ(LogsContaining(cases[i].error).size(), 2u) << "every Show tries again";
        // A refused Show leaves nothing half open: no list, no blocker, and the template still
        // inactive.
        EXPECT_TRUE(m_Dropdown->m_Dropdown.IsNull());
        EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull());
        EXPECT_FALSE(m_Template->get_activeSelf());
    }
}

TEST_F(DropdownTests, ShowStacksOneItemPerOptionOverABlockerJustUnderTheList)
{
    AddOptions({"First", "Second", "Third"});
    // Choosing option 1 first lets the test tell the chosen item apart from the default first one,
    // both in the toggles and in the selection.
    m_Dropdown->set_value(1);
    // (180, 165) is the centre of the dropdown, which spans 100 to 260 by 150 to 180.
    m_Dropdown->OnPointerClicked(PointerAt(180, 165, m_Dropdown->get_gameObject()));
    const Ref<GameObject> list = m_Dropdown->m_Dropdown;
    ASSERT_FALSE(list.IsNull());
    EXPECT_EQ(list->get_name()->ToUtf8(), "Options list");
    EXPECT_FALSE(m_Template->get_activeSelf());

    const Ref<Canvas> listCanvas = list->GetComponent<Canvas>();
    ASSERT_FALSE(listCanvas.IsNull());
    EXPECT_TRUE(listCanvas->get_overrideSorting());
    EXPECT_EQ(listCanvas->get_sortingOrder(), 30000);
    const Ref<GameObject> blocker = m_Dropdown->m_Blocker;
    ASSERT_FALSE(blocker.IsNull());
    EXPECT_EQ(blocker->get_name()->ToUtf8(), "Click blocker");
    const Ref<Canvas> blockerCanvas = blocker->GetComponent<Canvas>();
    // One below the list's order and in the same sorting layer, so the blocker comes directly
    // beneath the list.
    EXPECT_EQ(blockerCanvas->get_sortingOrder(), 29999);
    EXPECT_EQ(blockerCanvas->get_sortingLayerID(), listCanvas->get_sortingLayerID());
    // The blocker hangs from the canvas, not from the dropdown.
    EXPECT_EQ(blocker->get_transform()->get_parent().Get(), m_Canvas->get_transform().Get());
    EXPECT_EQ(RectOf(blocker)->get_anchorMax().x, 1.0f);

    const auto& items = m_Dropdown->m_Items;
    ASSERT_EQ(items->Count(), 3);
    const char* names[] = {"Item 0: First", "Item 1: Second", "Item 2: Third"};
    // Item centres are measured from the content's bottom: 94, 74 and 54 for k = 0, 1 and 2. The
    // added 10 is half an item's height, because the pivot is in the middle.
    for (int32_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        const Ref<DropdownListItem> item = items->At(k);
        EXPECT_EQ(item->get_gameObject()->get_name()->ToUtf8(), names[k]);
        EXPECT_EQ(item->m_Toggle->get_isOn(), k == 1);
        // "Item 0: " is eight characters long, so substr(8) leaves the option's text.
        EXPECT_EQ(item->m_Text->get_text()->ToUtf8(), std::string(names[k]).substr(8));
        // The first option on top, one item height apart.
        EXPECT_FLOAT_EQ(item->m_RectTransform->get_anchoredPosition().y,
                        44.0f + 20.0f * float(2 - k) + 10.0f);
        EXPECT_FLOAT_EQ(item->m_RectTransform->get_sizeDelta().y, 20.0f);
        const Navigation nav = item->m_Toggle->get_navigation();
        EXPECT_EQ(nav.m_Mode, NavigationMode::Explicit);
        // The items form a chain without wrapping: the last has nothing below it and the first
        // nothing above.
        EXPECT_EQ(nav.m_SelectOnDown.Get(), k < 2 ? items->At(k + 1)->m_Toggle.Get() : nullptr);
        EXPECT_EQ(nav.m_SelectOnUp.Get(), k > 0 ? items->At(k - 1)->m_Toggle.Get() : nullptr);
    }
    // 44 below the items plus three of them, less the -4 above: the content's height.
    const Ref<OrvelEngine::Transform> content = items->At(0)->get_transform()->get_parent();
    EXPECT_NE(content.Get(), m_Content->get_transform().Get()) << "the list's own copy";
    EXPECT_FLOAT_EQ(RectOf(content->get_gameObject())->get_sizeDelta().y, 44.0f + 60.0f + 4.0f);
    EXPECT_EQ(m_System->get_currentSelection().Get(), items->At(1)->get_gameObject().Get());

    Frames(10);
    EXPECT_FLOAT_EQ(list->GetComponent<OrvelEngine::CanvasGroup>()->get_alpha(), 1.0f) << "faded in";
    m_Dropdown->Show();
    EXPECT_EQ(m_Dropdown->m_Dropdown.Get(), list.Get()) << "already open";
}

TEST_F(DropdownTests, ChoosingClickingTheBlockerAndReopeningWithinTheFade)
{
    AddOptions({"First", "Second", "Third"});
    m_Dropdown->Show();
    // Empties the list of announcements, so the next check sees only what the click causes.
    TakeAnnounced();
    const Ref<Toggle> third = m_Dropdown->m_Items->At(2)->m_Toggle;
    // The handler is called directly on the toggle, so no raycast decides what is hit.
    third->OnPointerClicked(PointerAt(180, 100, third->get_gameObject()));
    EXPECT_EQ(TakeAnnounced(), (Values{"2"}));
    EXPECT_EQ(Caption(), "Third");
    EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull()) << "the blocker goes at once";
    ASSERT_FALSE(m_Dropdown->m_Dropdown.IsNull()) << "the list fades out first";
    m_Dropdown->Show();
    // A Show that had taken effect would have made a new blocker, so its absence proves that the
    // call was ignored.
    EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull()) << "no Show while the list still exists";
    Frames(10);
    EXPECT_TRUE(m_Dropdown->m_Dropdown.IsNull()) << "destroyed 0.15 s of real time later";
    EXPECT_EQ(m_Dropdown->m_Items->Count(), 0);

    // Re-choosing the chosen item closes the list and announces nothing.
    m_Dropdown->Show();
    // Value 2 is still held from the first choice, so clicking item 2 again changes nothing.
    const Ref<Toggle> chosen = m_Dropdown->m_Items->At(2)->m_Toggle;
    chosen->OnPointerClicked(PointerAt(180, 100, chosen->get_gameObject()));
    EXPECT_TRUE(TakeAnnounced().empty());
    EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull());
    Frames(10);

    // The blocker's click closes the list and leaves the value.
    m_Dropdown->Show();
    const Ref<Button> blocker = m_Dropdown->m_Blocker->GetComponent<Button>();
    // (20, 20) lies outside the dropdown, as a click beside the open list would.
    blocker->OnPointerClicked(PointerAt(20, 20, blocker->get_gameObject()));
    EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull());
    Frames(10);
    EXPECT_TRUE(m_Dropdown->m_Dropdown.IsNull());
    EXPECT_EQ(m_Dropdown->get_value(), 2);
    EXPECT_TRUE(TakeAnnounced().empty());
}

TEST_F(DropdownTests, DisablingWhileTheListClosesDestroysItSoShowWorksAgain)
{
    AddOptions({"First", "Second"});
    for (bool closing : {false, true})
    {
        SCOPED_TRACE(closing ? "closing" : "open");
        m_Dropdown->Show();
        ASSERT_FALSE(m_Dropdown->m_Dropdown.IsNull());
        // The second pass disables the dropdown in the middle of the fade. A list left over at
        // that point would make later Show calls do nothing, as they do while a closing list
        // exists.
        if (closing)
            m_Dropdown->Hide();
        m_Dropdown->set_enabled(false);
        EXPECT_TRUE(m_Dropdown->m_Dropdown.IsNull());
        EXPECT_TRUE(m_Dropdown->m_Blocker.IsNull());
        EXPECT_EQ(m_Dropdown->m_Items->Count(), 0);
        m_Dropdown->set_enabled(true);
        Frames(2);
        m_Dropdown->Show();
        EXPECT_FALSE(m_Dropdown->m_Dropdown.IsNull()) << "opens again";
        // Switching off and on again closes the reopened list at once, so the next pass starts
        // without one.
        m_Dropdown->set_enabled(false);
        m_Dropdown->set_enabled(true);
    }
}

TEST_F(DropdownTests, AListOutsideTheCanvasIsMirroredOnThatAxis)
{
    struct Case
    {
        float x, y;
        bool mirroredX, mirroredY;
    };
    // The screen is 320 x 240. At (100, 20) the template reaches down to 20 - 70 = -50, so y is
    // mirrored; at (200, 150) it reaches right to 200 + 160 = 360, so x is mirrored. At (100, 150)
    // it fits on both axes.
    const Case cases[] = {{100, 150, false, false}, {100, 20, false, true}, {200, 150, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The old dropdown is destroyed with its template, as Build makes a complete new one at
        // the case's position.
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(m_Dropdown->get_gameObject().Get()));
        Build(c.x, c.y);
        AddOptions({"First"});
        m_Dropdown->Show();
        ASSERT_FALSE(m_Dropdown->m_Dropdown.IsNull());
        const Ref<RectTransform> list = RectOf(m_Dropdown->m_Dropdown);
        // Placed puts the template's centre at (80, -36) from the dropdown's bottom left.
        // Mirroring turns the sign over on that axis, so a negative x or a positive y shows it.
        EXPECT_EQ(list->get_anchoredPosition().x < 0.0f, c.mirroredX);
        EXPECT_EQ(list->get_anchoredPosition().y > 0.0f, c.mirroredY);
    }
}
} // namespace
