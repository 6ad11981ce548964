#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Camera.h"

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
    texture->SetSize(1000, 500);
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
    const OrvelEngine::Rect pixels = script->get_pixelRect();
    EXPECT_EQ(pixels.x, 500.0f);
    EXPECT_EQ(pixels.width, 500.0f) << "cut at the target's edge";
    EXPECT_EQ(pixels.height, 500.0f);

    const Vector3 ahead = script->WorldToScreenPoint(Vector3{0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(ahead.x, 750.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 250.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const Vector3 back = script->ScreenToWorldPoint(ahead);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    const Vector3 onPlane = script->WorldToScreenPoint(Vector3{3.0f, 0.0f, 0.0f});
    EXPECT_EQ(onPlane.x, 0.0f) << "w = 0: the zero point";
    EXPECT_EQ(onPlane.z, 0.0f);
    const Vector3 centre = script->ViewportToScreenPoint(Vector3{0.5f, 0.5f, 4.0f});
    EXPECT_EQ(centre.x, 750.0f);
    EXPECT_EQ(script->ScreenToViewportPoint(centre).y, 0.5f);
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(texture);
}
} // namespace
