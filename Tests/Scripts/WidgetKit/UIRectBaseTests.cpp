/*
 * Checks how kit rects resolve their anchors, using widgets, panels and cameras in a small scene.
 * Anchors are tested first on their own, for rounding and for offsets from a target, and then
 * inside rects, where the update mode and the order between tied rects matter. Cases build a
 * target and its followers, run frames or call AnchorTo, and read back sizes, positions and anchor
 * fields. Later ones cover parent and root lookup and rects that depend on a camera.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cmath>
#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;
using WidgetKit::RectAnchor;
using WidgetKit::UIPanel;
using WidgetKit::UIRectBase;
using WidgetKit::UIWidget;
using Mode = UIRectBase::AnchorUpdateMode;

// Rects under one panel at the origin, so that the panel's space is the world's.
class UIRectBaseTest : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        m_Panel = AddKit<UIPanel>(Object("Panel"), "UIPanel");
    }

    // Without a parent the widget goes below m_Panel, so a parent is passed only for nesting;
    // SetUp must have made the panel first.
    Ref<UIWidget> Widget(const char* name, const Ref<GameObject>& parent = {})
    {
        return AddKit<UIWidget>(Object(name, parent ? parent : m_Panel->get_gameObject()), "UIWidget");
    }
    Ref<UIWidget> Area(int32_t width, int32_t height, Vector3 at = {0, 0, 0})
    {
        Ref<UIWidget> area = Widget("Area");
        area->width = width;
        area->height = height;
        area->get_transform()->set_localPosition(at);
        return area;
    }
    static Vector3 Position(const Ref<UIWidget>& widget)
    {
        return widget->get_transform()->get_localPosition();
    }
    static int32_t Frame() { return OrvelEngine::Time::get_frameCount(); }

    Ref<UIPanel> m_Panel;
};

// Offsets round as floor(value + 0.5) does, so 2.5 gives 3 but -2.5 gives -2. NaN becomes 0, and
// 1e20 is held at the largest int32, where a bare cast would be undefined.
TEST_F(UIRectBaseTest, AnchorOffsetsRoundHalfUpAndTheNearestCandidateWinsTiesLate)
{
    Ref<RectAnchor> anchor = calvex::New<RectAnchor>();
    struct Rounding
    {
        float absolute;
        int32_t stored;
    };
    for (const Rounding& c : {Rounding{2.5f, 3}, Rounding{-2.5f, -2}, Rounding{-0.4f, 0},
                              Rounding{std::numeric_limits<float>::quiet_NaN(), 0},
                              Rounding{1e20f, std::numeric_limits<int32_t>::max()}})
    {
        anchor->Set(0.25f, c.absolute);
        EXPECT_EQ(anchor->absoluteOffset, c.stored) << c.absolute;
        EXPECT_EQ(anchor->relativeOffset, 0.25f);
    }
    struct Nearest
    {
        float a0, a1, a2, relative;
        int32_t absolute;
    };
    // The candidates belong to the relative offsets 0, 0.5 and 1. One of the first two wins only
    // if its distance, sign ignored, is strictly smaller than both others; else the last is taken,
    // even when it is the farthest. For -10, 10, 30 the first two tie at 10, so the result is 1
    // with 30.
    for (const Nearest& c : {Nearest{-10, 10, 30, 1, 30}, Nearest{5, 20, 5, 1, 5}, Nearest{5, 20, 6, 0, 5},
                             Nearest{20, 5, 30, 0.5f, 5}, Nearest{7, 7, 7, 1, 7}, Nearest{9, 3, 3, 1, 3}})
    {
        anchor->SetToNearest(c.a0, c.a1, c.a2);
        EXPECT_EQ(anchor->relativeOffset, c.relative) << c.a0 << " " << c.a1 << " " << c.a2;
        EXPECT_EQ(anchor->absoluteOffset, c.absolute) << c.a0 << " " << c.a1 << " " << c.a2;
    }
}

TEST_F(UIRectBaseTest, AnchorFitsClampToTheTargetRectOrUseItsPosition)
{
    Ref<UIWidget> area = Area(100, 100);
    Ref<GameObject> plain = Object("Plain");
    plain->get_transform()->set_position(Vector3{30, 40, 0});
    Ref<Transform> parent = m_Panel->get_transform();
    struct Case
    {
        bool toRect;
        float relative, local;
        int32_t absolute;
    };
    // The area's sides lie at -50 and 50, and the stored offset is the local position less the
    // point picked between them. Fraction 0.5 picks 0, so 70 stays 70; -1 is clamped to 0 and
    // picks -50, so -60 gives -10. The plain object at 30 ignores the fraction: 70 - 30 = 40.
    for (const Case& c : {// A fraction of 1.5 is clamped to the right side at 50.
                          Case{true, 1.5f, 70, 20}, Case{true, 0.5f, 70, 70}, Case{true, -1, -60, -10},
                          // Without a rect the target's position counts.
                          Case{false, 0.5f, 70, 40}})
    {
        Ref<RectAnchor> anchor = calvex::New<RectAnchor>();
        anchor->target = c.toRect ? area->get_transform() : plain->get_transform();
        anchor->relativeOffset = c.relative;
        if (c.toRect)
            anchor->targetRect = Ref<UIRectBase>(area.Get());
        anchor->SetHorizontal(parent, c.local);
        EXPECT_EQ(anchor->absoluteOffset, c.absolute) << c.relative;
    }
    Ref<RectAnchor> vertical = calvex::New<RectAnchor>();
    vertical->target = plain->get_transform();
    vertical->SetVertical(parent, 45.4f);
    EXPECT_EQ(vertical->absoluteOffset, 5);
    // Neither a rect nor a camera: no sides, callers use the position.
    EXPECT_EQ(vertical->GetSides(parent), nullptr);
    EXPECT_EQ(calvex::New<RectAnchor>()->GetSides(parent), nullptr);
}

TEST_F(UIRectBaseTest, AnchorToSetsAllFourEdgesWithTheirSides)
{
    Ref<UIWidget> area = Area(300, 200);
    Ref<UIWidget> frame = Widget("Frame");
    RunFrame();
    // Offsets are given as left, bottom, right, top, and each is added to its own side of the
    // area. The width becomes 300 - 10 - 10 = 280, the height 200 - 20 - 20 = 160.
    frame->AnchorTo(area->get_gameObject(), 10, 20, -10, -20);
    struct Case
    {
        Ref<RectAnchor> anchor;
        float relative;
        int32_t absolute;
    };
    for (const Case& c : {Case{frame->anchorLeft, 0, 10}, Case{frame->anchorBottom, 0, 20},
                          Case{frame->anchorRight, 1, -10}, Case{frame->anchorTop, 1, -20}})
    {
        EXPECT_TRUE(c.anchor->target == area->get_transform());
        EXPECT_EQ(c.anchor->relativeOffset, c.relative);
        EXPECT_EQ(c.anchor->absoluteOffset, c.absolute);
        EXPECT_EQ(c.anchor->targetRect.Get(), static_cast<UIRectBase*>(area.Get()));
    }
    // Resolved at once: the rect updates every frame.
    EXPECT_EQ(frame->GetWidth(), 280);
    EXPECT_EQ(frame->GetHeight(), 160);
    EXPECT_TRUE(frame->HasAllAnchors());
    frame->AnchorTo(Ref<GameObject>());
    EXPECT_FALSE(frame->HasAnyAnchor());
}

TEST_F(UIRectBaseTest, RectsTiedToEachOtherResolveOnceAFrame)
{
    Ref<UIWidget> a = Widget("A");
    Ref<UIWidget> b = Widget("B");
    // The two ties have no solution, since each left edge should lie 10 past the other. A further
    // pass would move the edges on again, so only a limit on the passes keeps the positions
    // bounded.
    a->anchorLeft->target = b->get_transform();
    b->anchorLeft->target = a->get_transform();
    a->anchorLeft->absoluteOffset = 10;
    b->anchorLeft->absoluteOffset = 10;
    RunFrame();
    RunFrame();
    EXPECT_EQ(a->anchorFrame, Frame());
    EXPECT_EQ(b->anchorFrame, Frame());
    // Each moved its left edge to 10 past the other's once per frame, not endlessly.
    EXPECT_LT(std::fabs(Position(a).x), 100.0f);
    EXPECT_LT(std::fabs(Position(b).x), 100.0f);
}

TEST_F(UIRectBaseTest, ARectResolvesAfterTheRectItIsTiedTo)
{
    // The follower's update resolves the middle first, so it reads the middle's edges of this frame.
    Ref<UIWidget> area = Area(300, 300);
    Ref<UIWidget> middle = Widget("Middle");
    Ref<UIWidget> follower = Widget("Follower");
    follower->anchorLeft->target = middle->get_transform();
    follower->anchorRight->target = middle->get_transform();
    follower->anchorRight->relativeOffset = 1;
    middle->anchorLeft->target = area->get_transform();
    // The right anchor's relative offset stays at its default, which already means the target's
    // right side: the middle gets the full 300.
    middle->anchorRight->target = area->get_transform();
    RunFrame();
    EXPECT_EQ(middle->GetWidth(), 300);
    EXPECT_EQ(follower->GetWidth(), 300);
    area->width = 200;
    m_Time->BeginFrame(m_Now += 0.02); // a new frame in which only the follower is updated
    // The middle's own Update is not called in this frame, so its new width can come only from the
    // follower's update. Had the follower read the middle before that, it would have kept 300.
    follower->Update();
    EXPECT_EQ(middle->GetWidth(), 200);
    EXPECT_EQ(follower->GetWidth(), 200);
}

// The width goes 300, 300, 300, 100, 100: the first frame resolves, a narrower area is then
// ignored, AnchorTo makes one more resolve due, and after it the area is ignored again.
TEST_F(UIRectBaseTest, AtStartResolvesOnceAndAgainAfterReanchoring)
{
    Ref<UIWidget> area = Area(300, 200);
    Ref<UIWidget> widget = Widget("Once");
    widget->anchorUpdate = Mode::AtStart;
    widget->anchorLeft->target = area->get_transform();
    widget->anchorRight->target = area->get_transform();
    RunFrame();
    EXPECT_EQ(widget->GetWidth(), 300);
    area->width = 100;
    RunFrame();
    EXPECT_EQ(widget->GetWidth(), 300);
    // Re-anchoring does not resolve at once, but the next update does, once.
    widget->AnchorTo(area->get_gameObject());
    EXPECT_EQ(widget->GetWidth(), 300);
    RunFrame();
    EXPECT_EQ(widget->GetWidth(), 100);
    area->width = 50;
    RunFrame();
    EXPECT_EQ(widget->GetWidth(), 100);
}

// A new widget is 100 high and centred, so its edges start at -50 and 50. The area's bottom is at
// -100, which puts the tied edge at -95: the height is 50 + 95 = 145 and the centre (50 - 95) / 2
// = -22.5.
TEST_F(UIRectBaseTest, ASingleBottomAnchorStillResolves)
{
    Ref<UIWidget> area = Area(300, 200, Vector3{0, 0, 0});
    Ref<UIWidget> widget = Widget("Bottom");
    widget->anchorBottom->target = area->get_transform();
    widget->anchorBottom->absoluteOffset = 5;
    RunFrame();
    EXPECT_TRUE(widget->HasVerticalAnchor());
    EXPECT_FALSE(widget->HasHorizontalAnchor());
    // The bottom edge moves to 5 above the area's; the free top edge stays at 50.
    EXPECT_EQ(widget->GetHeight(), 145);
    EXPECT_EQ(Position(widget).y, -22); // -22.5, halves to even
    EXPECT_EQ(Position(widget).x, 0);
}

TEST_F(UIRectBaseTest, ReparentingMovesARectBetweenItsParentsChildren)
{
    Ref<UIWidget> first = Widget("First");
    Ref<UIWidget> second = Widget("Second");
    Ref<UIWidget> child = Widget("Child", first->get_gameObject());
    RunFrame();
    // The children list holds rects by their base type, so the widget is wrapped as one for the
    // search; IndexOf gives -1 when it is absent.
    const Ref<UIRectBase> asRect(child.Get());
    EXPECT_EQ(child->GetParentRect().Get(), static_cast<UIRectBase*>(first.Get()));
    EXPECT_EQ(first->children->IndexOf(asRect), 0);
    child->get_transform()->SetParent(second->get_transform());
    child->OnParentChanged();
    EXPECT_EQ(first->children->IndexOf(asRect), -1);
    EXPECT_EQ(second->children->IndexOf(asRect), 0);
    EXPECT_EQ(child->GetParentRect().Get(), static_cast<UIRectBase*>(second.Get()));
    // Disabled rects leave their parent's children.
    child->set_enabled(false);
    EXPECT_EQ(second->children->IndexOf(asRect), -1);
    // The panel has no rect above it: no parent, its root found from its own object.
    EXPECT_TRUE(m_Panel->GetParentRect().IsNull());
    EXPECT_TRUE(m_Panel->GetRootComponent().IsNull());
}

// The widget gets the root through the panel above it, so of the two only the panel marks the
// search as done. m_Panel lies outside the root, hence the second panel below it.
TEST_F(UIRectBaseTest, TheRootIsCachedByTheTopmostRect)
{
    Ref<GameObject> rootObject = Object("Root");
    Ref<WidgetKit::UIRoot> root = AddKit<WidgetKit::UIRoot>(rootObject, "UIRoot");
    Ref<UIPanel> panel = AddKit<UIPanel>(Object("Panel", rootObject), "UIPanel");
    Ref<UIWidget> widget = AddKit<UIWidget>(Object("Widget", panel->get_gameObject()), "UIWidget");
    RunFrame();
    EXPECT_EQ(widget->GetRootComponent().Get(), root.Get());
    EXPECT_TRUE(panel->rootFound);
    EXPECT_FALSE(widget->rootFound);
}

// In perspective the distance runs along the view from the camera to the widget: 30 - (-10) = 40.
// In orthographic mode it is the middle of the clip planes, (2 + 102) / 2 = 52, and not the 40.
TEST_F(UIRectBaseTest, RayDistanceFollowsTheAnchorCamera)
{
    Ref<UIWidget> widget = Widget("Seen");
    widget->get_transform()->set_position(Vector3{0, 0, 30});
    EXPECT_EQ(widget->GetRayDistance(), 0.0f); // no camera draws the layer yet
    Ref<GameObject> cameraObject = Object("Camera");
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    camera->set_nearClipPlane(2);
    camera->set_farClipPlane(102);
    cameraObject->get_transform()->set_position(Vector3{0, 0, -10});
    widget->CacheAnchorTargets();
    ASSERT_TRUE(widget->GetAnchorCamera() == camera);
    camera->set_orthographic(false);
    EXPECT_NEAR(widget->GetRayDistance(), 40.0f, 1e-4f);
    camera->set_orthographic(true);
    EXPECT_FLOAT_EQ(widget->GetRayDistance(), 52.0f);
}

TEST_F(UIRectBaseTest, AFrameAnchoredToTheCameraEdgesTakesTheViewLessItsOffsets)
{
    Ref<GameObject> cameraObject = Object("Camera");
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(320); // one unit a pixel on the 1136 x 640 screen
    cameraObject->get_transform()->set_position(Vector3{0, 0, -10});
    Ref<UIWidget> frame = Widget("Frame");
    RunFrame();
    frame->AnchorTo(cameraObject, 10, 20, -10, -20);
    // The view is 1136 by 640 units: 10 less on the left and right leaves 1116, 20 less above and
    // below leaves 600, and equal margins keep the centre at 0.
    EXPECT_EQ(frame->GetWidth(), 1116);
    EXPECT_EQ(frame->GetHeight(), 600);
    EXPECT_EQ(Position(frame).x, 0);
    EXPECT_EQ(Position(frame).y, 0);
}
} // namespace
