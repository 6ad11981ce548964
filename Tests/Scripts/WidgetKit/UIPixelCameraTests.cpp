/*
 * Puts a fresh camera object in the scene for each viewport and scale, runs one frame and compares
 * the orthographic size the component leaves on the camera. The last camera is kept past the loop,
 * so that a change of screen height is checked on a component that has already run.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/UIPixelCamera.h"

namespace
{
using calvex::Ref;

using PixelCamera = KitSceneFixture;

// Half the viewport's pixel height times the world scale, made orthographic, and following the screen.
TEST_F(PixelCamera, TheOrthographicSizeIsHalfTheViewportsPixelHeight)
{
    const struct
    {
        OrvelEngine::Rect viewport;
        float scale;
        float size;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 320.0f},
        {{0.0f, 0.0f, 1.0f, 0.5f}, 1.0f, 160.0f},
        {{0.0f, 0.25f, 0.5f, 0.5f}, 2.0f, 320.0f},
    };
    SetScreen(960, 640);
    Ref<OrvelEngine::Camera> last;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        Ref<OrvelEngine::GameObject> object = Object("Camera");
        Ref<OrvelEngine::Camera> camera = object->AddComponent<OrvelEngine::Camera>();
        // Starts as a perspective camera, so the check after the frame passes only if the
        // component switched it.
        camera->set_orthographic(false);
        camera->set_rect(c.viewport);
        object->get_transform()->set_localScale(OrvelEngine::Vector3{c.scale, c.scale, c.scale});
        AddKit<WidgetKit::UIPixelCamera>(object, "UIPixelCamera");
        RunFrame();
        EXPECT_TRUE(camera->get_orthographic());
        EXPECT_FLOAT_EQ(camera->get_orthographicSize(), c.size);
        last = camera;
    }
    // Every frame follows the screen.
    SetScreen(960, 320);
    RunFrame();
    // The third case at the new height: 320 x 0.5 / 2 x scale 2 = 160.
    EXPECT_FLOAT_EQ(last->get_orthographicSize(), 160.0f);
}
} // namespace
