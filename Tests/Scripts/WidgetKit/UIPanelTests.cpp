/*
 * Builds panels, widgets and cameras in a test scene, runs frames, and checks what UIPanel made of
 * them: render queues, sort order, clip areas, alpha, culling and draw calls. The UIPanelTest
 * cases use panels mostly without widgets and compare results with tables worked out by hand. The
 * UIPanelBatching cases put one-quad widgets under a panel and follow them into shared draw calls,
 * through refills, full rebuilds and the pool of released calls. Scene state lasts until a test
 * ends, so tests that loop over cases in a shared scene reset or deactivate whatever the next case
 * could see. Two file-wide counters record panel callbacks and must be zeroed just before the step
 * they measure.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"
#include "Tests/Scripts/WidgetKit/QuadWidget.h"

#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIDrawCall;
using WidgetKit::UIPanel;
using Clipping = UIPanel::Clipping;
using QueueMode = UIPanel::RenderQueueMode;

// Lives at file scope because the handler bound to it is a plain function without an object to
// hold the count. It keeps its value between cases and tests, so each measured step sets it to 0
// first.
int32_t s_ClipMoves = 0;
void CountClipMove(Ref<UIPanel>)
{
    ++s_ClipMoves;
}

// Base for the panel tests. Panels made here have run no frame yet, so a test can still set fields
// that matter at the panel's start before it calls RunFrame.
class UIPanelTest : public KitSceneFixture
{
protected:
    // Draw calls add themselves to objects of their own.
    void SetUp() override
    {
        // The base scene has to exist before script components are switched on in it, hence this
        // order.
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
    // Without a parent the panel's object stands at the top of the scene. With one it becomes a
    // child, which is what makes parent panels, clip counts and multiplied alpha testable.
    Ref<UIPanel> Panel(const char* name, const Ref<OrvelEngine::GameObject>& parent = {})
    {
        return AddKit<UIPanel>(Object(name, parent), "UIPanel");
    }
    // A panel clipping to the 100 x 100 square centred on (100, 0).
    Ref<UIPanel> ClipPanel(Clipping mode)
    {
        // The region holds centre x, centre y, width and height, so 100 +/- 50 gives 50..150
        // across and 0 +/- 50 gives -50..50 up. Storing it already counts as the panel's first
        // clip move, which the culling-delay checks rely on.
        Ref<UIPanel> panel = Panel("Clip");
        panel->SetClipping(mode);
        panel->SetBaseClipRegion(Vector4{100.0f, 0.0f, 100.0f, 100.0f});
        return panel;
    }
};

// The queues are handed out by one running number that starts at 3000 and goes through the panels
// by depth. An automatic panel continues it, an own start restarts counting there, and a fixed
// panel gives all its calls the same queue. The running number only rises: after 3000 and 3001, a
// panel starting at 2000 gets 2000, and the next automatic one still gets 3002.
TEST_F(UIPanelTest, PanelsTakeConsecutiveRenderQueuesInDepthOrder)
{
    // One panel's settings with the queues expected for it. The length of the queue list also
    // decides how many draw calls the test gives the panel, so an empty list means a panel that
    // draws nothing.
    struct PanelCase
    {
        QueueMode mode;
        int32_t start;
        std::vector<int32_t> queues; // one per draw call
    };
    // The panels are listed in drawing order, since the loop below uses the index as the depth.
    // The two limit cases guard the arithmetic: counting past the largest int32 stays at
    // 2147483647 instead of wrapping, and counting up from the smallest gives -2147483648, then
    // -2147483647.
    struct Case
    {
        const char* name;
        std::vector<PanelCase> panels;
    } cases[] = {
        {"auto, own start, auto",
         {{QueueMode::Auto, 0, {3000, 3001, 3002}},
          {QueueMode::FromStart, 4000, {4000, 4001}},
          {QueueMode::Auto, 0, {4002}}}},
        {"fixed", {{QueueMode::Fixed, 3500, {3500, 3500, 3500, 3500, 3500}}, {QueueMode::Auto, 0, {3501}}}},
        {"own start below the running queue",
         {{QueueMode::Auto, 0, {3000, 3001}},
          {QueueMode::FromStart, 2000, {2000}},
          {QueueMode::Auto, 0, {3002}}}},
        {"an own start without draw calls moves nothing",
         {{QueueMode::FromStart, 5000, {}}, {QueueMode::Auto, 0, {3000}}}},
        {"the last queue saturates",
         {{QueueMode::FromStart, std::numeric_limits<int32_t>::max(), {2147483647, 2147483647}},
          {QueueMode::Auto, 0, {2147483647}}}},
        {"the lowest own start",
         {{QueueMode::FromStart, std::numeric_limits<int32_t>::min(), {-2147483647 - 1, -2147483647}},
          {QueueMode::Auto, 0, {3000}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Ref<UIPanel>> panels;
        for (size_t i = 0; i < c.panels.size(); ++i)
        {
            Ref<UIPanel> panel = Panel("Panel");
            panel->SetDepth(static_cast<int32_t>(i));
            panel->renderQueueMode = c.panels[i].mode;
            panel->startRenderQueue = c.panels[i].start;
            panels.push_back(panel);
        }
        RunFrame(); // start: the first full rebuilds find no widgets
        // The calls are added by hand only after the first frame, so that frame's full rebuild is
        // already over and the next frame just numbers them. They need no material, texture or
        // shader, because only the queue is read.
        for (size_t i = 0; i < panels.size(); ++i)
            for (size_t k = 0; k < c.panels[i].queues.size(); ++k)
                panels[i]->drawCalls->Add(UIDrawCall::Create(panels[i], nullptr, nullptr, nullptr));
        RunFrame();
        for (size_t i = 0; i < panels.size(); ++i)
            for (size_t k = 0; k < c.panels[i].queues.size(); ++k)
                EXPECT_EQ(panels[i]->drawCalls->Get(static_cast<int32_t>(k))->GetRenderQueue(),
                          c.panels[i].queues[k])
                    << "panel " << i << " draw call " << k;
        // A panel left active would take part in the next case, where depths begin at 0 again, and
        // would push the running queue on.
        for (const Ref<UIPanel>& panel : panels)
            panel->get_gameObject()->SetActive(false);
    }
    // Active and pooled calls are added up, so a call that was merely moved into the pool would
    // still fail the check.
    EXPECT_EQ(UIDrawCall::ActiveList().Size() + UIDrawCall::InactiveList().Size(), 0)
        << "the last panel going away ends the draw calls";
}

// Sorting goes by depth first and by instance ID second, which gives panels of equal depth a fixed
// order and keeps them from swapping places between frames.
TEST_F(UIPanelTest, PanelsOrderByDepthThenInstanceAndTheNextDepthIsFree)
{
    Ref<UIPanel> a = Panel("A"), b = Panel("B"), c = Panel("C");
    a->SetDepth(5);
    b->SetDepth(5);
    c->SetDepth(9);
    RunFrame();
    // Which of the two equal panels has the smaller ID is worked out here and not taken from the
    // order of creation, so the test holds whichever way IDs are given out.
    const Ref<UIPanel> first = a->GetInstanceID() < b->GetInstanceID() ? a : b;
    const Ref<UIPanel> second = first.Get() == a.Get() ? b : a;
    ASSERT_EQ(UIPanel::PanelCount(), 3);
    EXPECT_EQ(UIPanel::PanelAt(0).Get(), first.Get()) << "equal depths: the smaller instance ID first";
    EXPECT_EQ(UIPanel::PanelAt(1).Get(), second.Get());
    EXPECT_EQ(UIPanel::PanelAt(2).Get(), c.Get());
    EXPECT_EQ(UIPanel::CompareDepth(first, second), -1);
    EXPECT_EQ(UIPanel::CompareDepth(second, first), 1);
    RunFrame();
    EXPECT_EQ(UIPanel::PanelAt(0).Get(), first.Get()) << "and the order holds from frame to frame";
    // A panel compared with itself or with null counts as equal, so the comparison needs no check
    // by its caller.
    EXPECT_EQ(UIPanel::CompareDepth(a, a), 0);
    EXPECT_EQ(UIPanel::CompareDepth(a, nullptr), 0);
    // The next free depth is one above the highest in use: 5, 5 and 9 give 10.
    EXPECT_EQ(UIPanel::GetNextFreeDepth(), 10);
    // No frame runs between the change and the check, so the setter itself has to bring the list
    // back into order.
    c->SetDepth(-1);
    EXPECT_EQ(UIPanel::PanelAt(0).Get(), c.Get()) << "a depth change re-sorts at once";
    // No depth above the highest one exists: it is handed out again, not wrapped round.
    c->SetDepth(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(UIPanel::GetNextFreeDepth(), std::numeric_limits<int32_t>::max());
}

// The offset is what has to be added to the content to satisfy the area. Content wider than the
// area has to cover it, and content that fits has to lie inside. For example, 30..70 against
// 50..150 needs +20 and ends at 50..90, while 140..160 needs -10 and ends at 130..150.
TEST_F(UIPanelTest, ConstrainingMovesContentOnlyAsFarAsTheAreaNeeds)
{
    // The soft border takes 4 from each side, turning 50..150 into 54..146, and only counts in the
    // soft-edge mode with padding switched on. Content at 53..145 is exactly as wide as that area,
    // 92, so it fits in just one place and needs +1.
    struct Case
    {
        Clipping mode;
        bool padSoftBorder;
        float contentMin, contentMax, offset;
    } cases[] = {
        // 200 wide at 60..260 under 50..150: covers the whole area at 50..250.
        {Clipping::ConstrainOnly, true, 60, 260, -10},
        // The soft border shrinks the area to 54..146.
        {Clipping::SoftEdge, true, 60, 260, -6},
        {Clipping::SoftEdge, false, 60, 260, -10},
        {Clipping::SoftEdge, true, 54, 146, 0},
        {Clipping::SoftEdge, true, 53, 145, 1},
        // Smaller content is pushed fully inside, from either side.
        {Clipping::ConstrainOnly, true, 140, 160, -10},
        {Clipping::ConstrainOnly, true, 30, 70, 20},
        {Clipping::ConstrainOnly, true, 60, 140, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.mode) << " " << c.contentMin << ".." << c.contentMax);
        Ref<UIPanel> panel = ClipPanel(c.mode);
        panel->padSoftBorder = c.padSoftBorder;
        // The height of -10..10 lies well within -50..50, so y must stay 0 and each case tests the
        // x axis alone.
        const Vector3 offset =
            panel->GetConstrainOffset(Vector2{c.contentMin, -10}, Vector2{c.contentMax, 10});
        EXPECT_FLOAT_EQ(offset.x, c.offset);
        EXPECT_FLOAT_EQ(offset.y, 0.0f);
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
    }
}

// Passing true applies the whole offset within the call, so the position can be read straight
// after it. The return value tells whether anything had to move.
TEST_F(UIPanelTest, ConstrainingATargetAtOnceMovesItAndItsBoundsOnce)
{
    Ref<UIPanel> panel = ClipPanel(Clipping::ConstrainOnly);
    Ref<OrvelEngine::GameObject> content = Object("Content", panel->get_gameObject());
    // Bounds are made from a centre and a full size: 160 +/- 100 gives 60..260, which needs -10 to
    // cover the area from its left edge at 50.
    OrvelEngine::Bounds bounds = OrvelEngine::Bounds::Make(Vector3{160, 0, 0}, Vector3{200, 20, 0});
    EXPECT_TRUE(panel->ConstrainTarget(content->get_transform(), bounds, true));
    EXPECT_FLOAT_EQ(content->get_transform()->get_localPosition().x, -10.0f);
    // The call shifts the caller's bounds along with the target, from centre 160 to 150. Without
    // that the second call would measure the old place and move the content by another -10.
    EXPECT_FLOAT_EQ(bounds.get_center().x, 150.0f);
    EXPECT_FALSE(panel->ConstrainTarget(content->get_transform(), bounds, true)) << "already inside";
    EXPECT_FLOAT_EQ(content->get_transform()->get_localPosition().x, -10.0f);

    // Without bounds the panel measures the target's widgets: 200 wide at 60..260.
    Ref<OrvelEngine::GameObject> list = Object("List", panel->get_gameObject());
    Ref<WidgetKit::UIWidget> row = AddKit<WidgetKit::UIWidget>(Object("Row", list), "UIWidget");
    row->SetSize(200, 20);
    // The row is moved and not the list, so the list starts at 0 and its position afterwards is
    // exactly the offset that was applied, -10.
    row->get_transform()->set_localPosition(Vector3{160, 0, 0});
    RunFrame();
    EXPECT_TRUE(panel->ConstrainTarget(list->get_transform(), true));
    EXPECT_FLOAT_EQ(list->get_transform()->get_localPosition().x, -10.0f);
    EXPECT_FALSE(panel->ConstrainTarget(list->get_transform(), true));
}

// A move counts when one axis changes by more than 0.001, with 0.001 itself still too small. The
// axes are tested apart: a step of 0.001 on both is about 0.0014 long and yet does not count. A
// step that does not count leaves the stored offset alone as well.
TEST_F(UIPanelTest, ClipOffsetChangesAboveAThousandthNotifyAndInvalidate)
{
    struct Case
    {
        Vector2 step;
        bool moves;
    } cases[] = {
        {{0.001f, 0.0f}, false},  {{0.0f, -0.001f}, false},  {{0.0011f, 0.0f}, true},
        {{0.0f, -0.0011f}, true}, {{0.001f, 0.001f}, false}, {{5.0f, 5.0f}, true},
    };
    Ref<UIPanel> panel = ClipPanel(Clipping::SoftEdge);
    // The handler field holds a list of callbacks, so the single bound function is wrapped into
    // one.
    panel->clipMoved = UIPanel::ClipMovedHandler::Bind<&CountClipMove>().List();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.step.x << ", " << c.step.y);
        // Writing the field directly goes round the setter, so the reset raises no callback of its
        // own. Starting from zero also matters for precision: 0.001f added to a larger number
        // could round to a step on the other side of the limit.
        panel->clipOffset = Vector2{0.0f, 0.0f};
        const Vector2 before = panel->GetClipOffset();
        s_ClipMoves = 0;
        // The setter raises this flag on a real move and does not lower it on a small one, so it
        // has to be cleared for each case.
        panel->resized = false;
        panel->SetClipOffset(Vector2{before.x + c.step.x, before.y + c.step.y});
        EXPECT_EQ(s_ClipMoves, c.moves ? 1 : 0);
        EXPECT_EQ(panel->resized, c.moves);
        EXPECT_EQ(panel->GetClipOffset().x == before.x && panel->GetClipOffset().y == before.y, !c.moves);
    }
    // The first move only arms the culling delay; later ones suspend it for 0.15 s.
    Ref<UIPanel> fresh = ClipPanel(Clipping::SoftEdge); // its region was the first move
    // The small value 0.001 marks the delay as armed without suspending any culling yet. The move
    // after it sets a real end time, which is why that one is only checked to be above 0.1.
    EXPECT_FLOAT_EQ(fresh->cullTime, 0.001f);
    fresh->SetClipOffset(Vector2{2, 0});
    EXPECT_GT(fresh->cullTime, 0.1f);
}

// The chain is outer (soft edge), middle (no clipping), inner (constrain only). It separates three
// questions that are easy to mix up: whether a panel has a clip area at all, whether that area
// cuts what is drawn, and whether some panel above it does.
TEST_F(UIPanelTest, AChildPanelsClipCountAndVisibilityFollowItsClippingParents)
{
    Ref<UIPanel> outer = ClipPanel(Clipping::SoftEdge);
    Ref<UIPanel> middle = Panel("Middle", outer->get_gameObject());
    Ref<UIPanel> inner = Panel("Inner", middle->get_gameObject());
    inner->SetClipping(Clipping::ConstrainOnly);
    RunFrame();
    EXPECT_EQ(inner->GetParentPanel().Get(), middle.Get());
    EXPECT_EQ(middle->GetParentPanel().Get(), outer.Get());
    // Counting up from inner, its own mode limits content without cutting the drawing and middle
    // has no clipping, so the one clip comes from outer. Inner has an area that can be anchored
    // to, and middle has none.
    EXPECT_EQ(inner->GetClipCount(), 1) << "only the outer panel clips drawing";
    EXPECT_TRUE(inner->HasCumulativeClipping());
    EXPECT_FALSE(inner->HasClipping());
    EXPECT_TRUE(inner->AcceptsAnchors());
    EXPECT_FALSE(middle->AcceptsAnchors());

    // The point test: the outer area is 50..150 across, -50..50 up.
    EXPECT_TRUE(outer->IsVisible(Vector3{60, 40, 0}));
    EXPECT_FALSE(outer->IsVisible(Vector3{40, 0, 0}));
    EXPECT_TRUE(middle->IsVisible(Vector3{40, 0, 0})) << "a panel without clipping sees everywhere";
    // The alpha is not quite zero, which shows that the test for an invisible panel uses a small
    // limit and not equality with 0. The point at (100, 0) is the centre of the area, so only the
    // alpha can be the reason for the refusal.
    outer->SetAlpha(0.0005f);
    EXPECT_FALSE(outer->IsVisible(Vector3{100, 0, 0})) << "an invisible panel takes no touches";
    // Corners run bottom left, top left, top right, bottom right. The first rectangle starts at x
    // 200, past the edge at 150. The second has no corner inside the area but overlaps it at
    // 140..150, so testing corners one by one would miss it. The panel is still almost transparent
    // here: unlike the point test, the rectangle test ignores that.
    const Vector3 away[4] = {{200, 0, 0}, {200, 10, 0}, {210, 10, 0}, {210, 0, 0}};
    const Vector3 across[4] = {{140, -60, 0}, {140, 60, 0}, {260, 60, 0}, {260, -60, 0}};
    EXPECT_FALSE(outer->IsVisible(away));
    EXPECT_TRUE(outer->IsVisible(across));
}

// A panel's own alpha is kept within 0..1, and the final alpha is that value times the parent's:
// 0.5 x 0.5 = 0.25.
TEST_F(UIPanelTest, AlphaIsClampedAndMultipliedDownThePanels)
{
    Ref<UIPanel> outer = Panel("Outer");
    Ref<UIPanel> inner = Panel("Inner", outer->get_gameObject());
    RunFrame();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(inner->ComputeFinalAlpha(1000), 0.25f);
    inner->SetAlpha(7.0f);
    EXPECT_FLOAT_EQ(inner->GetAlpha(), 1.0f);
    // NaN fails ordinary range comparisons and could slip through a plain clamp, after which it
    // would spread into each product made with it. Storing 0 stops that at the setter.
    inner->SetAlpha(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(inner->GetAlpha(), 0.0f) << "NaN is no opacity";
    // The frame number differs from the one passed above, so an answer kept for frame 1000 could
    // not be returned here.
    EXPECT_FLOAT_EQ(inner->ComputeFinalAlpha(1001), 0.0f);
}

// Positions go to the nearest whole number with halves upward, so 10.5 becomes 11 and -3.5 becomes
// -3. Sizes are rounded, brought down to an even number and held at 2 or more: 101.4 becomes 101
// and then 100, 2.5 becomes 3 and then 2, and 0.6 becomes 1, then 0, then the minimum of 2.
TEST_F(UIPanelTest, SettingTheRectangleRoundsToEvenSizesOfAtLeastTwo)
{
    // The last row covers input that does not convert to an integer: NaN gives position 0 and size
    // 2, and 1e30 stops at the largest even int32. A float cannot hold 2147483646 exactly, so the
    // expected value itself rounds to 2147483648.
    struct Case
    {
        float x, y, width, height;
        Vector4 region;
    } cases[] = {
        {0, 0, 101.4f, 51, {0, 0, 100, 50}},
        {10.5f, -3.5f, 0.6f, 103, {11, -3, 2, 102}},
        {0, 0, -50, 2.5f, {0, 0, 2, 2}},
        {std::nanf(""), 0, std::nanf(""), 1e30f, {0, 0, 2, 2147483646.0f}},
    };
    Ref<UIPanel> panel = Panel("Panel");
    panel->SetClipping(Clipping::SoftEdge);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.width << " x " << c.height);
        panel->SetRectangle(c.x, c.y, c.width, c.height);
        const Vector4 region = panel->GetBaseClipRegion();
        EXPECT_FLOAT_EQ(region.x, c.region.x);
        EXPECT_FLOAT_EQ(region.y, c.region.y);
        EXPECT_FLOAT_EQ(region.z, c.region.z);
        EXPECT_FLOAT_EQ(region.w, c.region.w);
    }
}

// Cloning copies what belongs to the panel's setup, here clipping mode, region, offset, depth and
// padding. The draw call added first makes sure that the list left empty in the copy was not empty
// in the source.
TEST_F(UIPanelTest, AClonedPanelKeepsItsSettingsButNotItsState)
{
    Ref<UIPanel> panel = ClipPanel(Clipping::SoftEdge);
    panel->SetClipOffset(Vector2{3, 4});
    panel->SetDepth(7);
    panel->padSoftBorder = false;
    panel->drawCalls->Add(UIDrawCall::Create(panel, nullptr, nullptr, nullptr));
    Ref<UIPanel> copy = OrvelEngine::Object::CloneSingle(panel->get_gameObject())->GetComponent<UIPanel>();
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(copy->GetClipping(), Clipping::SoftEdge);
    EXPECT_FLOAT_EQ(copy->GetBaseClipRegion().x, 100.0f);
    EXPECT_FLOAT_EQ(copy->GetClipOffset().y, 4.0f);
    EXPECT_EQ(copy->GetDepth(), 7);
    EXPECT_FALSE(copy->padSoftBorder);
    EXPECT_EQ(copy->drawCalls->Size(), 0) << "draw calls belong to the running panel";
}

// A mode outside the defined values can arrive by two ways, through stored settings and through
// the setter, and both must turn it into None. Otherwise the panel would accept anchors or count
// as clipping for an area nobody defined.
TEST_F(UIPanelTest, AClippingModeNoVersionDefinesActsAsNone)
{
    Ref<UIPanel> panel = Panel("Stored");
    panel->clipping = static_cast<Clipping>(2); // no mode has the value 2
    // The value was written past the setter, so it is first checked when the clone takes over the
    // stored settings. That leaves one log entry, and the clone then behaves like a panel without
    // clipping.
    Ref<UIPanel> stored = OrvelEngine::Object::CloneSingle(panel->get_gameObject())->GetComponent<UIPanel>();
    ASSERT_FALSE(stored.IsNull());
    EXPECT_EQ(stored->GetClipping(), Clipping::None);
    EXPECT_EQ(LogsContaining("Unknown clipping mode").size(), 1u);
    EXPECT_FALSE(stored->AcceptsAnchors());
    EXPECT_EQ(stored->GetClipCount(), 0);

    // Going through a valid mode first makes None a visible result of the next call and not simply
    // what was there before.
    panel->SetClipping(Clipping::SoftEdge);
    panel->SetClipping(static_cast<Clipping>(2));
    EXPECT_EQ(panel->GetClipping(), Clipping::None);
    panel->SetClipping(static_cast<Clipping>(-7));
    EXPECT_EQ(panel->GetClipping(), Clipping::None);
}

// The search includes the starting object itself and then goes up through the parents. A null
// transform gives null, and so does a hierarchy without a panel, unless the second argument asks
// for one to be built.
TEST_F(UIPanelTest, FindingAPanelClimbsToTheNearestAndBuildsOneOnlyWhenAsked)
{
    Ref<UIPanel> panel = Panel("Panel");
    Ref<OrvelEngine::GameObject> deep = Object("Deep", Object("Middle", panel->get_gameObject()));
    EXPECT_EQ(UIPanel::Find(deep->get_transform()).Get(), panel.Get());
    EXPECT_EQ(UIPanel::Find(panel->get_transform()).Get(), panel.Get());
    EXPECT_TRUE(UIPanel::Find(Ref<OrvelEngine::Transform>()).IsNull());

    Ref<OrvelEngine::GameObject> loose = Object("Loose", Object("Top"));
    EXPECT_TRUE(UIPanel::Find(loose->get_transform()).IsNull());
    EnableScriptComponents();
    Ref<UIPanel> built = UIPanel::Find(loose->get_transform(), true);
    ASSERT_FALSE(built.IsNull());
    // Searching again without the build flag must find the same panel, which proves that the new
    // one was placed above the object and did not merely come back as a detached result.
    EXPECT_EQ(UIPanel::Find(loose->get_transform()).Get(), built.Get()) << "the hierarchy now hangs under it";
}

// The body is added at the panel's start and needs all of this: a camera that sees the panel's
// layer, a UICamera on it with event type 0 or 1, and no panel above. A nested panel gets none
// even under a matching camera, as the last case shows.
TEST_F(UIPanelTest, ATopPanelSeenByA3DEventCameraBecomesAKinematicBody)
{
    struct Case
    {
        int32_t eventType; // -1: the camera raises no events
        bool parented;
        bool body;
    } cases[] = {{0, false, true},  {1, false, true},   {2, false, false},
                 {3, false, false}, {-1, false, false}, {1, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "event type " << c.eventType << (c.parented ? " under a panel" : ""));
        Ref<OrvelEngine::GameObject> cameraObject = Object("Camera");
        Ref<OrvelEngine::Camera> camera = cameraObject->AddComponent<OrvelEngine::Camera>();
        // The mask has only bit 5 set, so the panel finds this camera only if its object is on
        // layer 5. The layer is therefore set below before the frame that starts the panel.
        camera->set_cullingMask(1 << 5);
        if (c.eventType >= 0)
            AddKit<WidgetKit::UICamera>(cameraObject, "UICamera")->eventType =
                static_cast<WidgetKit::UICamera::EventType>(c.eventType);
        Ref<UIPanel> top = c.parented ? Panel("Top") : Ref<UIPanel>();
        Ref<OrvelEngine::GameObject> object =
            Object("Panel", top ? top->get_gameObject() : Ref<OrvelEngine::GameObject>());
        object->set_layer(5);
        Ref<UIPanel> panel = AddKit<UIPanel>(object, "UIPanel");
        RunFrame();
        Ref<OrvelEngine::Rigidbody> body = object->GetComponent<OrvelEngine::Rigidbody>();
        EXPECT_EQ(!body.IsNull(), c.body);
        if (!body.IsNull())
        {
            // The native body is read directly, so the check covers what physics will use and not
            // only what the script side reports.
            const auto* native = static_cast<const Rigidbody*>(GetCachedPtrFromScriptingObject(body.Get()));
            EXPECT_TRUE(native->GetIsKinematic());
            EXPECT_FALSE(native->GetUseGravity());
        }
        // The camera and panels of a finished case must go. A camera still active on layer 5 could
        // be found by the next panel and give it a body in a case that expects none.
        object->SetActive(false);
        if (top)
            top->get_gameObject()->SetActive(false);
        cameraObject->SetActive(false);
    }
}

// One-quad widgets under a panel at the origin, batched by bare keys.
class UIPanelBatching : public UIPanelTest
{
protected:
    // Assemblies outlive a single test, so this runs once per suite and looks for the image first,
    // which avoids loading it a second time.
    static void SetUpTestSuite()
    {
        UIPanelTest::SetUpTestSuite();
        if (calvex::FindImage("WidgetKitTests.dll") == nullptr)
            calvex::LoadAssembly(GetWidgetKitTestsAssemblyEntry());
    }
    void SetUp() override
    {
        UIPanelTest::SetUp();
        // The test assembly has to be open before Quad asks for its class by name.
        OpenAssemblies(
            {"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, "WidgetKitTests.dll"});
        m_Panel = Panel("Panel");
        // The two materials have no content and differ only by identity, which is enough to keep
        // batches apart. With one shader for all quads, the material alone decides which widgets
        // can share a call.
        m_A = Bare<OrvelEngine::Material, Orvel::Material>();
        m_B = Bare<OrvelEngine::Material, Orvel::Material>();
        m_Shader = Bare<OrvelEngine::Shader, ::Shader>();
    }
    // A native object that is never loaded or drawn, seen as scripts see it.
    template <class Managed, class Native> static Ref<Managed> Bare()
    {
        ::Object* native = ::Object::Produce(Native::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        // The managed object is only a wrapper, created on this first request. Casting it to
        // Managed is right only if the native class passed along is its counterpart, so both
        // template arguments must be chosen as a pair.
        return Ref<Managed>(static_cast<Managed*>(GetOrCreateScriptingObject(native)));
    }
    // Adds a quad the way a scene would get a script: a MonoScript names the class and its
    // assembly, and AddScript then creates the instance from it. Without a parent the quad goes
    // under m_Panel. Depth, material and shader are plain field writes, which is enough as long as
    // no frame has run since the quad was added.
    Ref<QuadWidget> Quad(int32_t depth, const Ref<OrvelEngine::Material>& material,
                         const Ref<OrvelEngine::GameObject>& parent = {})
    {
        Orvel::GameObject* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(
            Object("Quad", parent ? parent : m_Panel->get_gameObject()).Get()));
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        // The class name and assembly must be filled in before AddScript, which uses this script
        // to find out what to instantiate.
        script->Init("", "QuadWidget", WidgetKit::kManagedNamespace, "WidgetKitTests.dll", false);
        script->AfterLoad(4);
        Ref<QuadWidget> quad(static_cast<QuadWidget*>(AddScript(*native, script)->GetInstance()));
        quad->depth = depth;
        quad->material = material;
        quad->shader = m_Shader;
        return quad;
    }
    // The materials of the panel's draw calls, in drawing order.
    std::vector<const OrvelEngine::Material*> Batches()
    {
        std::vector<const OrvelEngine::Material*> materials;
        for (const Ref<UIDrawCall>& drawCall : *m_Panel->drawCalls)
            materials.push_back(drawCall->GetBaseMaterial().Get());
        return materials;
    }
    // Paints the colours of the draw call's mesh black, so that an upload shows as their coming back.
    static void Blacken(const Ref<UIDrawCall>& drawCall)
    {
        auto colours = drawCall->mesh->get_colors32();
        for (uint32_t i = 0; i < colours->Length(); ++i)
            (*colours)[i] = OrvelEngine::Color32{0, 0, 0, 255};
        drawCall->mesh->set_colors32(colours);
    }
    // Only means something after Blacken, and only for a widget whose colour has some red in it,
    // because the red of the first vertex is all it looks at. Black stays 0 until the panel writes
    // the colours again.
    static bool Uploaded(const Ref<UIDrawCall>& drawCall)
    {
        return (*drawCall->mesh->get_colors32())[0].r != 0;
    }

    // Default parent of the quads and the panel whose calls Batches reads.
    Ref<UIPanel> m_Panel;
    Ref<OrvelEngine::Material> m_A, m_B;
    Ref<OrvelEngine::Shader> m_Shader;
};

// Widgets are batched in depth order, and only neighbours with the same key share a call. Keys A,
// B, A therefore need three calls: putting both A quads together would draw one of them on the
// wrong side of B. Once B is gone the two A quads are neighbours and fit into one call with 2
// widgets and 4 triangles.
TEST_F(UIPanelBatching, RunsOfOneKeyShareADrawCallAndARemovedWidgetMergesItsNeighbours)
{
    Ref<QuadWidget> w1 = Quad(1, m_A), w2 = Quad(2, m_B), w3 = Quad(3, m_A);
    RunFrame();
    RunFrame();
    using Batch = std::vector<const OrvelEngine::Material*>;
    EXPECT_EQ(Batches(), (Batch{m_A.Get(), m_B.Get(), m_A.Get()}));
    // The link is checked from both ends, since a widget keeps a reference to the call it is drawn
    // in and that reference has to match the panel's list.
    EXPECT_EQ(w2->drawCall.Get(), m_Panel->drawCalls->Get(1).Get());
    for (const Ref<UIDrawCall>& drawCall : *m_Panel->drawCalls)
    {
        EXPECT_EQ(drawCall->widgetCount, 1);
        EXPECT_EQ(drawCall->GetTriangleCount(), 2);
    }
    EXPECT_EQ(w1->drawCall.Get(), m_Panel->drawCalls->Get(0).Get());
    EXPECT_EQ(w3->drawCall.Get(), m_Panel->drawCalls->Get(2).Get());

    w2->get_gameObject()->SetActive(false);
    RunFrame();
    EXPECT_EQ(Batches(), (Batch{m_A.Get()}));
    EXPECT_EQ(m_Panel->drawCalls->Get(0)->widgetCount, 2);
    EXPECT_EQ(m_Panel->drawCalls->Get(0)->GetTriangleCount(), 4);
    EXPECT_EQ(UIDrawCall::CountFor(m_Panel), 1) << "the other two were released";

    // A forced refresh rebuilds every batch at once, within the frame.
    m_Panel->Refresh();
    EXPECT_EQ(UIDrawCall::CountFor(m_Panel), 1);
    EXPECT_EQ(Batches(), (Batch{m_A.Get()}));
}

// The panel takes its widgets' transform changes in one question a frame: the widget that moved among
// ones at rest is the one placed anew, also after the list was edited, and one moved while it was out of
// the list is placed anew when it is back.
TEST_F(UIPanelBatching, AMovedWidgetAmongUnchangedOnesIsRedrawnAfterOneRefresh)
{
    // Five quads with one material and rising depths share one draw call, in the order of this
    // vector, so an index here is also the quad's place in the batch.
    std::vector<Ref<QuadWidget>> quads;
    for (int32_t i = 0; i < 5; ++i)
        quads.push_back(Quad(i, m_A));
    RunFrame();
    RunFrame();
    // Reads the x of each quad's first corner in the panel's space. These numbers change only when
    // the panel has transformed the quad again, so an outdated transform shows up as an old value.
    const auto lefts = [&]
    {
        std::vector<float> x;
        for (const Ref<QuadWidget>& quad : quads)
            x.push_back(quad->geometry->panelVerts->Get(0).x);
        return x;
    };
    const std::vector<float> atRest = lefts();
    // Shifts are measured from the positions at rest and not from the previous check, so a quad
    // that moved earlier keeps its shift in later lists. The loop runs over all quads and indexes
    // both other lists, which must not be shorter.
    const auto expectMoved = [&](const std::vector<float>& shift)
    {
        const std::vector<float> now = lefts();
        for (size_t i = 0; i < quads.size(); ++i)
            EXPECT_FLOAT_EQ(now[i], atRest[i] + shift[i]) << "quad " << i;
    };

    quads[2]->get_transform()->set_localPosition(Vector3{30, 0, 0});
    m_Panel->Refresh();
    expectMoved({0, 0, 30, 0, 0});
    EXPECT_EQ(m_Panel->drawCalls->Size(), 1);
    // Each quad has 4 vertices, so index 8 is the first corner of the third quad, 2 x 4. This
    // looks at the buffer that is drawn, whereas the check above reads the widget's own geometry.
    EXPECT_FLOAT_EQ(m_Panel->drawCalls->Get(0)->verts->Get(8).x, atRest[2] + 30) << "drawn where it moved";

    // A sixth widget enters the panel's list in the same refresh that has two moves to report, so
    // a panel pairing changes with widgets by outdated positions would move the wrong ones.
    quads.push_back(Quad(5, m_A));
    quads[0]->get_transform()->set_localPosition(Vector3{10, 0, 0});
    quads[1]->get_transform()->set_localPosition(Vector3{-20, 0, 0});
    m_Panel->Refresh();
    // This only takes the new quad out of the test's vector; its object stays under the panel. It
    // has no position at rest to compare with, so expectMoved must not reach it.
    quads.pop_back();
    expectMoved({10, -20, 30, 0, 0});

    quads[3]->get_gameObject()->SetActive(false);
    RunFrame();
    // The move happens while the quad is inactive, and a whole frame passes before it returns. Its
    // change must not get lost in that frame, or it would come back drawn at its old place.
    quads[3]->get_transform()->set_localPosition(Vector3{50, 0, 0});
    RunFrame();
    quads[3]->get_gameObject()->SetActive(true);
    m_Panel->Refresh();
    expectMoved({10, -20, 30, 50, 0});
}

// Separates the two ways a panel updates. A changed colour refills the one call that holds the
// widget, while a changed key can alter which widgets belong together and makes the panel build
// its batches again.
TEST_F(UIPanelBatching, AColourChangeRefillsOnlyItsDrawCallAndANewKeyRebuildsThemAll)
{
    Ref<QuadWidget> w1 = Quad(1, m_A), w2 = Quad(2, m_B);
    RunFrame();
    RunFrame();
    ASSERT_EQ(m_Panel->drawCalls->Size(), 2);
    const Ref<UIDrawCall> first = m_Panel->drawCalls->Get(0), second = m_Panel->drawCalls->Get(1);
    // Both meshes are blackened, so that the second one staying black proves it was left alone and
    // the first one's red proves it was filled.
    Blacken(first);
    Blacken(second);
    w1->SetColor(OrvelEngine::Color{1, 0, 0, 1});
    RunFrame();
    EXPECT_TRUE(Uploaded(first));
    EXPECT_FALSE(Uploaded(second)) << "only the changed widget's mesh is uploaded";
    ASSERT_EQ(m_Panel->drawCalls->Size(), 2);
    EXPECT_EQ(m_Panel->drawCalls->Get(0).Get(), first.Get()) << "a refill, not a rebuild";
    EXPECT_EQ(m_Panel->drawCalls->Get(1).Get(), second.Get());
    // A full rebuild of unchanged batches takes the same calls back in the same order, so their
    // meshes keep their geometry.
    m_Panel->Refresh();
    ASSERT_EQ(m_Panel->drawCalls->Size(), 2);
    EXPECT_EQ(m_Panel->drawCalls->Get(0).Get(), first.Get());
    EXPECT_EQ(m_Panel->drawCalls->Get(1).Get(), second.Get());

    // The quads at depths 1 and 2 now both use material B. The keys A, B become B, B, so one call
    // with two widgets remains and the other is released.
    w1->SetKey(m_B, nullptr);
    RunFrame();
    RunFrame();
    EXPECT_EQ(m_Panel->drawCalls->Size(), 1) << "both widgets now share one batch";
    EXPECT_EQ(UIDrawCall::CountFor(m_Panel), 1);
    EXPECT_EQ(m_Panel->drawCalls->Get(0)->widgetCount, 2);
}

// During play a full rebuild takes its calls back in place, as releasing them into the pool and
// creating them again would: the same objects in the same order, each with its material built anew;
// those it no longer needs go into the pool deactivated, the first of them on top.
TEST_F(UIPanelBatching, AFullRebuildRenewsItsCallsInPlaceAndPoolsTheOnesLeftOver)
{
    Ref<QuadWidget> w1 = Quad(1, m_A), w2 = Quad(2, m_B), w3 = Quad(3, m_A);
    RunFrame();
    RunFrame();
    ASSERT_EQ(m_Panel->drawCalls->Size(), 3);
    // Keeping references to the calls and their materials lets the later checks compare identity:
    // an equal but newly created object would not pass.
    std::vector<Ref<UIDrawCall>> calls;
    std::vector<Ref<OrvelEngine::Material>> materials;
    for (const Ref<UIDrawCall>& drawCall : *m_Panel->drawCalls)
    {
        calls.push_back(drawCall);
        materials.push_back(drawCall->GetDynamicMaterial());
        ASSERT_FALSE(materials.back().IsNull());
    }
    // The pool may already hold calls, so later sizes are compared with this count and not with
    // fixed numbers.
    const int32_t pooled = UIDrawCall::InactiveList().Size();

    m_Panel->Refresh();
    ASSERT_EQ(m_Panel->drawCalls->Size(), 3);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        const Ref<UIDrawCall>& drawCall = m_Panel->drawCalls->Get(static_cast<int32_t>(i));
        EXPECT_EQ(drawCall.Get(), calls[i].Get());
        EXPECT_TRUE(drawCall->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(UIDrawCall::ActiveList().Contains(drawCall));
        EXPECT_EQ(drawCall->GetBaseMaterial().Get(), (i == 1 ? m_B : m_A).Get());
        EXPECT_NE(drawCall->GetDynamicMaterial().Get(), materials[i].Get()) << "built anew";
        EXPECT_EQ(drawCall->widgetCount, 1);
    }
    EXPECT_EQ(UIDrawCall::InactiveList().Size(), pooled) << "nothing went through the pool";
    // The old materials are checked only after another frame, which leaves time for a destruction
    // that is not carried out at once. The references kept by the test stay non-null, so Exists
    // has to be asked whether the object behind them is still there.
    RunFrame();
    for (const Ref<OrvelEngine::Material>& material : materials)
        EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(material.Get())))
            << "the old materials are destroyed";

    w2->get_gameObject()->SetActive(false);
    RunFrame();
    ASSERT_EQ(m_Panel->drawCalls->Size(), 1);
    EXPECT_EQ(m_Panel->drawCalls->Get(0).Get(), calls[0].Get());
    EXPECT_EQ(m_Panel->drawCalls->Get(0)->widgetCount, 2);
    UIDrawCall::DrawCallList& inactive = UIDrawCall::InactiveList();
    // Keys A, B, A become A, A. The first call is kept for both quads and the other two go into
    // the pool. The list is used from its end, so calls[2] has to go in before calls[1] for
    // calls[1] to be the next one handed out.
    ASSERT_EQ(inactive.Size(), pooled + 2);
    EXPECT_EQ(inactive.Get(inactive.Size() - 1).Get(), calls[1].Get()) << "the next one handed out";
    EXPECT_EQ(inactive.Get(inactive.Size() - 2).Get(), calls[2].Get());
    EXPECT_FALSE(calls[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(calls[2]->get_gameObject()->get_activeSelf());
    EXPECT_EQ(w1->drawCall.Get(), calls[0].Get());
    EXPECT_EQ(w3->drawCall.Get(), calls[0].Get());
}

// Each batch covers a range of depths, and a new widget whose depth and key match a range can join
// that call without a rebuild. The range of the first batch is open downwards, so depth -100 still
// falls into the batch that held only depth 5.
TEST_F(UIPanelBatching, ALowWidgetJoinsTheFirstBatchAndAKeylessWidgetIsNeverDrawn)
{
    Quad(5, m_A);
    Quad(6, m_B);
    RunFrame();
    RunFrame();
    const Ref<UIDrawCall> first = m_Panel->drawCalls->Get(0);
    Ref<QuadWidget> low = Quad(-100, m_A);
    RunFrame();
    RunFrame();
    EXPECT_EQ(m_Panel->drawCalls->Get(0).Get(), first.Get()) << "the first window starts at the lowest depth";
    EXPECT_EQ(low->drawCall.Get(), first.Get());
    EXPECT_EQ(first->widgetCount, 2);

    // A widget without a key matches no batch: the panel rebuilds, and draws it nowhere.
    Ref<QuadWidget> keyless = Quad(7, nullptr);
    // Quad gives each widget the shared shader, which is a key by itself, so it has to be taken
    // away as well as the material.
    keyless->shader = nullptr;
    RunFrame();
    RunFrame();
    EXPECT_TRUE(keyless->drawCall.IsNull());
    EXPECT_EQ(m_Panel->drawCalls->Size(), 2);
    for (const Ref<UIDrawCall>& drawCall : *m_Panel->drawCalls)
        EXPECT_FALSE(drawCall->GetBaseMaterial().IsNull());
}

// The plain panel clips nothing itself, so the culling has to come from the panel above it. The
// area is -50..50, and the second quad, 20 wide at x 300, covers 290..310 and lies wholly outside.
TEST_F(UIPanelBatching, AWidgetOutsideAnOuterClipAreaIsCulledThroughAPlainPanel)
{
    m_Panel->SetClipping(Clipping::SoftEdge);
    m_Panel->SetBaseClipRegion(Vector4{0, 0, 100, 100});
    Ref<UIPanel> plain = Panel("Plain", m_Panel->get_gameObject());
    Ref<QuadWidget> inside = Quad(1, m_A, plain->get_gameObject());
    Ref<QuadWidget> outside = Quad(2, m_A, plain->get_gameObject());
    inside->width = inside->height = 20;
    outside->width = outside->height = 20;
    outside->get_transform()->set_localPosition(Vector3{300, 0, 0});
    RunFrame();
    RunFrame();
    // The widget belongs to the nearest panel and not to the one that culls it, so its missing
    // geometry is looked for in the plain panel's call, which holds one widget.
    EXPECT_EQ(outside->panel.Get(), plain.Get());
    EXPECT_TRUE(inside->IsShown());
    EXPECT_FALSE(outside->IsShown());
    EXPECT_FALSE(outside->visibleByPanel);
    ASSERT_EQ(plain->drawCalls->Size(), 1);
    EXPECT_EQ(plain->drawCalls->Get(0)->widgetCount, 1);
}

// The hit depth joins both depths in one number, with the panel's counted in thousands: 2 x 1000 +
// 3 = 2003. The alpha is the product of both, 0.5 x 0.5 = 0.25.
TEST_F(UIPanelBatching, WidgetsTakeTheirPanelsDepthAndAlpha)
{
    m_Panel->SetDepth(2);
    m_Panel->SetAlpha(0.5f);
    Ref<QuadWidget> quad = Quad(3, m_A);
    quad->SetAlpha(0.5f);
    RunFrame();
    EXPECT_EQ(quad->GetHitDepth(), 2003);
    // A frame number one past the current one keeps the check from reading an alpha already worked
    // out during the frame that just ran.
    EXPECT_FLOAT_EQ(quad->ComputeFinalAlpha(OrvelEngine::Time::get_frameCount() + 1), 0.25f);
}

// Counts how often the panel reports updated geometry. Like the clip counter it is shared by the
// whole file and has to be zeroed after the frames that build the scene.
int32_t s_GeometryUpdates = 0;
void CountGeometryUpdate()
{
    ++s_GeometryUpdates;
}

// At alpha 0 the quad gives no geometry, and as the only widget of its call it leaves that call
// empty. The panel then drops the call and reports one update, while the call of the other quad
// stays the same object.
TEST_F(UIPanelBatching, AHiddenWidgetEmptiesItsDrawCallWhichIsReleased)
{
    m_Panel->geometryUpdated = UIPanel::GeometryUpdatedHandler::Bind<&CountGeometryUpdate>().List();
    Ref<QuadWidget> w1 = Quad(1, m_A), w2 = Quad(2, m_B);
    RunFrame();
    RunFrame();
    s_GeometryUpdates = 0;
    // A frame without changes comes first, to show that the callback follows changes and not
    // frames. Only then does the count of 1 below belong to the alpha change.
    RunFrame();
    EXPECT_EQ(s_GeometryUpdates, 0) << "nothing changed";
    ASSERT_EQ(m_Panel->drawCalls->Size(), 2);
    const Ref<UIDrawCall> first = m_Panel->drawCalls->Get(0);
    w2->SetAlpha(0.0f);
    RunFrame();
    EXPECT_EQ(s_GeometryUpdates, 1);
    EXPECT_EQ(m_Panel->drawCalls->Size(), 1);
    EXPECT_EQ(UIDrawCall::CountFor(m_Panel), 1);
    EXPECT_EQ(m_Panel->drawCalls->Get(0).Get(), first.Get()) << "a refill, not a rebuild";
    EXPECT_EQ(m_Panel->drawCalls->Get(0)->GetBaseMaterial().Get(), m_A.Get());
}

// With culling while moving switched off, a moved panel shows all its widgets for a short time and
// tests them again afterwards. The quad covers x 290..310, far from the area at -50..50 and from
// the moved one at -49..51, so the pause alone can make it visible.
TEST_F(UIPanelBatching, APanelThatKeepsWidgetsWhileMovingCullsThemAgainAfterThePause)
{
    m_Panel->SetClipping(Clipping::SoftEdge);
    m_Panel->SetBaseClipRegion(Vector4{0, 0, 100, 100}); // the first move only arms the pause
    Ref<QuadWidget> outside = Quad(1, m_A);
    outside->SetSize(20, 20);
    outside->get_transform()->set_localPosition(Vector3{300, 0, 0});
    RunFrame();
    RunFrame();
    EXPECT_FALSE(outside->visibleByPanel) << "a panel that culls while moving culls at once";
    m_Panel->cullWhileMoving = false;
    m_Panel->SetClipOffset(Vector2{1, 0});
    RunFrame();
    EXPECT_TRUE(m_Panel->forcedVisible);
    EXPECT_TRUE(outside->visibleByPanel) << "culling pauses after a move";
    // The test clock stands still; the pause ends as if 0.15 s had passed.
    m_Panel->cullTime = m_Panel->updateTime - 1.0f;
    RunFrame();
    EXPECT_FALSE(m_Panel->forcedVisible);
    EXPECT_FALSE(outside->visibleByPanel);
}

// A scroll view moves the panel's object and its clip offset back: the window stays put on screen
// while the content slides under it. The items that stayed in place within the panel are culled
// against the moved window; one that moved within the panel in the same frame, grew or took another
// pivot is seen where it is now, its geometry with it.
TEST_F(UIPanelBatching, ContentMovedUnderTheWindowIsCulledWhereEachItemIsNow)
{
    using Pivot = WidgetKit::UIWidget::Pivot;
    // Moving the panel by -70 and its clip offset by +70 leaves the window where it was in the
    // world. Within the panel, though, it goes from -50..50 to 20..120, and that is the range the
    // items are compared with.
    m_Panel->SetClipping(Clipping::SoftEdge);
    m_Panel->SetBaseClipRegion(Vector4{0, 0, 100, 100});
    struct Item
    {
        const char* name;
        float y;          // the position in the panel
        float movedTo;    // the position the frame of the move gives it
        int32_t grownTo;  // the height that frame gives it
        Pivot pivotTo;    // the pivot that frame stores
        bool shownBefore; // in the window (y -50 .. 50)
        bool shownAfter;  // in the moved window (y 20 .. 120)
        float bottom;     // its lower edge afterwards
    };
    // Each row is worked out against 20..120. The first stays at -10..10 and drops out, the second
    // at 70..90 comes in. The fourth grows from 130..150 to 110..170 and reaches in from above.
    // The last changes from 125..145 around its centre to 115..135 below its top, and only the new
    // pivot brings it in.
    const Item items[] = {
        {"left behind", 0, 0, 20, Pivot::Center, true, false, -10},
        {"brought in", 80, 80, 20, Pivot::Center, false, true, 70},
        {"moved in with the content", 200, 100, 20, Pivot::Center, false, true, 90},
        {"grown into the window", 140, 140, 60, Pivot::Center, false, true, 110},
        {"hung into the window from its top", 135, 135, 20, Pivot::Top, false, true, 115},
    };
    std::vector<Ref<QuadWidget>> quads;
    for (const Item& item : items)
    {
        Ref<QuadWidget> quad = Quad(1, m_A);
        quad->SetSize(20, 20);
        quad->get_transform()->set_localPosition(Vector3{0, item.y, 0});
        quads.push_back(quad);
    }
    RunFrame();
    RunFrame();
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(quads[i]->visibleByPanel, items[i].shownBefore) << items[i].name;

    const Ref<OrvelEngine::Transform> content = m_Panel->get_transform();
    const Vector3 at = content->get_localPosition();
    content->set_localPosition(Vector3{at.x, at.y - 70.0f, at.z});
    m_Panel->SetClipOffset(Vector2{0, 70});
    // These setters are called for each item, including those whose values stay the same, and all
    // before the next frame. The panel therefore meets its own move and the items' changes
    // together.
    for (size_t i = 0; i < quads.size(); ++i)
    {
        quads[i]->get_transform()->set_localPosition(Vector3{0, items[i].movedTo, 0});
        quads[i]->SetSize(20, items[i].grownTo);
        // Storing the pivot leaves the position as it is, so the rectangle shifts around it. That
        // shift is what the pivot rows test.
        quads[i]->SetStoredPivot(items[i].pivotTo);
    }
    RunFrame();
    for (size_t i = 0; i < quads.size(); ++i)
    {
        EXPECT_EQ(quads[i]->visibleByPanel, items[i].shownAfter) << items[i].name;
        if (items[i].shownAfter) // the quad's first corner, bottom left, in the panel's space
        {
            EXPECT_FLOAT_EQ(quads[i]->geometry->panelVerts->Get(0).y, items[i].bottom) << items[i].name;
        }
    }

    // The window alone moves (to y -15 .. 85) while an item takes another pivot in place.
    m_Panel->SetClipOffset(Vector2{0, 35});
    quads[2]->SetStoredPivot(Pivot::Top); // 90 .. 110 becomes 80 .. 100
    RunFrame();
    // Against -15..85 the first quad at -10..10 is back in view. The third, at 80..100 with its
    // new pivot, overlaps by 5, while its old extent of 90..110 would have been culled. The fourth
    // still begins at 110 and stays out.
    EXPECT_TRUE(quads[0]->visibleByPanel) << items[0].name;
    EXPECT_TRUE(quads[2]->visibleByPanel) << items[2].name;
    EXPECT_FALSE(quads[3]->visibleByPanel) << items[3].name;
}

// The extent a widget keeps from its last move test stands only while nothing between it and the
// panel changed: each item below is culled where it is after the content moved, as its world corners
// carried into the panel's space have it, whatever happened to it in that frame or before.
TEST_F(UIPanelBatching, ContentMovedUnderTheWindowKeepsNoExtentAChangeBelowThePanelMade)
{
    m_Panel->SetClipping(Clipping::SoftEdge);
    m_Panel->SetBaseClipRegion(Vector4{0, 0, 100, 100}); // y -50 .. 50; after the move 20 .. 120
    const Ref<OrvelEngine::Transform> content = m_Panel->get_transform();
    enum class Change
    {
        None,
        MovedAFrameBeforeItsFlagCleared, // moved to y 100, the flag cleared by a script, unseen then
        FlaggedByAScript,
        ScaledInPlace,        // five times as tall: -50 .. 50
        GroupMovedWithIt,     // its group, at the panel's origin, moved to y 100 with the content
        ReparentedOntoAGroup, // onto a group at y 100, keeping its local values
    };
    struct Item
    {
        const char* name;
        float y;
        bool inGroup;
        Change change;
        bool shownAfter;
    };
    // All quads are 20 x 20, and the window afterwards is 20..120. An item at 0 covers -10..10 and
    // is out unless its change brings it in: scaled by five it covers -50..50, and at y 100,
    // reached directly or through a group, it covers 90..110.
    const Item items[] = {
        {"left behind", 0, false, Change::None, false},
        {"brought in", 80, false, Change::None, true},
        {"moved a frame before, its flag cleared", 0, false, Change::MovedAFrameBeforeItsFlagCleared, true},
        {"flagged by a script", 0, false, Change::FlaggedByAScript, false},
        {"scaled in place", 0, false, Change::ScaledInPlace, true},
        {"in a group moved with the content", 0, true, Change::GroupMovedWithIt, true},
        {"reparented onto a moved group", 0, false, Change::ReparentedOntoAGroup, true},
    };
    std::vector<Ref<QuadWidget>> quads;
    std::vector<Ref<OrvelEngine::GameObject>> groups;
    for (const Item& item : items)
    {
        // Each item gets a group, used or not, so that both vectors share their index and the
        // reparented quad has a group of its own to go to.
        Ref<OrvelEngine::GameObject> group = Object("Group", m_Panel->get_gameObject());
        Ref<QuadWidget> quad = Quad(1, m_A, item.inGroup ? group : Ref<OrvelEngine::GameObject>());
        quad->SetSize(20, 20);
        quad->get_transform()->set_localPosition(Vector3{0, item.y, 0});
        quads.push_back(quad);
        groups.push_back(group);
    }
    // Compares the flag the panel stored while culling with a fresh answer from its visibility
    // test for the widget. This needs no expected values, so it can be used at each stage,
    // whatever the window and the items did.
    const auto expectCulledWhereTheyAre = [&](const char* when)
    {
        for (size_t i = 0; i < quads.size(); ++i)
            EXPECT_EQ(quads[i]->visibleByPanel, m_Panel->IsVisible(Ref<WidgetKit::UIWidget>(quads[i].Get())))
                << items[i].name << " " << when;
    };
    RunFrame();
    RunFrame();
    expectCulledWhereTheyAre("before");

    for (size_t i = 0; i < quads.size(); ++i)
        if (items[i].change == Change::MovedAFrameBeforeItsFlagCleared)
        {
            quads[i]->get_transform()->set_localPosition(Vector3{0, 100, 0});
            // Clearing the flag before the frame hides the move from a panel that relies on it.
            // The extent kept for this quad would still say -10..10 while the quad is at 90..110,
            // and using it after the content moves would cull a visible item.
            quads[i]->get_transform()->set_hasChanged(false);
        }
    RunFrame();
    content->set_localPosition(Vector3{0, -70, 0});
    m_Panel->SetClipOffset(Vector2{0, 70});
    for (size_t i = 0; i < quads.size(); ++i)
    {
        const Ref<OrvelEngine::Transform> t = quads[i]->get_transform();
        const Ref<OrvelEngine::Transform> group = groups[i]->get_transform();
        switch (items[i].change)
        {
        case Change::FlaggedByAScript:
            // The flag is raised without any move. The quad is measured again and must come out
            // where it was, so being flagged alone must not make it visible.
            t->set_hasChanged(true);
            break;
        case Change::ScaledInPlace:
            t->set_localScale(Vector3{1, 5, 1});
            break;
        case Change::GroupMovedWithIt:
            group->set_localPosition(Vector3{0, 100, 0});
            break;
        case Change::ReparentedOntoAGroup:
            group->set_localPosition(Vector3{0, 100, 0});
            // False keeps the local position of 0, so the quad takes on the group's place at y
            // 100. Keeping the world position instead would leave it outside the window.
            t->SetParent(group, false);
            break;
        // The items without a change, and the one moved a frame earlier, have nothing to do in
        // this frame.
        default:
            break;
        }
    }
    RunFrame();
    // Two checks follow: the values worked out by hand, and the panel's own visibility test. The
    // first would catch an error that culling and that test have in common.
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_EQ(quads[i]->visibleByPanel, items[i].shownAfter) << items[i].name;
    expectCulledWhereTheyAre("after the content moved");

    // The content moves back: what the frame above worked out is kept, and holds.
    content->set_localPosition(Vector3{0, 0, 0});
    m_Panel->SetClipOffset(Vector2{0, 0});
    RunFrame();
    expectCulledWhereTheyAre("after the content moved back");
}

// The camera shows 2 units over the window's height, so one pixel is 2 / height and half a pixel 1
// / height. That holds for x too, which is why a width of 1135 shifts by 1 / 640. The shift goes
// left and up.
TEST_F(UIPanelTest, DrawCallsMoveHalfAPixelOnOddWindowSides)
{
    // An odd side and the half-pixel setting each call for the same half pixel, and together they
    // cancel out: 1135 x 641 with the setting gives 0 on both axes, while 1136 x 640 with it
    // shifts both.
    struct Case
    {
        int32_t width, height;
        bool halfPixelOffset;
        float x, y;
    } cases[] = {
        {1136, 640, false, 0, 0},          {1135, 640, false, -1.0f / 640, 0},
        {1136, 641, false, 0, 1.0f / 641}, {1136, 640, true, -1.0f / 640, 1.0f / 640},
        {1135, 641, true, 0, 0},
    };
    Ref<OrvelEngine::GameObject> cameraObject = Object("Camera");
    Ref<OrvelEngine::Camera> camera = cameraObject->AddComponent<OrvelEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    // The panel counts as part of the UI through a camera that sees its layer, so this mask and
    // the object's layer 5 have to agree.
    camera->set_cullingMask(1 << 5);
    Ref<OrvelEngine::GameObject> object = Object("Panel");
    object->set_layer(5);
    Ref<UIPanel> panel = AddKit<UIPanel>(object, "UIPanel");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << (c.halfPixelOffset ? " with" : " without"));
        SetScreen(c.width, c.height);
        panel->halfPixelOffset = c.halfPixelOffset;
        // Asserted before the offset is read, because a panel without an orthographic camera gets
        // no offset and the rows expecting 0 would then pass for the wrong reason.
        ASSERT_TRUE(panel->IsUiPanel());
        const Vector3 offset = panel->GetDrawCallOffset();
        EXPECT_FLOAT_EQ(offset.x, c.x);
        EXPECT_FLOAT_EQ(offset.y, c.y);
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
    }
    // Under a perspective camera a pixel has no fixed size in the panel's units, so the panel no
    // longer counts as a UI panel and is not shifted.
    camera->set_orthographic(false);
    EXPECT_FALSE(panel->IsUiPanel());
    EXPECT_FLOAT_EQ(panel->GetDrawCallOffset().x, 0.0f);
}
} // namespace
