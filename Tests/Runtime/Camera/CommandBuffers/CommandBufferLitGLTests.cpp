#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Samples/Check/LitCheck.h"
#include "Samples/Check/LitScene.h"
#include "Tests/Runtime/Camera/CompiledShaderTestSupport.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/DeviceSupport/GraphicsCapsReset.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 256;
const std::string kLitFolder = std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Lit/";

std::string ReadText(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The Lit sample's bundle, as the build makes it, played in this process on
// the OpenGL ES device of Mesa's software rasteriser at 256 x 256, the
// screen buffer standing in for the shell's.
class CommandBufferLitGL : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        m_Bundle = ORVEL_LIT_BUNDLE;
        ASSERT_TRUE(m_Screen.Start(3, kSize, kSize));
        ShellCallbacks shell = GetShellCallbacks();
        shell.selectedRenderingAPI = [] { return 3; };
        SetShellCallbacks(shell);
        SetGfxDeviceFactory(&CreateScreenDevice, &m_Screen);
    }
    void TearDown() override
    {
        EngineRunTest::TearDown();
        // The device detected its context into the capabilities.
        ResetGraphicsCapsToDefaults();
    }

    static GfxDevice* CreateScreenDevice(int32_t, int32_t level, void* user)
    {
        auto* device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
        if (!device->Init(level))
        {
            OrvelDelete(device, kMemGfxDevice);
            return nullptr;
        }
        static_cast<GLTestScreen*>(user)->Show(*device);
        return device;
    }

    // The screen buffer after one more frame, rows from the top.
    RgbImage RunFrame()
    {
        IPhoneUpdateInput();
        IPhoneRunFrame();
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Screen.framebuffer);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        RgbImage image;
        image.width = kSize;
        image.height = kSize;
        image.rgb.resize(size_t(kSize) * kSize * 3);
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                for (int c = 0; c < 3; ++c)
                    image.rgb[(size_t(kSize - 1 - y) * kSize + x) * 3 + c] =
                        rgba[(size_t(y) * kSize + x) * 4 + c];
        return image;
    }

    static Camera* TheCamera()
    {
        dynamic_array<Object*> cameras(kMemTempAlloc);
        Object::FindObjectsOfType(Camera::kClassID, cameras, false);
        return cameras.size() == 1 ? static_cast<Camera*>(cameras[0]) : nullptr;
    }

    GLTestScreen m_Screen;
};

// A buffer that copies the camera's target (the screen) into a named
// temporary and draws it back through the sample's inverting shader. At
// event 20, after everything, every pixel of the frame is 255 minus the
// plain frame's; at event 10, before the opaque queue, the target holds only
// the camera's clear, so the background is inverted and every quad drawn
// over it is as in the plain frame (glass over the inverted clear is left
// out: it is neither). Exact: the copy and the shader's 1 - c on 8-bit
// texels sampled at their centres lose nothing (the temporary, new or not,
// is sampled without the sample's forced anisotropic filtering, which on
// llvmpipe blurs a copy drawn back at its size). The plain frame is the
// sample's, as its checker works it out.
TEST_F(CommandBufferLitGL, ABufferInvertingTheTargetAtAnEventShowsInTheLitFrame)
{
    ASSERT_TRUE(Start()) << m_Printed;
    IPhoneSurfaceRecreated(nullptr, nullptr, kSize, kSize);
    IPhoneSendApplicationFocus(true);
    RunFrame();
    const RgbImage plain = RunFrame();

    LitScene scene;
    std::string error;
    ASSERT_TRUE(ReadLitScene(kLitFolder + "Lit.toml", scene, error)) << error;
    LitFrame litFrame;
    // R16, the attenuation ramp's format on llvmpipe's OpenGL ES 3.
    litFrame.attenuationFormat = 9;
    std::vector<std::string> report;
    EXPECT_TRUE(CheckLitFrame(scene, litFrame, plain, report)) << ::testing::PrintToString(report);

    Camera* camera = TheCamera();
    ASSERT_NE(camera, nullptr);
    Shader* shader = LoadCompiledShader(ReadText(kLitFolder + "Invert.shader"));
    ASSERT_NE(shader, nullptr);
    Orvel::Material* inverter = Orvel::Material::CreateMaterial(shader, 0);
    FastPropertyName copy;
    copy.Init("_FrameCopy");
    RenderTargetIdentifier screen, temporary;
    screen.builtinType = 2;
    temporary.nameID = copy.index;

    std::vector<LitPixel> everyPixel;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            everyPixel.push_back(ExpectedLitPixel(scene, litFrame, x, y));
    const struct
    {
        int32_t event;
        // Pixels whose case has "background" in it: inverted, or left out when glass lies over the clear.
        std::vector<LitPixel> pixels;
    } cases[] = {
        {kCameraEventAfterEverything, everyPixel},
        {kCameraEventBeforeForwardOpaque, ChooseLitPixels(scene, litFrame, 1)},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.event);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("invert");
        CommandBufferRecorder recorder(buffer->GetStream());
        recorder.GetTempTexture(copy.index, kSize, kSize);
        recorder.Blit(screen, temporary);
        recorder.Blit(temporary, screen, inverter->GetInstanceID());
        recorder.ReleaseTempTexture(copy.index);
        camera->GetCommandBuffers().Add(entry.event, buffer);
        const RgbImage image = RunFrame();
        camera->GetCommandBuffers().Clear();

        int32_t inverted = 0, kept = 0;
        for (const LitPixel& pixel : entry.pixels)
        {
            const bool invert = entry.event == kCameraEventAfterEverything || pixel.what == "background";
            if (!invert && pixel.what.find("background") != std::string::npos)
                continue;
            const uint8_t* got = image.At(uint32_t(pixel.x), uint32_t(pixel.y));
            const uint8_t* was = plain.At(uint32_t(pixel.x), uint32_t(pixel.y));
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(int32_t(got[c]), invert ? 255 - was[c] : was[c])
                    << pixel.what << " at (" << pixel.x << ", " << pixel.y << ") channel " << c;
            ++(invert ? inverted : kept);
        }
        EXPECT_GT(inverted, 10000);
        if (entry.event == kCameraEventBeforeForwardOpaque)
        {
            EXPECT_GT(kept, 10000);
        }
    }
    // Without a buffer the plain frame comes back.
    EXPECT_EQ(RunFrame().rgb, plain.rgb);
    DestroyObjectInstance(inverter);
    DestroyObjectInstance(shader);
}
} // namespace
