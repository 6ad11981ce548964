#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/Settings/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;
using Pixel = std::array<uint8_t, 4>;

// A camera drawing into the screen buffer of the OpenGL ES device over Mesa
// at the level of the test's parameter, with the built-in clear shader
// compiled from its source and found where the engine looks for it. As on
// GL ES, only clears of the whole target use the device's own clear.
class CameraClearGL : public CameraFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    void RegisterTestClasses() override
    {
        Object::AddClassRegistration(Shader::kClassID, &RegisterClass_Shader, &InitializeShaderClass, nullptr,
                                     &CleanupShaderClass);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        m_SavedFacts = GetGraphicsCaps().gles;
        m_SavedDeviceClearOnly = GetGraphicsCaps().usesDeviceClearOnly;
        ASSERT_TRUE(m_Screen.Start(GetParam() == 2 ? 3 : 2, kSize, kSize));
        ConsoleCapture quiet;
        m_Device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        ASSERT_TRUE(m_Device->Init(GetParam()));
        SetGfxDevice(m_Device);
        GetGraphicsCaps().gles = m_Caps.gles;
        GetGraphicsCaps().usesDeviceClearOnly = false;
        m_Screen.Show(*m_Device);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        CreatePersistentManager();
        GetBuiltinResourceManager().RegisterResources();
        LoadClearShader();
        camera = MakeCamera("Camera");
        RenderSurfaceBase* color = &m_Screen.color;
        RenderTexture* const owner = nullptr;
        camera->SetTargetBuffers(1, &color, &m_Screen.depth, &owner);
        camera->SetClearFlags(2);
    }
    void TearDown() override
    {
        if (m_ClearShader != nullptr)
            DestroyObjectInstance(m_ClearShader);
        GetBuiltinResourceManager().UnloadAllResources();
        DestroyPersistentManager();
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
        DestroyGfxDevice();
        GetGraphicsCaps().gles = m_SavedFacts;
        GetGraphicsCaps().usesDeviceClearOnly = m_SavedDeviceClearOnly;
    }
    // The built-in clear shader as the content builder stores it, under the
    // instance ID the built-in resources give its name.
    void LoadClearShader()
    {
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        {
            if (std::string(builtin.resourceName) != "Internal-Clear.shader")
                continue;
            ShaderBlobWriter::StoredShader stored;
            ShaderCompileError error;
            ASSERT_TRUE(CompileShader(builtin.source, stored, error)) << error.message;
            const int32_t id =
                GetBuiltinResourceManager().GetResourceInstanceID(Shader::kClassID, builtin.resourceName);
            ASSERT_NE(id, 0);
            m_ClearShader = static_cast<Shader*>(
                Object::Produce(Shader::kClassID, id, kMemBaseObject, kCreationModeNormal));
            ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*m_ClearShader, WriteToBytes(stored)));
            Object::RegisterLoadedObject(m_ClearShader);
            m_ClearShader->AfterLoadThreaded();
            m_ClearShader->AfterLoad(0);
        }
        ASSERT_EQ(Shader::GetClearShader(), m_ClearShader);
        ASSERT_NE(m_ClearShader->GetRuntimeShader(), nullptr);
    }
    // Every pixel of the screen after one render of the camera, bottom row first.
    std::vector<Pixel> Rendered(const ColorRGBAf& background, const Rectf& viewport)
    {
        camera->SetBackgroundColor(background);
        camera->SetNormalizedViewportRect(viewport);
        CameraCullingOutput output;
        output.culled = true;
        m_Device->BeginFrame();
        camera->Render(output, kRenderEvenIfDisabled | kRenderSetTargetAndViewport);
        m_Device->InvalidateState();
        m_Device->EndFrame();
        output.Destroy();
        std::vector<Pixel> pixels;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                const std::array<int, 4> pixel = m_Screen.ReadPixel(x, y);
                pixels.push_back(
                    {uint8_t(pixel[0]), uint8_t(pixel[1]), uint8_t(pixel[2]), uint8_t(pixel[3])});
            }
        return pixels;
    }

    GLTestScreen m_Screen;
    GfxDeviceGLES* m_Device = nullptr;
    GraphicsCaps m_Caps;
    decltype(GraphicsCaps::gles) m_SavedFacts;
    bool m_SavedDeviceClearOnly = false;
    ScopedRenderTextureCaps m_RenderTextureCaps;
    Shader* m_ClearShader = nullptr;
    Camera* camera = nullptr;
};

// A camera over the middle quarter of its target clears just that rect (by
// the clear shader's quad, the device's own clear being for whole targets)
// and leaves what the last whole clear wrote around it.
TEST_P(CameraClearGL, APartialViewportIsClearedInsideItsRectOnly)
{
    const Pixel blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    for (const Pixel& pixel : Rendered(ColorRGBAf(0, 0, 1, 1), Rectf(0, 0, 1, 1)))
        ASSERT_EQ(pixel, blue);
    const std::vector<Pixel> pixels = Rendered(ColorRGBAf(1, 0, 0, 1), Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    constexpr int32_t kLow = kSize / 4, kHigh = kSize * 3 / 4;
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            const bool inside = x >= kLow && x < kHigh && y >= kLow && y < kHigh;
            EXPECT_EQ(pixels[size_t(y * kSize + x)], inside ? red : blue) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, CameraClearGL, ::testing::Values(2, 1));
} // namespace
