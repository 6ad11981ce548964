/*
 * Checks the kit's size, edge, handle, shift and screen arithmetic on widgets built in a test
 * scene. The widget tests start at the parent's origin, so a pivot and a width are enough to work
 * out the expected edges by hand. The size and edge tests run tables of cases, while the handle
 * and shift tests act on one widget step by step, each step starting from the state the previous
 * one left.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <limits>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::UIWidget;
using WidgetKit::WidgetMath;
using Pivot = UIWidget::Pivot;

class WidgetAdjustment : public KitSceneFixture
{
protected:
    // A width x 100 widget with its pivot at the origin of its parent.
    Ref<UIWidget> Widget(Pivot pivot, int32_t width)
    {
        Ref<UIWidget> widget = AddKit<UIWidget>(Object("Widget", Object("Parent")), "UIWidget");
        widget->SetStoredPivot(pivot);
        widget->SetSize(width, 100);
        return widget;
    }
    // The widget's left and right edges in its parent's space.
    static Vector2 Edges(const Ref<UIWidget>& widget)
    {
        // The position is that of the pivot, so the left edge lies a pivot fraction of the width
        // before it: a centred 100 wide widget at 0 spans -50 to 50.
        const float x = widget->get_transform()->get_localPosition().x;
        const float left = x - widget->GetPivotOffset().x * static_cast<float>(widget->GetWidth());
        return Vector2{left, left + static_cast<float>(widget->GetWidth())};
    }
};

TEST_F(WidgetAdjustment, SizesForTheScreenDensityComeOutEven)
{
    // The rows agree with height * 96 / dpi, rounded and then made even. At 0 dpi that is 100 * 96
    // / 160 = 60; at 96 dpi 101 stays 101 and is raised to 102.
    struct Case
    {
        float dpi, height;
        int32_t adjusted;
    } cases[] = {
        {326, 100, 30}, // 29.45 rounds to 29, made even upwards
        {0, 100, 60},   // no density reported: this player's platform counts as 160 dpi
        {96, 100, 100}, //
        {96, 101, 102}, //
        {192, 101, 50}, // 50.5 rounds to the even 50
        {96, std::numeric_limits<float>::quiet_NaN(), 0},
        {1, 1e30f, std::numeric_limits<int32_t>::max() - 1}, // saturated, and the odd top made even downwards
    };
    for (const Case& c : cases)
    {
        // The density is read from the screen, not passed in, so it has to be set before the call.
        SetScreen(1136, 640, c.dpi);
        EXPECT_EQ(WidgetMath::AdjustByDpi(c.height), c.adjusted) << c.dpi << " dpi, " << c.height;
    }
}

TEST_F(WidgetAdjustment, MovingEdgesKeepsTheOtherEdgeAndTheLimits)
{
    // The limit applies to the width, and the edge that was not dragged stays put. Right -80 would
    // leave 20, the minimum makes it 50, and a centred widget then spans -50 to 0 rather than
    // shrinking around its pivot.
    struct Case
    {
        const char* name;
        Pivot pivot;
        float left, right;
        int32_t minWidth, maxWidth;
        int32_t width;
        float leftEdge, rightEdge;
    } cases[] = {
        {"right +30 on a left pivot, at most 120", Pivot::Left, 0, 30, 2, 120, 120, 0, 120},
        {"left -3 on a centre pivot moves by -4", Pivot::Center, -3, 0, 2, 100000, 104, -54, 50},
        {"right -80 at least 50, left pivot", Pivot::Left, 0, -80, 50, 100000, 50, 0, 50},
        {"right -80 at least 50, centre pivot", Pivot::Center, 0, -80, 50, 100000, 50, -50, 0},
        {"right -80 at least 50, right pivot", Pivot::Right, 0, -80, 50, 100000, 50, -100, -50},
        {"left +60 at least 50, right pivot", Pivot::Right, 60, 0, 50, 100000, 50, -50, 0},
        {"halves round up", Pivot::Left, 0, 10.5f, 2, 100000, 111, 0, 111},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<UIWidget> widget = Widget(c.pivot, 100);
        // The zero second and fourth offsets and the wide height limits leave the height at 100.
        WidgetMath::AdjustWidget(widget, c.left, 0, c.right, 0, c.minWidth, 2, c.maxWidth, 100000);
        EXPECT_EQ(widget->GetWidth(), c.width);
        EXPECT_EQ(widget->GetHeight(), 100);
        const Vector2 edges = Edges(widget);
        EXPECT_FLOAT_EQ(edges.x, c.leftEdge);
        EXPECT_FLOAT_EQ(edges.y, c.rightEdge);
    }
}

TEST_F(WidgetAdjustment, HandlesMoveTheirEdgesAndTheCentreHandleAsksForASize)
{
    Ref<UIWidget> widget = Widget(Pivot::Center, 100);
    // Handle 4 takes a wanted size, where handle 5 below takes a drag distance. It grows both
    // edges, so 110 gives -55 to 55.
    WidgetMath::ResizeByHandle(widget, 4, 101, 101);
    EXPECT_EQ(widget->GetWidth(), 100) << "one more cannot be split over both edges";
    WidgetMath::ResizeByHandle(widget, 4, 110, 100);
    EXPECT_EQ(widget->GetWidth(), 110);
    EXPECT_FLOAT_EQ(Edges(widget).x, -55);
    WidgetMath::ResizeByHandle(widget, 5, 20, 0); // the right handle dragged 20 to the right
    EXPECT_EQ(widget->GetWidth(), 130);
    EXPECT_FLOAT_EQ(Edges(widget).x, -55);
    WidgetMath::ResizeByHandle(widget, 9, 20, 0);
    EXPECT_EQ(widget->GetWidth(), 130) << "no such handle";
}

TEST_F(WidgetAdjustment, ShiftingMovesByWholeUnitsAndOnlyTargetedAnchors)
{
    Ref<UIWidget> widget = Widget(Pivot::Center, 100);
    // The expected values match floor(offset + 0.5) from position 0, so the two halves go to 1 and
    // 0 instead of away from zero.
    WidgetMath::ShiftRect(widget, 0.5f, -0.5f);
    const Vector3 moved = widget->get_transform()->get_localPosition();
    EXPECT_EQ(moved.x, 1.0f) << "floor(1.0)";
    EXPECT_EQ(moved.y, 0.0f) << "floor(0.0)";
    EXPECT_EQ(widget->anchorLeft->absoluteOffset, 0) << "no target, untouched";

    Ref<OrvelEngine::GameObject> target = Object("Target");
    widget->anchorLeft->target = target->get_transform();
    widget->anchorLeft->absoluteOffset = 10;
    // 3.2 counts as 3 whole units, so the targeted left anchor goes from 10 to 13 while the right
    // one, without a target, stays 0.
    WidgetMath::ShiftRect(widget, 3.2f, 0);
    EXPECT_EQ(widget->anchorLeft->absoluteOffset, 13);
    EXPECT_EQ(widget->anchorRight->absoluteOffset, 0);
}

TEST_F(WidgetAdjustment, ScreenPositionsWithoutACameraForTheLayerComeBackWithAWarning)
{
    Ref<OrvelEngine::GameObject> object = Object("Unseen");
    // The layer number ends the warning, so the search text below has to be built with the same
    // 12.
    object->set_layer(12);
    const Vector2 local = WidgetMath::ScreenToLocal(Vector2{30, 40}, object->get_transform());
    EXPECT_EQ(local.x, 30.0f);
    EXPECT_EQ(local.y, 40.0f);
    EXPECT_EQ(LogsContaining(std::string(WidgetKit::kNoCameraForLayer) + "12").size(), 1u);
}
} // namespace
