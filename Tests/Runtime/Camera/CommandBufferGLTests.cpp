#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/CommandBufferRecorder.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
constexpr int32_t kSize = 16;

// A camera drawing into a render texture on the OpenGL ES device of Mesa's
// software rasteriser, so a frame's pixels can be read back.
class CommandBufferGL : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_SavedFacts = GetGraphicsCaps().gles;
        ASSERT_TRUE(m_Screen.Start(3, kSize, kSize));
        ConsoleCapture quiet;
        m_Device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        ASSERT_TRUE(m_Device->Init(2));
        SetGfxDevice(m_Device);
        GetGraphicsCaps().gles = m_Caps.gles;
        m_Screen.Show(*m_Device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        camera = MakeCamera("Camera");
        target =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(target);
        target->SetWidth(kSize);
        target->SetHeight(kSize);
        camera->SetTargetTexture(target);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        DestroyObjectInstance(target);
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
        DestroyGfxDevice();
        GetGraphicsCaps().gles = m_SavedFacts;
    }
    // The target's centre pixel after one render of the camera.
    std::array<uint8_t, 4> RenderedCentre()
    {
        CameraCullingOutput output;
        output.culled = true;
        m_Device->BeginFrame();
        camera->Render(output, kRenderEvenIfDisabled);
        RenderTexture::SetActive(target);
        std::array<uint8_t, 4> pixel{};
        EXPECT_TRUE(m_Device->ReadPixels(kSize / 2, kSize / 2, 1, 1, pixel.data()));
        m_Device->InvalidateState();
        m_Device->EndFrame();
        output.Destroy();
        return pixel;
    }

    GLTestScreen m_Screen;
    GfxDeviceGLES* m_Device = nullptr;
    GraphicsCaps m_Caps;
    decltype(GraphicsCaps::gles) m_SavedFacts;
    ScopedRenderTextureCaps m_RenderTextureCaps;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
};

// A buffer at event 10 (before the opaque queue) clears the camera's target
// green over the camera's own blue clear, read back from the target; without
// the buffer the camera's clear shows again.
TEST_F(CommandBufferGL, ABufferBeforeTheOpaqueQueueClearsThePixelsOfTheCamerasTarget)
{
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(RenderedCentre(), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("green");
    CommandBufferRecorder(buffer->GetStream()).ClearTarget(ColorRGBAf(0, 1, 0, 1), 1, 1.0f, 0);
    camera->GetCommandBuffers().Add(10, buffer);
    EXPECT_EQ(RenderedCentre(), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    camera->GetCommandBuffers().Clear();
    EXPECT_EQ(RenderedCentre(), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}
} // namespace
