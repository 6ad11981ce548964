/*
 * Checks the script camera against its native camera, then the order of the messages that scripts
 * get while a frame renders. The first fixture writes through script setters, reads back mostly
 * through native getters, and converts points using a viewport cut from a render texture. The
 * second builds cameras and renderers whose scripts log their messages; Frame runs the player's
 * render calls in sequence and returns that log for comparison. Both clear the render manager
 * before the base teardown.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Camera.h"
#include "Tests/Runtime/Camera/TestRendererComponent.h"

#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;

class CameraBindings : public ScriptFixture
{
protected:
    void TearDown() override
    {
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
    }
};

// The script camera's setters reach the native camera; its conversions answer as the camera does.
TEST_F(CameraBindings, SettersReachTheNativeCameraAndConversionsAnswerLikeIt)
{
    Orvel::GameObject* eye = MakeObject("Eye");
    std::string error;
    auto* camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera", &error));
    ASSERT_NE(camera, nullptr) << error;
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(texture);
    // A fixed 1000 by 500 target makes the pixel values below independent of any window.
    texture->SetWidth(1000);
    texture->SetHeight(500);
    camera->SetTargetTexture(texture);
    Ref<OrvelEngine::Camera> script(static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(camera)));
    ASSERT_TRUE(script);

    script->set_fieldOfView(45.0f);
    script->set_nearClipPlane(0.5f);
    script->set_farClipPlane(200.0f);
    script->set_cullingMask(0x6);
    script->set_depth(-2.0f);
    script->set_rect(OrvelEngine::Rect{0.5f, 0.0f, 0.75f, 1.0f});
    script->set_transparencySortMode(2);
    EXPECT_EQ(camera->GetFov(), 45.0f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 200.0f);
    EXPECT_EQ(camera->GetCullingMask(), 0x6u);
    EXPECT_EQ(camera->GetDepth(), -2.0f);
    EXPECT_EQ(script->get_transparencySortMode(), 2);
    // The rect runs from 0.5 to 1.25 of the width, so from pixel 500 to 1250. The right edge is
    // cut to 1000, which leaves a width of 500.
    const OrvelEngine::Rect pixels = script->get_pixelRect();
    EXPECT_EQ(pixels.x, 500.0f);
    EXPECT_EQ(pixels.width, 500.0f) << "cut at the target's edge";
    EXPECT_EQ(pixels.height, 500.0f);

    // A point straight ahead lands in the middle of the viewport: x is 500 + 500 / 2 = 750 and y
    // is 500 / 2 = 250. The z of a screen point is its distance from the camera, which is what
    // lets ScreenToWorldPoint undo the conversion.
    const Vector3 ahead = script->WorldToScreenPoint(Vector3{0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(ahead.x, 750.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 250.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const Vector3 back = script->ScreenToWorldPoint(ahead);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    // This point lies in the camera's own plane, where the perspective divide has no result.
    const Vector3 onPlane = script->WorldToScreenPoint(Vector3{3.0f, 0.0f, 0.0f});
    EXPECT_EQ(onPlane.x, 0.0f) << "w = 0: the zero point";
    EXPECT_EQ(onPlane.z, 0.0f);
    const Vector3 centre = script->ViewportToScreenPoint(Vector3{0.5f, 0.5f, 4.0f});
    EXPECT_EQ(centre.x, 750.0f);
    EXPECT_EQ(script->ScreenToViewportPoint(centre).y, 0.5f);
    // Detached first, so the camera does not keep a target that is about to be destroyed.
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(texture);
}
// A scene of scripts on two cameras and two renderers: the messages of a frame in their order.
class CameraScriptScene : public ScriptFixture
{
protected:
    // The renderer class exists only for tests, so it has to be registered before ScriptedRenderer
    // can add it by class ID.
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(TestRendererComponent::kClassID, &RegisterTestRendererComponent, nullptr,
                                     nullptr, nullptr);
    }
    void TearDown() override
    {
        GetRenderManager()->Clear();
        ScriptFixture::TearDown();
        // Frame opens with this same call, and a renderer that went undrawn is told at the next
        // opening. Two calls with no drawing between them let the visibility left by the last
        // frame lapse.
        GetRendererScene().NotifyBecameInvisible();
        GetRendererScene().NotifyBecameInvisible();
    }
    // Placed at z -10 and looking along +z, so renderers at z 5 are in view unless the culling
    // mask leaves out their layer.
    Camera* ScriptedCamera(const char* name, float depth)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        AddScript(*gameObject, MakeScript("CameraMessages"));
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponentByName(*gameObject, "Camera", &error));
        EXPECT_NE(camera, nullptr) << error;
        camera->SetDepth(depth);
        return camera;
    }
    // The layer selects a bit of a camera's culling mask: layer 0 is tested against 0x1 and layer
    // 1 against 0x2.
    TestRendererComponent* ScriptedRenderer(const char* name, uint32_t layer)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        gameObject->SetLayer(layer);
        gameObject->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
        AddScript(*gameObject, MakeScript("VisibilityMessages"));
        std::string error;
        auto* renderer = static_cast<TestRendererComponent*>(
            AddComponentWithRequirements(*gameObject, TestRendererComponent::kClassID, {}, &error));
        EXPECT_NE(renderer, nullptr) << error;
        return renderer;
    }
    // The first TakeCalls discards whatever was logged during setup or since the last frame. The
    // invisibility notice comes before any camera renders, so it reports on the frame before this
    // one.
    std::vector<std::string> Frame()
    {
        TakeCalls();
        const PlayerRenderCalls& calls = *GetPlayerRenderCalls();
        calls.notifyBecameInvisible();
        calls.updatePendingRenderers();
        calls.renderOffscreenCameras();
        calls.renderCameras(0);
        calls.clearIntermediateRenderers();
        return TakeCalls();
    }
};

TEST_F(CameraScriptScene, AFramesMessagesComeCameraByCameraInDepthOrder)
{
    // "Front" is made first but has the greater depth, so creation order cannot pass for depth
    // order. Its mask admits layer 0 only, so it sees "Both" and not "BackOnly", while "Back" sees
    // the two of them.
    ScriptedCamera("Front", 0.0f)->SetCullingMask(0x1u);
    ScriptedCamera("Back", -1.0f);
    ScriptedRenderer("Both", 0);
    TestRendererComponent* backOnly = ScriptedRenderer("BackOnly", 1);
    using Calls = std::vector<std::string>;
    // Both camera scripts get this message after each camera renders, whichever camera it was, and
    // in the order the objects were made, not by depth.
    const Calls afterRender = {"Front:OnRenderObject", "Back:OnRenderObject"};
    const auto frame = [&](bool firstSight)
    {
        Calls calls = {"Back:OnPreCull"};
        // "Back" renders first and sees both renderers, so the visibility messages fall under it.
        // "Front" sees "Both" later in the same frame without a second one.
        if (firstSight)
            calls.insert(calls.end(), {"Both:OnBecameVisible", "BackOnly:OnBecameVisible"});
        calls.insert(calls.end(), {"Both:OnWillRenderObject", "BackOnly:OnWillRenderObject",
                                   "Back:OnPreRender", "Back:OnPostRender"});
        calls.insert(calls.end(), afterRender.begin(), afterRender.end());
        calls.insert(calls.end(), {"Front:OnPreCull", "Both:OnWillRenderObject", "Front:OnPreRender",
                                   "Front:OnPostRender"});
        calls.insert(calls.end(), afterRender.begin(), afterRender.end());
        return calls;
    };
    EXPECT_EQ(Frame(), frame(true));
    EXPECT_EQ(Frame(), frame(false)) << "still visible: no second notification";

    // Out of sight in one frame: told at the start of the next.
    backOnly->MoveTo(Vector3f(0.0f, 0.0f, -50.0f));
    // At z -50 the renderer is behind both cameras, so neither draws it.
    const Calls hidden = Frame();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "BackOnly:OnWillRenderObject"), 0);
    const Calls next = Frame();
    ASSERT_FALSE(next.empty());
    // Being first in the log shows that the notice precedes every camera's OnPreCull.
    EXPECT_EQ(next.front(), "BackOnly:OnBecameInvisible");
    EXPECT_EQ(std::count(next.begin(), next.end(), "BackOnly:OnBecameInvisible"), 1);
}
} // namespace
