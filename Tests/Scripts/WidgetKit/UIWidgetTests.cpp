#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using WidgetKit::UIPanel;
using WidgetKit::UIWidget;
using Pivot = UIWidget::Pivot;
using Aspect = UIWidget::AspectRatioMode;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Widgets under one panel at the origin, so that the panel's space is the
// world's and every widget finds its panel without building a UI.
class UIWidgetTest : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        m_Panel = AddKit<UIPanel>(Object("Panel"), "UIPanel");
    }

    Ref<UIWidget> Widget(const char* name, const Ref<GameObject>& parent = {})
    {
        return AddKit<UIWidget>(Object(name, parent ? parent : m_Panel->get_gameObject()), "UIWidget");
    }
    // A widget of a size and pivot at a local position.
    Ref<UIWidget> Area(int32_t width, int32_t height, Pivot pivot = Pivot::Center, Vector3 at = {0, 0, 0})
    {
        Ref<UIWidget> area = Widget("Area");
        area->width = width;
        area->height = height;
        area->pivot = pivot;
        area->get_transform()->set_localPosition(at);
        return area;
    }
    static void AnchorAll(const Ref<UIWidget>& widget, const Ref<UIWidget>& target, float left = 0,
                          float bottom = 0, float right = 0, float top = 0)
    {
        const Ref<OrvelEngine::Transform> t = target->get_transform();
        widget->anchorLeft->Set(t, 0, left);
        widget->anchorRight->Set(t, 1, right);
        widget->anchorBottom->Set(t, 0, bottom);
        widget->anchorTop->Set(t, 1, top);
    }
    static Vector3 Position(const Ref<UIWidget>& widget)
    {
        return widget->get_transform()->get_localPosition();
    }

    Ref<UIPanel> m_Panel;
};

TEST_F(UIWidgetTest, ANewWidgetIsACentredWhiteSquare)
{
    Ref<UIWidget> widget = Widget("Plain");
    RunFrame();
    EXPECT_EQ(widget->GetWidth(), 100);
    EXPECT_EQ(widget->GetHeight(), 100);
    EXPECT_EQ(widget->GetDepth(), 0);
    EXPECT_EQ(widget->GetPivot(), Pivot::Center);
    EXPECT_EQ(widget->GetColor().r, 1.0f);
    EXPECT_EQ(widget->GetAlpha(), 1.0f);
    EXPECT_EQ(widget->panel.Get(), m_Panel.Get());
    const Vector3* corners = widget->GetLocalCorners();
    const Vector3 expected[4] = {{-50, -50, 0}, {-50, 50, 0}, {50, 50, 0}, {50, -50, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i].x, expected[i].x) << i;
        EXPECT_EQ(corners[i].y, expected[i].y) << i;
    }
}

TEST_F(UIWidgetTest, AnchoredEdgesGiveWholeSizesAndHalfEvenPositions)
{
    struct Case
    {
        const char* name;
        int32_t areaWidth, areaHeight;
        Aspect mode;
        float ratio;
        int32_t width, height;
        float x;
    };
    for (const Case& c : {
             // Between x = 0 and x = 101: 101 wide at 50.5, which rounds to 50.
             Case{"odd span", 101, 51, Aspect::Free, 1, 101, 51, 50},
             Case{"width follows height", 300, 100, Aspect::WidthFollowsHeight, 2, 200, 100, 150},
             Case{"height follows width", 300, 100, Aspect::HeightFollowsWidth, 2, 300, 150, 150},
             // A ratio that is no positive finite number sizes freely.
             Case{"zero ratio", 300, 100, Aspect::WidthFollowsHeight, 0, 300, 100, 150},
             Case{"NaN ratio", 300, 100, Aspect::HeightFollowsWidth, kNaN, 300, 100, 150},
             Case{"negative ratio", 300, 100, Aspect::HeightFollowsWidth, -2, 300, 100, 150},
         })
    {
        Ref<UIWidget> area = Area(c.areaWidth, c.areaHeight, Pivot::Left);
        Ref<UIWidget> child = Widget(c.name);
        child->aspectMode = c.mode;
        child->aspectRatio = c.ratio;
        AnchorAll(child, area);
        RunFrame();
        EXPECT_EQ(child->GetWidth(), c.width) << c.name;
        EXPECT_EQ(child->GetHeight(), c.height) << c.name;
        EXPECT_EQ(Position(child).x, c.x) << c.name;
    }
}

TEST_F(UIWidgetTest, SetRectangleDropsTheLowestBitOfCentredSizes)
{
    struct Case
    {
        Pivot pivot;
        int32_t width, height;
        float x, y;
    };
    for (const Case& c : {Case{Pivot::Center, 100, 50, 51, 26}, Case{Pivot::BottomLeft, 101, 51, 0, 0},
                          Case{Pivot::TopRight, 101, 51, 101, 51}, Case{Pivot::Left, 101, 50, 0, 26}})
    {
        Ref<UIWidget> widget = Widget("Placed");
        widget->pivot = c.pivot;
        RunFrame();
        widget->SetRectangle(0, 0, 101, 51);
        EXPECT_EQ(widget->GetWidth(), c.width) << int(c.pivot);
        EXPECT_EQ(widget->GetHeight(), c.height) << int(c.pivot);
        EXPECT_EQ(Position(widget).x, c.x) << int(c.pivot);
        EXPECT_EQ(Position(widget).y, c.y) << int(c.pivot);
    }
}

TEST_F(UIWidgetTest, BothAnchoredCentredWidgetsChangeWidthByEvenSteps)
{
    struct Case
    {
        Pivot pivot;
        int32_t asked, width;
        float left; // the left edge afterwards, the area's centre at 0
    };
    for (const Case& c : {Case{Pivot::Center, 101, 100, -50}, Case{Pivot::Center, 99, 98, -49},
                          Case{Pivot::Center, 103, 102, -51}, Case{Pivot::Center, 1, 2, -1},
                          Case{Pivot::Left, 103, 103, -50}, Case{Pivot::Right, 103, 103, -53}})
    {
        Ref<UIWidget> area = Area(300, 300);
        Ref<UIWidget> widget = Widget("Anchored");
        widget->pivot = c.pivot;
        AnchorAll(widget, area, 100, 100, -100, -100);
        RunFrame();
        ASSERT_EQ(widget->GetWidth(), 100);
        widget->SetWidth(c.asked);
        EXPECT_EQ(widget->GetWidth(), c.width) << c.asked << " pivot " << int(c.pivot);
        EXPECT_FLOAT_EQ(widget->GetWorldCorners()[0].x, c.left) << c.asked << " pivot " << int(c.pivot);
        RunFrame(); // the anchors now hold the new edges
        EXPECT_EQ(widget->GetWidth(), c.width) << c.asked << " pivot " << int(c.pivot);
    }
}

TEST_F(UIWidgetTest, UnanchoredSizesFollowTheAspectModeOrSizeFreely)
{
    struct Case
    {
        Aspect mode;
        float ratio;
        int32_t width, height;
        float ratioAfter;
    };
    for (const Case& c :
         {Case{Aspect::Free, 1, 50, 30, 50.0f / 30}, Case{Aspect::HeightFollowsWidth, 2, 50, 25, 2},
          Case{Aspect::WidthFollowsHeight, 2, 60, 30, 2},
          // No division by a stored 0, no NaN sizes: the widget sizes freely.
          Case{Aspect::HeightFollowsWidth, 0, 50, 30, 50.0f / 30},
          Case{Aspect::HeightFollowsWidth, kNaN, 50, 30, 50.0f / 30},
          Case{Aspect::WidthFollowsHeight, kInf, 50, 30, 50.0f / 30},
          Case{Aspect::WidthFollowsHeight, -1, 50, 30, 50.0f / 30}})
    {
        Ref<UIWidget> widget = Widget("Sized");
        widget->aspectMode = c.mode;
        widget->aspectRatio = c.ratio;
        widget->SetSize(50, 30);
        EXPECT_EQ(widget->GetWidth(), c.width) << c.ratio;
        EXPECT_EQ(widget->GetHeight(), c.height) << c.ratio;
        EXPECT_FLOAT_EQ(widget->aspectRatio, c.ratioAfter) << c.ratio;
        EXPECT_TRUE(widget->moved);
    }
    Ref<UIWidget> widget = Widget("Minimum");
    widget->SetWidth(-5);
    EXPECT_EQ(widget->GetWidth(), 2);
    widget->aspectMode = Aspect::WidthFollowsHeight;
    widget->aspectRatio = 2;
    widget->SetWidth(40); // the height drives the width
    EXPECT_EQ(widget->GetWidth(), 2);
    widget->SetHeight(30);
    EXPECT_EQ(widget->GetWidth(), 60);
}

TEST_F(UIWidgetTest, ChangingThePivotKeepsTheCorners)
{
    for (Pivot to : {Pivot::TopLeft, Pivot::BottomRight, Pivot::Bottom, Pivot::Center})
    {
        Ref<UIWidget> widget = Area(100, 50, Pivot::Center, Vector3{10, 20, 5});
        RunFrame();
        const Vector3 before = widget->GetWorldCorners()[0];
        const Vector3 top = widget->GetWorldCorners()[2];
        widget->SetPivot(to);
        EXPECT_EQ(widget->GetPivot(), to);
        EXPECT_EQ(widget->GetWorldCorners()[0].x, before.x) << int(to);
        EXPECT_EQ(widget->GetWorldCorners()[0].y, before.y) << int(to);
        EXPECT_EQ(widget->GetWorldCorners()[2].x, top.x) << int(to);
        EXPECT_EQ(Position(widget).z, 5) << int(to);
    }
    Ref<UIWidget> moved = Area(100, 50);
    moved->SetPivot(Pivot::TopLeft);
    EXPECT_EQ(Position(moved).x, -50);
    EXPECT_EQ(Position(moved).y, 25);
}

TEST_F(UIWidgetTest, AlphaMultipliesDownTheRectsAndHidesBelowAThousandth)
{
    Ref<UIWidget> parent = Widget("Parent");
    Ref<UIWidget> child = Widget("Child", parent->get_gameObject());
    RunFrame();
    parent->SetAlpha(0.5f);
    child->SetAlpha(0.5f);
    const int32_t frame = OrvelEngine::Time::get_frameCount() + 1;
    EXPECT_FLOAT_EQ(child->ComputeFinalAlpha(frame), 0.25f);
    EXPECT_TRUE(child->visibleByAlpha);
    parent->SetAlpha(1.0f);
    child->SetAlpha(0.001f);
    EXPECT_FALSE(child->visibleByAlpha);
    EXPECT_FALSE(child->IsShown());
    // Setting the same alpha changes nothing.
    child->changed = false;
    child->SetAlpha(0.001f);
    EXPECT_FALSE(child->changed);
    // A parent's alpha change re-evaluates its children.
    child->SetAlpha(1.0f);
    parent->SetAlpha(0.0005f);
    EXPECT_FALSE(child->visibleByAlpha);
}

TEST_F(UIWidgetTest, HitDepthAddsAThousandPanelDepthsAndSaturates)
{
    struct Case
    {
        int32_t depth, panelDepth, hitDepth;
    };
    for (const Case& c : {Case{3, 2, 2003}, Case{-5, 0, -5}, Case{kIntMax, 5, kIntMax},
                          Case{-kIntMax, -3000000, std::numeric_limits<int32_t>::min()}})
    {
        Ref<UIWidget> widget = Widget("Deep");
        RunFrame();
        m_Panel->depth = c.panelDepth;
        widget->depth = c.depth;
        EXPECT_EQ(widget->GetHitDepth(), c.hitDepth) << c.depth << " in " << c.panelDepth;
    }
}

TEST_F(UIWidgetTest, WidgetsOrderByDepthThenByMaterial)
{
    Ref<UIWidget> a = Widget("A");
    Ref<UIWidget> b = Widget("B");
    a->depth = 1;
    b->depth = 2;
    EXPECT_EQ(UIWidget::CompareWithinPanel(a, b), -1);
    EXPECT_EQ(UIWidget::CompareWithinPanel(b, a), 1);
    b->depth = 1;
    EXPECT_EQ(UIWidget::CompareWithinPanel(a, b), 0); // neither has a material
}

TEST_F(UIWidgetTest, ScaleSizedWidgetsUpgradeOnce)
{
    struct Case
    {
        Vector3 scale;
        int32_t width, height;
        Vector3 scaleAfter;
    };
    for (const Case& c : {Case{{200, 40, 1}, 200, 40, {1, 1, 1}}, Case{{-31, 9, 1}, 31, 9, {1, 1, 1}},
                          Case{{1, 1, 1}, 100, 100, {1, 1, 1}}, Case{{5, 5, 1}, 100, 100, {5, 5, 1}}})
    {
        Ref<UIWidget> widget = Widget("Old");
        widget->get_transform()->set_localScale(c.scale);
        RunFrame();
        EXPECT_EQ(widget->GetWidth(), c.width) << c.scale.x;
        EXPECT_EQ(widget->GetHeight(), c.height) << c.scale.x;
        EXPECT_EQ(widget->get_transform()->get_localScale().x, c.scaleAfter.x) << c.scale.x;
    }
}

TEST_F(UIWidgetTest, AWidgetLeavesItsPanelWhenDisabledAndDepthChangesReRegister)
{
    Ref<UIWidget> widget = Widget("Registered");
    RunFrame();
    ASSERT_EQ(widget->panel.Get(), m_Panel.Get());
    EXPECT_EQ(m_Panel->widgets->IndexOf(widget), 0);
    widget->SetDepth(4);
    EXPECT_EQ(widget->GetDepth(), 4);
    EXPECT_EQ(m_Panel->widgets->IndexOf(widget), 0);
    widget->set_enabled(false);
    EXPECT_TRUE(widget->panel.IsNull());
    EXPECT_EQ(m_Panel->widgets->IndexOf(widget), -1);
    widget->set_enabled(true);
    RunFrame();
    EXPECT_EQ(widget->panel.Get(), m_Panel.Get());
}
} // namespace
