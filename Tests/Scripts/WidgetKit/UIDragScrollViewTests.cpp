/*
 * Checks which scroll view a drag forwarder passes its press, drag and wheel events to, and when
 * it searches for one. The fixture builds two views and hangs an item under the first; Forwarder
 * adds the component to that item and runs a frame so that its start can search. The tests then
 * move the item, assign a view by hand or disable the component between events, and read the
 * outcome from the scrollView field and the state of the views.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIDragScrollView.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using WidgetKit::UIDragScrollView;
using WidgetKit::UIScrollView;

// Two vertical scroll views, "A" and "B", each over a 300 x 100 window with
// content taller than it, and an item in A's content that forwards to the
// view it finds.
class DragScrollViews : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        // The views take no pointer input from a controller.
        WidgetKit::UICamera::currentScheme = WidgetKit::UICamera::ControlScheme::Touch;
        m_A = View("A");
        m_B = View("B");
        m_Item = Object("Item", m_A->get_gameObject());
    }
    Ref<UIScrollView> View(const char* name)
    {
        Ref<OrvelEngine::GameObject> object = Object(name);
        Ref<WidgetKit::UIPanel> panel = AddKit<WidgetKit::UIPanel>(object, "UIPanel");
        panel->SetClipping(WidgetKit::UIPanel::Clipping::SoftEdge);
        panel->SetBaseClipRegion(OrvelEngine::Vector4{0, 0, 300, 100});
        Ref<UIScrollView> view = AddKit<UIScrollView>(object, "UIScrollView");
        view->movement = UIScrollView::Movement::Vertical;
        Ref<WidgetKit::UITexture> content =
            AddKit<WidgetKit::UITexture>(Object("Content", object), "UITexture");
        content->width = 300;
        content->height = 400;
        return view;
    }
    void TearDown() override
    {
        // SetUp changed a static, which outlives the fixture; the reset keeps the Touch scheme
        // from reaching tests that run later.
        WidgetKit::UICamera::ResetStaticState();
        KitSceneFixture::TearDown();
    }
    Ref<UIDragScrollView> Forwarder(const Ref<UIScrollView>& setInScene = {})
    {
        Ref<UIDragScrollView> forwarder = AddKit<UIDragScrollView>(m_Item, "UIDragScrollView");
        // Filled before the frame that runs Start, so the component starts with the view a scene
        // would have given it. The default empty reference leaves it to search.
        forwarder->scrollView = setInScene;
        RunFrame(); // Start
        return forwarder;
    }
    // Which views a press and release through the forwarder reached.
    std::string Tap(const Ref<UIDragScrollView>& forwarder)
    {
        forwarder->OnPress(true);
        // Read before the release, which clears the flags. A press that reached both views would
        // give "AB", one that reached neither an empty string.
        std::string pressed = std::string(m_A->pressed ? "A" : "") + (m_B->pressed ? "B" : "");
        forwarder->OnPress(false);
        return pressed;
    }

    Ref<UIScrollView> m_A;
    Ref<UIScrollView> m_B;
    Ref<OrvelEngine::GameObject> m_Item;
};

TEST_F(DragScrollViews, AFoundViewIsSearchedAgainAfterEveryRelease)
{
    Ref<UIDragScrollView> forwarder = Forwarder();
    EXPECT_EQ(forwarder->scrollView.Get(), m_A.Get());
    forwarder->OnPress(true);
    EXPECT_TRUE(m_A->pressed);
    // Moving the item in mid-press tells the two steps apart: the release still has to end A's
    // press, and only after it may the field point to B.
    m_Item->get_transform()->SetParent(m_B->get_transform());
    forwarder->OnPress(false);
    EXPECT_FALSE(m_A->pressed) << "the release goes to the view that took the press";
    EXPECT_EQ(forwarder->scrollView.Get(), m_B.Get()) << "the item moved to B meanwhile";
    EXPECT_EQ(Tap(forwarder), "B");
}

TEST_F(DragScrollViews, AViewSetFromOutsideIsKept)
{
    EXPECT_EQ(Tap(Forwarder(m_B)), "B") << "set in the scene, another than the parent's";
    Ref<UIDragScrollView> found =
        AddKit<UIDragScrollView>(Object("Other", m_A->get_gameObject()), "UIDragScrollView");
    RunFrame();
    ASSERT_EQ(found->scrollView.Get(), m_A.Get());
    // The field holds a search result, A, and the object stays under A. A search at the release
    // would bring A back, so B surviving the taps shows that the assignment ended the searching.
    found->scrollView = m_B;
    EXPECT_EQ(Tap(found), "B");
    EXPECT_EQ(found->scrollView.Get(), m_B.Get()) << "the release searches no more";
    EXPECT_EQ(Tap(found), "B");
}

TEST_F(DragScrollViews, NothingReachesAViewWithoutOneOrWhileDisabled)
{
    m_Item->get_transform()->SetParent(Ref<OrvelEngine::Transform>());
    Ref<UIDragScrollView> lone = Forwarder();
    EXPECT_TRUE(lone->scrollView.IsNull());
    lone->OnPress(true);
    lone->OnDrag(OrvelEngine::Vector2{0, 10});
    lone->OnScroll(1.0f);
    lone->OnPress(false);
    m_Item->get_transform()->SetParent(m_A->get_transform());
    lone->set_enabled(false);
    lone->set_enabled(true); // enabled after its start: searches again
    EXPECT_EQ(lone->scrollView.Get(), m_A.Get());
    lone->set_enabled(false);
    lone->OnPress(true);
    lone->OnScroll(1.0f);
    EXPECT_FALSE(m_A->pressed);
    EXPECT_EQ(m_A->scrollAmount, 0.0f);
    lone->set_enabled(true);
    // The amount was still 0 after the disabled call, so 0.25 comes from this one wheel unit
    // alone.
    lone->OnScroll(1.0f);
    EXPECT_EQ(m_A->scrollAmount, 0.25f) << "the wheel goes on to the view";
}
} // namespace
