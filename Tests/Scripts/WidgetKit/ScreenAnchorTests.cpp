/*
 * Checks that anchors place objects against a camera or a clipped panel and that stretches size
 * widgets or scale plain transforms. The fixture's orthographic camera and fixed screen size turn
 * world positions into predictable pixels, which OnScreen reads back. Tests call Place or Stretch
 * directly for exact results, and RunFrame where the run-once behaviour itself is under test.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/UIAnchor.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIStretch.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::UIAnchor;
using WidgetKit::UIStretch;

class ScreenAnchors : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
        SetScreen(1024, 768);
        camera = Object("Camera")->AddComponent<OrvelEngine::Camera>();
        camera->set_orthographic(true);
        // The orthographic size is half the view height, so 384 on a 768-pixel screen makes one
        // world unit equal one pixel.
        camera->set_orthographicSize(384.0f);
    }
    Vector3 OnScreen(const Ref<OrvelEngine::Component>& component)
    {
        return camera->WorldToScreenPoint(component->get_transform()->get_position());
    }

    Ref<OrvelEngine::Camera> camera;
};

TEST_F(ScreenAnchors, AnchorsPlaceAtTheirSideOfTheReferencePlusBothOffsets)
{
    const Ref<UIAnchor> corner = AddKit<UIAnchor>(Object("Corner"), "UIAnchor");
    corner->screenCamera = camera;
    corner->side = UIAnchor::Side::TopRight;
    // The pixel offset is added to the corner: 1024 - 10 = 1014 and 768 - 10 = 758.
    corner->pixelOffset = Vector2{-10.0f, -10.0f};
    corner->Place();
    const Vector3 at = OnScreen(corner);
    EXPECT_NEAR(at.x, 1014.0f, 1e-3f);
    EXPECT_NEAR(at.y, 758.0f, 1e-3f);

    const Ref<WidgetKit::UIPanel> panel = AddKit<WidgetKit::UIPanel>(Object("Clip"), "UIPanel");
    panel->SetClipping(WidgetKit::UIPanel::Clipping::SoftEdge);
    panel->SetBaseClipRegion(OrvelEngine::Vector4{0.0f, 0.0f, 400.0f, 300.0f});
    panel->get_transform()->set_position(Vector3{50.0f, 60.0f, 0.0f});
    const Ref<UIAnchor> inside = AddKit<UIAnchor>(Object("Inside"), "UIAnchor");
    inside->container = panel->get_gameObject();
    // The relative offset is a fraction of the clip region: 0.25 * 400 = 100 from its centre, plus
    // the panel's own x of 50, gives 150. The side is left at its default.
    inside->relativeOffset = Vector2{0.25f, 0.0f};
    inside->Place();
    const Vector3 placed = inside->get_transform()->get_position();
    EXPECT_NEAR(placed.x, 150.0f, 1e-3f) << "100 in panel space, moved by the panel's transform";
    EXPECT_NEAR(placed.y, 60.0f, 1e-3f);
}

TEST_F(ScreenAnchors, SnappingToPixelsLeavesAnchoredObjectsWhereTheyAre)
{
    const Ref<OrvelEngine::GameObject> parent = Object("Parent");
    const Ref<OrvelEngine::GameObject> anchored = Object("Anchored", parent);
    // Even a disabled anchor exempts its object from snapping, so the component's presence counts
    // and not its enabled state.
    AddKit<UIAnchor>(anchored, "UIAnchor")->set_enabled(false);
    const Ref<OrvelEngine::GameObject> plain = Object("Plain", parent);
    for (const Ref<OrvelEngine::GameObject>& object : {anchored, plain})
        object->get_transform()->set_localPosition(Vector3{1.25f, 2.5f, 0.0f});
    WidgetKit::WidgetTools::SnapToPixels(parent->get_transform());
    EXPECT_EQ(anchored->get_transform()->get_localPosition().x, 1.25f);
    EXPECT_EQ(plain->get_transform()->get_localPosition().x, 1.0f);
}

TEST_F(ScreenAnchors, RunningOnceSwitchesOffYetFollowsScreenChanges)
{
    const Ref<UIAnchor> corner = AddKit<UIAnchor>(Object("Corner"), "UIAnchor");
    corner->screenCamera = camera;
    corner->side = UIAnchor::Side::BottomLeft;
    RunFrame();
    EXPECT_FALSE(corner->get_enabled()) << "placed once at start";
    corner->pixelOffset = Vector2{20.0f, 0.0f};
    RunFrame();
    EXPECT_NEAR(OnScreen(corner).x, 0.0f, 1e-3f) << "switched off, it stays";
    // The resize callback is invoked by hand with the screen size unchanged. The anchor has to
    // answer it although it is disabled, and picks up the offset it ignored in the frame before.
    WidgetKit::UICamera::onScreenResize();
    EXPECT_NEAR(OnScreen(corner).x, 20.0f, 1e-3f) << "a screen-size change places it again";
}

TEST_F(ScreenAnchors, StretchTargetsFollowTheirModeAndWidgetsGetWholeUnits)
{
    struct Case
    {
        UIStretch::Mode mode;
        Vector2 target;
    };
    const Vector2 design{16.0f, 9.0f};
    const Vector2 current{10.0f, 20.0f};
    // With a reference of 1000 x 1000, the relative size gives 500 and 250, and a mode that sets
    // one axis keeps the current size on the other. The ratio modes ignore the relative size:
    // fitting scales 16:9 by the smaller factor, 1000 / 16 = 62.5, and filling by the larger, 1000
    // / 9. An unknown mode acts like WidthAndHeight.
    const Case cases[] = {
        {UIStretch::Mode::Width, {500.0f, 20.0f}},
        {UIStretch::Mode::Height, {10.0f, 250.0f}},
        {UIStretch::Mode::WidthAndHeight, {500.0f, 250.0f}},
        {UIStretch::Mode::FromHeight, {500.0f, 250.0f}},
        {UIStretch::Mode::FitKeepRatio, {1000.0f, 562.5f}},
        {UIStretch::Mode::FillKeepRatio, {1777.7778f, 1000.0f}},
        {static_cast<UIStretch::Mode>(9), {500.0f, 250.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const Vector2 got =
            UIStretch::TargetSize(c.mode, 1000.0f, 1000.0f, Vector2{0.5f, 0.25f}, design, current);
        EXPECT_NEAR(got.x, c.target.x, 1e-2f);
        EXPECT_NEAR(got.y, c.target.y, 1e-2f);
    }

    SetScreen(1000, 1000);
    // Half of the new screen height keeps one unit per pixel, so the camera's view measures 1000 x
    // 1000 as in the table.
    camera->set_orthographicSize(500.0f);
    const Ref<WidgetKit::UIWidget> widget = AddKit<WidgetKit::UIWidget>(Object("Fitted"), "UIWidget");
    const Ref<UIStretch> stretch = AddKit<UIStretch>(widget->get_gameObject(), "UIStretch");
    stretch->screenCamera = camera;
    stretch->initialSize = design;
    stretch->mode = UIStretch::Mode::FitKeepRatio;
    stretch->Stretch();
    EXPECT_EQ(widget->GetWidth(), 1000);
    EXPECT_EQ(widget->GetHeight(), 562) << "562.5 rounds to even";
    stretch->mode = UIStretch::Mode::FillKeepRatio;
    // Padding comes off the finished size, before rounding: 1777.78 - 4 gives 1774 and 1000 - 4
    // gives 996. Taking it off the reference first would give a width of about 1771.
    stretch->borderPadding = Vector2{4.0f, 4.0f};
    stretch->Stretch();
    EXPECT_EQ(widget->GetWidth(), 1774);
    EXPECT_EQ(widget->GetHeight(), 996);

    // This object has no widget, so the size goes to the local scale: x becomes 0.5 * 1000 = 500,
    // and y keeps its 1 because the mode covers the width only.
    const Ref<UIStretch> scaled = AddKit<UIStretch>(Object("Scaled"), "UIStretch");
    scaled->screenCamera = camera;
    scaled->mode = UIStretch::Mode::Width;
    scaled->relativeSize = Vector2{0.5f, 1.0f};
    scaled->Stretch();
    EXPECT_EQ(scaled->get_transform()->get_localScale().x, 500.0f) << "without a widget the scale follows";
    EXPECT_EQ(scaled->get_transform()->get_localScale().y, 1.0f);
}
} // namespace
