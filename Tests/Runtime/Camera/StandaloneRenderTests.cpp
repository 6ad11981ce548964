/*
 * Renders a camera through StandaloneRender and releases surfaces that cameras draw into, then
 * checks the device and camera state left behind. The device comes from a factory; its validity is
 * a file-level flag, and its SetWireframe writes to a file-level step list. A test sets the flag,
 * renders, and reads from the list whether drawing took place. Both globals outlive a single test,
 * so set-up clears the list and tear-down resets the flag.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/TestRendererComponent.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Filled by the device's SetWireframe and by the recorder for unbuilt calls. The recorder is a
// lambda without captures, so the list has to be reachable at file scope.
std::vector<std::string> s_Steps;
bool s_DeviceValid = true;

// A recording device whose state is valid or not as the test says.
class SwitchableDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    bool IsValidState() override { return s_DeviceValid; }
    // The render loop puts the wireframe flag back on its way out: a render that drew calls this.
    void SetWireframe(bool enable) override
    {
        s_Steps.push_back("SetWireframe");
        RecordingGfxDevice::SetWireframe(enable);
    }
};

// Init runs only for a level above 0; at level 0 the device is returned as constructed. When Init
// fails the device is deleted here and the caller gets null, so a half-initialized device is never
// handed out.
GfxDevice* CreateSwitchableDevice(int32_t renderer, int32_t level, void*)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    // The kept-state check at the end of the first test expects this width back as the camera's
    // viewport.
    options.width = 64;
    options.height = 32;
    auto* device = OrvelNew<SwitchableDevice>(kMemGfxDevice, options);
    if (level > 0 && !device->Init(level))
    {
        OrvelDelete(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

class StandaloneRenderTest : public CameraFixture
{
protected:
    ScopedRenderTextureCaps m_Caps;
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(TestRendererComponent::kClassID, &RegisterTestRendererComponent, nullptr,
                                     nullptr, nullptr);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The factory has to be in place before the device is initialized, or the test would not
        // get a SwitchableDevice.
        SetGfxDeviceFactory(&CreateSwitchableDevice, nullptr);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        // Cleared after the device exists, so that steps logged while it was being made are not
        // taken for those of a render.
        s_Steps.clear();
        SetUnbuiltCallRecorder([](const char* name) { s_Steps.push_back(name); });
    }
    void TearDown() override
    {
        SetUnbuiltCallRecorder(nullptr);
        s_DeviceValid = true;
        // The base fixture is torn down while the device still exists; the device goes next, and
        // the factory last.
        CameraFixture::TearDown();
        DestroyGfxDevice();
        SetGfxDeviceFactory(nullptr, nullptr);
    }
};

// A script-driven render restores the saved state and ends its frame whether or not the device
// could draw; on a device in a bad state it draws nothing.
TEST_F(StandaloneRenderTest, TheSavedStateIsRestoredAndTheFrameEndedAlsoOnAnInvalidDevice)
{
    Camera* camera = MakeCamera("Probe");
    Orvel::GameObject* box = CreateGameObject("Box", {"Transform"});
    // With the component's half size of 0.5 the box spans z 4.5 to 5.5.
    box->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    std::string error;
    ASSERT_NE(AddComponentWithRequirements(*box, TestRendererComponent::kClassID, {}, &error), nullptr)
        << error;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* backBuffer = device.GetBackBufferColorSurface();
    RenderTexture* owner = nullptr;
    // The camera is pointed at the device's own back buffer, with no render texture as owner of
    // the surface.
    camera->SetTargetBuffers(1, &backBuffer, device.GetBackBufferDepthSurface(), &owner);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(7.0f, 8.0f, 9.0f));
    // A 64 by 32 target would not give this rectangle by itself, so finding it after the render
    // means that it was put back.
    const GfxRect viewport{1, 2, 3, 4};
    for (bool valid : {true, false})
    {
        SCOPED_TRACE(valid);
        s_DeviceValid = valid;
        // Without this the SetWireframe of the valid pass would still be found in the invalid one.
        s_Steps.clear();
        device.SetViewport(viewport);
        device.SetViewMatrix(view);
        camera->StandaloneRender(0, nullptr, "");
        EXPECT_FALSE(GetGfxDevice().IsInsideFrame()) << "the frame it began is ended";
        const auto has = [](const char* step)
        { return std::find(s_Steps.begin(), s_Steps.end(), step) != s_Steps.end(); };
        const GfxRect after = device.GetViewport();
        EXPECT_TRUE(after.x == 1 && after.y == 2 && after.width == 3 && after.height == 4);
        // A tolerance of 0 asks for the same matrix, not a close one.
        EXPECT_TRUE(CompareApproximately(device.GetViewMatrix(), view, 0.0f));
        // One line covers both passes: the step must be there when the device is valid and absent
        // when it is not.
        EXPECT_EQ(has("SetWireframe"), valid) << "the render loop ran";
        EXPECT_FALSE(camera->IsRendering());
        EXPECT_FALSE(camera->IsCulling());
    }
    // Kept state: the camera's own viewport stays.
    s_DeviceValid = true;
    device.SetViewport(viewport);
    camera->StandaloneRender(kStandaloneKeepRenderState, nullptr, "");
    // The width went in as 3 and comes out as 64, the device's full width, so with this flag the
    // earlier viewport is not restored.
    EXPECT_EQ(device.GetViewport().width, 64);
}
// Surfaces going away: a display's take every camera drawing into them off its target texture;
// a released texture sends its cameras back to the screen, unless it comes from a file (then they
// only forget its surfaces, which come back with it).
TEST_F(StandaloneRenderTest, ReleasedSurfacesTakeTheirCamerasOffThem)
{
    // Gives a 32 by 16 texture with its surfaces created. The test owns it and destroys it at the
    // end.
    const auto makeTexture = []
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        texture->SetWidth(32);
        texture->SetHeight(16);
        EXPECT_TRUE(texture->Create());
        return texture;
    };
    Camera* onDisplay = MakeCamera("OnDisplay");
    Camera* elsewhere = MakeCamera("Elsewhere");
    RenderTexture* displayTexture = makeTexture();
    RenderTexture* otherTexture = makeTexture();
    onDisplay->SetTargetTexture(displayTexture);
    elsewhere->SetTargetTexture(otherTexture);
    // Only a colour surface is passed; the second surface is null. The camera on the other texture
    // matches neither and keeps its target.
    IPhoneReleaseSurfaceCameras(displayTexture->GetColorSurface(), nullptr);
    EXPECT_EQ(onDisplay->GetTargetTexture(), nullptr);
    EXPECT_EQ(elsewhere->GetTargetTexture(), otherTexture) << "not one of the two surfaces";

    otherTexture->SetIsPersistent(true);
    elsewhere->OnTargetReleased(nullptr, otherTexture);
    EXPECT_EQ(elsewhere->GetTargetTexture(), otherTexture) << "a stored texture stays the target";
    EXPECT_EQ(elsewhere->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(elsewhere->GetTargetDepthBuffer(), nullptr);
    otherTexture->SetIsPersistent(false);
    // The release before this left the camera without colour and depth buffers, so the target is
    // set again to start the non-persistent case from an attached camera.
    elsewhere->SetTargetTexture(otherTexture);
    elsewhere->OnTargetReleased(nullptr, otherTexture);
    EXPECT_EQ(elsewhere->GetTargetTexture(), nullptr);
    DestroyObjectInstance(displayTexture);
    DestroyObjectInstance(otherTexture);
}
} // namespace
