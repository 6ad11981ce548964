/*
 * Checks how a viewport turns two world-space markers, seen through one camera, into the screen
 * rectangle and orthographic size of another camera. Script components are enabled after the base
 * setup, and the test calls Start and then LateUpdate by hand instead of running a frame.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/UIViewport.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;

class ViewportCameras : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
};

TEST_F(ViewportCameras, MarkersOverTheLowerHalfGiveHalfTheViewAndHalfTheSize)
{
    // The reference camera sees the screen's 1136 x 640 pixels as world units around the origin.
    const Ref<OrvelEngine::Camera> reference = Object("Reference")->AddComponent<OrvelEngine::Camera>();
    reference->set_orthographic(true);
    // This is half the visible height: 320 gives 640 units for 640 pixels, so one unit is one
    // pixel and the side edges lie at x = -568 and x = 568.
    reference->set_orthographicSize(320.0f);
    reference->get_transform()->set_position(Vector3{0.0f, 0.0f, -10.0f});
    const Ref<OrvelEngine::GameObject> viewObject = Object("View");
    const Ref<OrvelEngine::Camera> view = viewObject->AddComponent<OrvelEngine::Camera>();
    const Ref<WidgetKit::UIViewport> viewport = AddKit<WidgetKit::UIViewport>(viewObject, "UIViewport");
    viewport->referenceCamera = reference;
    viewport->Start();
    viewport->LateUpdate();
    EXPECT_EQ(view->get_rect().width, 1.0f) << "nothing without both markers";

    viewport->markerTopLeft = Object("Top left")->get_transform();
    viewport->markerTopLeft->set_position(Vector3{-568.0f, 0.0f, 0.0f});
    viewport->markerBottomRight = Object("Bottom right")->get_transform();
    // From (-568, 0) to (568, -320) the markers span the full width and the half below the centre,
    // hence a rect at (0, 0) of width 1 and height 0.5.
    viewport->markerBottomRight->set_position(Vector3{568.0f, -320.0f, 0.0f});
    viewport->LateUpdate();
    const OrvelEngine::Rect rect = view->get_rect();
    EXPECT_NEAR(rect.x, 0.0f, 1e-5f);
    EXPECT_NEAR(rect.y, 0.0f, 1e-5f);
    EXPECT_NEAR(rect.width, 1.0f, 1e-5f);
    EXPECT_NEAR(rect.height, 0.5f, 1e-5f);
    EXPECT_NEAR(view->get_orthographicSize(), 0.5f, 1e-5f);
}
} // namespace
