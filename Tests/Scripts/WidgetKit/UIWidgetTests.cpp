/*
 * Checks the layout, alpha, depth, bounds and render callback rules of a plain widget. The fixture
 * puts one panel at the origin and builds widgets beneath it; a test then either writes fields
 * directly to set up a state or calls the setters whose rules it checks. Joining a panel and
 * following anchors happen in RunFrame, so tests that depend on them run a frame before they look.
 * Tables of cases share the one panel, and widgets of earlier cases stay alive under it while
 * later ones run.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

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

// The two render functions do nothing. They only give the callback test two different targets to
// tell apart when it compares chains.
void FirstRender(Ref<OrvelEngine::Material>)
{
}
void SecondRender(Ref<OrvelEngine::Material>)
{
}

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

    // With no parent given the widget goes directly under the panel, so its local position is also
    // its position in the world.
    Ref<UIWidget> Widget(const char* name, const Ref<GameObject>& parent = {})
    {
        return AddKit<UIWidget>(Object(name, parent ? parent : m_Panel->get_gameObject()), "UIWidget");
    }
    // A widget of a size and pivot at a local position.
    Ref<UIWidget> Area(int32_t width, int32_t height, Pivot pivot = Pivot::Center, Vector3 at = {0, 0, 0})
    {
        // The fields are written directly, so no setter rounds the size, applies the minimum or
        // shifts the position to suit the pivot.
        Ref<UIWidget> area = Widget("Area");
        area->width = width;
        area->height = height;
        area->pivot = pivot;
        area->get_transform()->set_localPosition(at);
        return area;
    }
    // Ties the left and bottom edges to fraction 0 of the target and the right and top edges to
    // fraction 1, each plus an offset in units. All offsets at 0 cover the target exactly; 100,
    // 100, -100, -100 on a 300 x 300 target leave the middle 100 x 100.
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
    // The corners run from the bottom left by way of the top left and top right to the bottom
    // right. Other tests rely on this order when they take index 0 and index 2 as opposite
    // corners.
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
    // With a valid ratio the driven side is computed from the other one: height 100 at ratio 2
    // gives width 200, and width 300 at ratio 2 gives height 150. The child stays centred on the
    // area, so x is 150 in both cases.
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
        // The Left pivot at the origin puts the area's left edge at x = 0, so its centre is at
        // half its width.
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

// The rounding works per axis and only where the pivot is centred. Center turns 101 x 51 into 100
// x 50, while BottomLeft keeps both sizes. Left is centred only vertically, so it keeps the width
// 101 and drops the height to 50.
TEST_F(UIWidgetTest, SetRectangleDropsTheLowestBitOfCentredSizes)
{
    struct Case
    {
        Pivot pivot;
        int32_t width, height;
        float x, y;
    };
    // The centre of 0..101 is 50.5 and lands on 51 here, whereas the same value from anchored
    // edges goes to 50. The vertical centre 25.5 becomes 26.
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
    // The widget starts at -50..50. A centred pivot moves both edges equally and lowers an odd
    // request to the even number below: 103 gives 102, from -51 to 51. A request of 1 ends at the
    // minimum of 2. The Left pivot holds the left edge at -50, and the Right pivot holds the right
    // edge at 50, so 103 reaches down to -53.
    for (const Case& c : {Case{Pivot::Center, 101, 100, -50}, Case{Pivot::Center, 99, 98, -49},
                          Case{Pivot::Center, 103, 102, -51}, Case{Pivot::Center, 1, 2, -1},
                          Case{Pivot::Left, 103, 103, -50}, Case{Pivot::Right, 103, 103, -53}})
    {
        Ref<UIWidget> area = Area(300, 300);
        Ref<UIWidget> widget = Widget("Anchored");
        widget->pivot = c.pivot;
        AnchorAll(widget, area, 100, 100, -100, -100);
        RunFrame();
        // The even steps are counted from this width, so the case is pointless if the anchors have
        // not produced 100.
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
    // SetSize(50, 30) keeps the driving side and a usable ratio: 50 / 2 gives height 25, and 30 *
    // 2 gives width 60. When the widget sizes freely, both numbers are taken and the stored ratio
    // is replaced by 50 / 30, which also clears out a 0, NaN, infinite or negative one.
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
    // Sizes have a lower limit of 2, so a negative request ends there and not at 0.
    EXPECT_EQ(widget->GetWidth(), 2);
    widget->aspectMode = Aspect::WidthFollowsHeight;
    widget->aspectRatio = 2;
    widget->SetWidth(40); // the height drives the width
    EXPECT_EQ(widget->GetWidth(), 2);
    widget->SetHeight(30);
    // Setting the driving height recomputes the width at once, without a frame: 30 * 2 = 60.
    EXPECT_EQ(widget->GetWidth(), 60);
}

// The transform sits at the pivot, so changing the pivot has to move the transform by the distance
// between the two pivot points. The rectangle then stays where it was and z is left alone.
TEST_F(UIWidgetTest, ChangingThePivotKeepsTheCorners)
{
    for (Pivot to : {Pivot::TopLeft, Pivot::BottomRight, Pivot::Bottom, Pivot::Center})
    {
        Ref<UIWidget> widget = Area(100, 50, Pivot::Center, Vector3{10, 20, 5});
        RunFrame();
        const Vector3 before = widget->GetWorldCorners()[0];
        // Index 2 is the top right corner. Together with the bottom left one it shows that the
        // rectangle was neither shifted nor resized.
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
    // A 100 x 50 rectangle centred on the origin has its top left corner at (-50, 25), and that is
    // where the transform goes.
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
    // 0.5 of the parent times 0.5 of the child.
    EXPECT_FLOAT_EQ(child->ComputeFinalAlpha(frame), 0.25f);
    EXPECT_TRUE(child->visibleByAlpha);
    // The parent goes back to full alpha so that the child's own 0.001 decides. The limit itself
    // already counts as invisible.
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
    // The child's own alpha is 1 by now, so only the product with the parent's 0.0005 can hide it.
    // No frame runs in between: the parent's setter reaches the child directly.
    parent->SetAlpha(0.0005f);
    EXPECT_FALSE(child->visibleByAlpha);
}

TEST_F(UIWidgetTest, HitDepthAddsAThousandPanelDepthsAndSaturates)
{
    struct Case
    {
        int32_t depth, panelDepth, hitDepth;
    };
    // The plain case is 2 * 1000 + 3 = 2003. In the last one the panel's part alone is
    // -3000000000, which does not fit 32 bits, so the sum has to stop at the lowest value and not
    // wrap round to a positive depth.
    for (const Case& c : {Case{3, 2, 2003}, Case{-5, 0, -5}, Case{kIntMax, 5, kIntMax},
                          Case{-kIntMax, -3000000, std::numeric_limits<int32_t>::min()}})
    {
        Ref<UIWidget> widget = Widget("Deep");
        // The hit depth includes the depth of the panel, so the widget has to have joined the
        // panel before it is asked.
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
    // A negative result puts the first argument before the second, so the lower depth comes first.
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
    // A large scale is taken as the size, without its sign, and the scale goes back to 1: -31 by 9
    // gives 31 x 9. Scales of 1 and 5 are ordinary ones, so the widget keeps its default 100 x 100
    // and its scale.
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
    // The widget is still in the panel's list after the depth change, and no frame was needed to
    // put it back.
    EXPECT_EQ(m_Panel->widgets->IndexOf(widget), 0);
    widget->set_enabled(false);
    // Disabling takes effect at once on both sides: the widget forgets its panel and the panel's
    // list drops the widget. After enabling it again, a frame is run before the panel is checked.
    EXPECT_TRUE(widget->panel.IsNull());
    EXPECT_EQ(m_Panel->widgets->IndexOf(widget), -1);
    widget->set_enabled(true);
    RunFrame();
    EXPECT_EQ(widget->panel.Get(), m_Panel.Get());
}
TEST_F(UIWidgetTest, HierarchyBoundsSkipDisabledPartsAndClippingPanelsStandForTheirContent)
{
    using WidgetKit::WidgetMath;
    Ref<GameObject> content = Object("Content", m_Panel->get_gameObject());
    Ref<UIWidget> own = Widget("Own", content); // 100 x 100 at the origin
    Ref<UIWidget> far = Widget("Far", content);
    far->width = 50;
    far->height = 50;
    far->get_transform()->set_localPosition(Vector3{200, 0, 0});
    Ref<UIPanel> clip = AddKit<UIPanel>(Object("Clip", content), "UIPanel");
    clip->SetClipping(UIPanel::Clipping::SoftEdge);
    // The region is a centre and a size, so 300 x 200 around (0, 0) reaches from -150 to 150 and
    // from -100 to 100 before the panel is moved to x = 1000.
    clip->SetBaseClipRegion(OrvelEngine::Vector4{0, 0, 300, 200});
    clip->get_transform()->set_localPosition(Vector3{1000, 0, 0});
    Widget("Clipped", clip->get_gameObject())->width = 10;
    // This panel is disabled below. If its widget at x = -5000 were counted, the left side of the
    // whole box would lie far beyond -50.
    Ref<UIPanel> off = AddKit<UIPanel>(Object("Off", content), "UIPanel");
    Widget("Hidden", off->get_gameObject())->get_transform()->set_localPosition(Vector3{-5000, 0, 0});
    off->set_enabled(false);
    RunFrame();

    // Compares x and y only; the z given in the expected corners is ignored.
    const auto expectBox = [](const OrvelEngine::Bounds& box, Vector3 min, Vector3 max, const char* what)
    {
        EXPECT_FLOAT_EQ(box.get_min().x, min.x) << what;
        EXPECT_FLOAT_EQ(box.get_min().y, min.y) << what;
        EXPECT_FLOAT_EQ(box.get_max().x, max.x) << what;
        EXPECT_FLOAT_EQ(box.get_max().y, max.y) << what;
    };
    const Ref<OrvelEngine::Transform> space = m_Panel->get_transform();
    const Ref<OrvelEngine::Transform> tree = content->get_transform();
    // The clipping panel's area (850..1150, -100..100) stands for its widget.
    expectBox(WidgetMath::CalculateRelativeWidgetBounds(space, tree), Vector3{-50, -100, 0},
              Vector3{1150, 100, 0}, "whole tree");
    expectBox(WidgetMath::CalculateRelativeWidgetBounds(own->get_transform(), false), Vector3{-50, -50, 0},
              Vector3{50, 50, 0}, "one widget");
    // Only the content's own widget when children are not considered.
    AddKit<UIWidget>(content, "UIWidget");
    // The widget just added to the content object is 100 x 100 at the origin. The far widget and
    // the clipping panel are children, so they no longer widen the box.
    expectBox(WidgetMath::CalculateRelativeWidgetBounds(space, tree, false, false), Vector3{-50, -50, 0},
              Vector3{50, 50, 0}, "no children");

    // Only disabled widgets: the relative box is empty at the origin, the absolute one at the position.
    Ref<GameObject> idle = Object("Idle", m_Panel->get_gameObject());
    idle->get_transform()->set_localPosition(Vector3{7, 8, 0});
    Widget("Off", idle)->set_enabled(false);
    expectBox(WidgetMath::CalculateRelativeWidgetBounds(space, idle->get_transform()), Vector3{0, 0, 0},
              Vector3{0, 0, 0}, "disabled relative");
    expectBox(WidgetMath::CalculateAbsoluteWidgetBounds(idle->get_transform()), Vector3{7, 8, 0},
              Vector3{7, 8, 0}, "disabled absolute");
    expectBox(WidgetMath::CalculateAbsoluteWidgetBounds(Ref<OrvelEngine::Transform>()), Vector3{0, 0, 0},
              Vector3{0, 0, 0}, "no transform");
    // A 50 x 50 widget centred at x = 200 spans 175 to 225.
    expectBox(WidgetMath::CalculateAbsoluteWidgetBounds(far->get_transform()), Vector3{175, -25, 0},
              Vector3{225, 25, 0}, "absolute");
}
// Setting a callback on a widget with a draw call takes the widget's old callback out of the chain
// and appends the new one. Entries that others put into the chain have to survive this.
TEST_F(UIWidgetTest, ARenderCallbackMovesWithinTheAttachedDrawCallsChain)
{
    using Callback = WidgetKit::UIDrawCall::RenderCallback;
    const Callback first = Callback::Bind<&FirstRender>();
    const Callback second = Callback::Bind<&SecondRender>();
    Ref<UIWidget> widget = Widget("Rendered");
    widget->SetRenderCallback(first); // no draw call yet: only kept
    EXPECT_TRUE(widget->GetRenderCallback() == first);
    EnableScriptComponents();
    Ref<WidgetKit::UIDrawCall> drawCall = WidgetKit::UIDrawCall::Acquire(Ref<calvex::String>());
    // The second callback stands for a foreign entry, and the first is the one the widget already
    // holds, as if the widget had added it.
    drawCall->onRender = Callback::Combine(second, first).List();
    widget->drawCall = drawCall;
    widget->SetRenderCallback(first); // unchanged: the chain stays
    EXPECT_EQ(Callback::FromList(drawCall->onRender).Count(), 2u);
    widget->SetRenderCallback(second);
    // The first callback is removed and the second appended, so the chain holds the second one
    // twice: the foreign entry and the widget's own.
    EXPECT_TRUE(Callback::FromList(drawCall->onRender) == Callback::Combine(second, second));
    widget->SetRenderCallback(Callback());
    // An empty callback takes out just one of the two equal entries, and the foreign one remains.
    EXPECT_TRUE(Callback::FromList(drawCall->onRender) == second);
    EXPECT_TRUE(widget->GetRenderCallback().IsEmpty());
    WidgetKit::UIDrawCall::Shutdown();
}
// A plain widget has no material, texture or shader of its own, so these setters raise even for
// null and the message starts with the type's name. Reading the material or the texture does not
// raise and gives null.
TEST_F(UIWidgetTest, SettersAWidgetTypeDoesNotOwnRaiseWithItsTypeName)
{
    Ref<UIWidget> widget = Widget("Plain");
    EXPECT_EQ(Raised([&] { widget->SetMaterial(nullptr); }),
              "System.NotImplementedException: UIWidget does not support setting the material");
    EXPECT_EQ(Raised([&] { widget->SetMainTexture(nullptr); }),
              "System.NotImplementedException: UIWidget does not support setting the main texture");
    EXPECT_EQ(Raised([&] { widget->SetShader(nullptr); }),
              "System.NotImplementedException: UIWidget does not support setting the shader");
    EXPECT_TRUE(widget->GetMaterial().IsNull());
    EXPECT_TRUE(widget->GetMainTexture().IsNull());
}

TEST_F(UIWidgetTest, AWidgetTakesItsPanelsLayerWithAWarning)
{
    // The layer is set before the widget exists, so the mismatch is there when the widget joins
    // the panel in the next frame.
    m_Panel->get_gameObject()->set_layer(5);
    Ref<UIWidget> widget = Widget("Elsewhere");
    RunFrame();
    EXPECT_EQ(widget->get_gameObject()->get_layer(), 5);
    EXPECT_EQ(LogsContaining("moved to the panel's layer").size(), 1u);
    widget->MatchPanelLayer(); // already matching: nothing more is logged
    EXPECT_EQ(LogsContaining("moved to the panel's layer").size(), 1u);
}

TEST_F(UIWidgetTest, SnappingRoundsThePositionAndKeepsOnlyTheScaleSigns)
{
    struct Case
    {
        Vector3 position, scale, snapped, snappedScale;
    };
    // Halves go to the even neighbour: 2.5 becomes 2, -3.5 becomes -4 and -1.5 becomes -2. Each
    // scale axis keeps only its sign, so -3 becomes -1, and a scale of 0 counts as positive and
    // becomes 1.
    for (const Case& c : {Case{{2.5f, -3.5f, 0.4f}, {2, -3, 7}, {2, -4, 0}, {1, -1, 1}},
                          Case{{10.6f, 0, -1.5f}, {0, 0, 0}, {11, 0, -2}, {1, 1, 1}}})
    {
        Ref<UIWidget> widget = Widget("Snapped");
        widget->get_transform()->set_localPosition(c.position);
        widget->get_transform()->set_localScale(c.scale);
        widget->SnapToPixels();
        const Vector3 p = Position(widget);
        const Vector3 scale = widget->get_transform()->get_localScale();
        EXPECT_EQ(p.x, c.snapped.x);
        EXPECT_EQ(p.y, c.snapped.y);
        EXPECT_EQ(p.z, c.snapped.z);
        EXPECT_EQ(scale.x, c.snappedScale.x);
        EXPECT_EQ(scale.y, c.snappedScale.y);
        EXPECT_EQ(scale.z, c.snappedScale.z);
    }
}

TEST_F(UIWidgetTest, AColourChangeReachesTheChildrenOnlyWhenItsAlphaChanged)
{
    Ref<UIWidget> parent = Widget("Parent");
    Ref<UIWidget> child = Widget("Child", parent->get_gameObject());
    RunFrame();
    struct Case
    {
        OrvelEngine::Color color;
        bool childMarked;
    };
    // The cases build on each other because the parent keeps its colour. White to red leaves the
    // alpha at 1, the next case lowers it to 0.5, and the last sets the same colour again, which
    // must not mark the child.
    for (const Case& c :
         {Case{{1, 0, 0, 1}, false}, Case{{1, 0, 0, 0.5f}, true}, Case{{1, 0, 0, 0.5f}, false}})
    {
        child->changed = false;
        parent->changed = false;
        parent->SetColor(c.color);
        EXPECT_EQ(child->changed, c.childMarked) << c.color.a;
    }
}

TEST_F(UIWidgetTest, ADepthChangeOutsidePlaySortsThePanelAndAsksForARebuild)
{
    Ref<UIWidget> widget = Widget("Layered");
    RunFrame();
    // Joining the panel may have asked for a rebuild already, so the flag is cleared and only the
    // depth changes below can set it.
    m_Panel->rebuildPending = false;
    widget->SetDepth(0); // unchanged: the panel is not touched
    EXPECT_FALSE(m_Panel->rebuildPending);
    widget->SetDepth(2);
    EXPECT_EQ(widget->GetDepth(), 2);
    EXPECT_TRUE(m_Panel->rebuildPending);
}

// Without a transform the box is in the widget's own space, where a BottomLeft pivot puts it at
// 0..100 by 0..50. In the panel's space the local position (10, 20) is added, giving 10..110 by
// 20..70.
TEST_F(UIWidgetTest, BoundsCoverTheCornersInTheGivenSpace)
{
    Ref<UIWidget> widget = Area(100, 50, Pivot::BottomLeft, Vector3{10, 20, 0});
    const OrvelEngine::Bounds local = widget->ComputeBounds();
    EXPECT_EQ(local.get_min().x, 0);
    EXPECT_EQ(local.get_max().y, 50);
    const OrvelEngine::Bounds inPanel = widget->ComputeBounds(m_Panel->get_transform());
    EXPECT_EQ(inPanel.get_min().x, 10);
    EXPECT_EQ(inPanel.get_min().y, 20);
    EXPECT_EQ(inPanel.get_max().x, 110);
    EXPECT_EQ(inPanel.get_max().y, 70);
}
} // namespace
