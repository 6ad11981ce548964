#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIEnvironmentUpdate.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Recording/LoggingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Lighting/LightingRegistration.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxRendering.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/GI/Enlighten/SkyTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSide = 8;
constexpr size_t kFloats = size_t(kSide) * kSide * 6 * 4;

// The view bases of the capture's six faces (rows of the view matrix) and
// the skybox cube face each must show, as the kit reads the buffer.
struct Face
{
    float axes[3][3];
    int32_t cubeFace;
};
const Face kFaces[6] = {
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, 2}, {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, 3},
    {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, 4},   {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, 5},
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, 0},  {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, 1},
};

// The unit direction the kit gives texel (x, y) of a face: through the
// texel's centre of the face's first two axes, looking against the third.
Vector3f TexelDirection(int32_t face, int32_t x, int32_t y)
{
    const float u = 2.0f * (float(x) + 0.5f) / kSide - 1.0f;
    const float v = 2.0f * (float(y) + 0.5f) / kSide - 1.0f;
    const float(&a)[3][3] = kFaces[face].axes;
    const Vector3f d(u * a[0][0] + v * a[1][0] - a[2][0], u * a[0][1] + v * a[1][1] - a[2][1],
                     u * a[0][2] + v * a[1][2] - a[2][2]);
    return d / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A count of the calls named op in a device log's text.
size_t CountCalls(const GfxLogWriter& log, const std::string& op)
{
    std::string text, error;
    EXPECT_TRUE(GfxLogToText(log.GetBytes(), text, error)) << error;
    std::istringstream lines(text);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.compare(0, op.size(), op) == 0 && (line.size() == op.size() || line[op.size()] == ' ');
    return count;
}

// The GL ES device of the camera fixture at both levels with its own
// render-texture facts, render and lightmap settings in their slots (ambient
// mode skybox, real-time lightmaps on) and the capture's sky materials.
class GIEnvironmentCaptureGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    GIEnvironmentCaptureGL() : CameraGLFixture(16, 16) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterShadersSubsystem();
        RegisterLightingSubsystem();
    }
    void SetUp() override
    {
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.renderTexturesNeedNoFlip = m_Caps.renderTexturesNeedNoFlip;
        caps.supportsRenderTextureFormat[2] = m_Caps.supportsRenderTextureFormat[2];
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Render->Reset();
        m_Render->m_AmbientMode = 0;
        m_Render->m_AmbientIntensity = 1.0f;
        GetManagerTable().SetManager(kRenderSettingsSlot, m_Render);
        m_Lightmaps = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Lightmaps->Reset();
        m_Lightmaps->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Lightmaps);
        m_SixSided = Orvel::Material::CreateMaterial(LoadShader(SixSidedSkyShaderSource()), 0);
        SetSkyFaceColors(*m_SixSided);
        m_Sphere = Orvel::Material::CreateMaterial(LoadShader(SphereSkyShaderSource()), 0);
    }
    void TearDown() override
    {
        ReleaseSkyboxMeshes();
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
        DestroyObjectInstance(m_Lightmaps);
        DestroyObjectInstance(m_Render);
        DestroyMaterialsAndShaders();
        CameraGLFixture::TearDown();
    }
    // A channel of a rendered byte as the buffer holds it (linear, intensity 1).
    static float Stored(float value) { return GammaToLinearSpace(value); }
    // Half floats keep a byte's value to better than half a step; bytes to the step.
    float Tolerance() const { return GetGraphicsCaps().supportsRenderTextureFormat[2] ? 2e-3f : 6e-3f; }

    RenderSettings* m_Render = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
    Orvel::Material* m_SixSided = nullptr;
    Orvel::Material* m_Sphere = nullptr;
};

// Half floats where the device has them, and the byte target the others take.
TEST_P(GIEnvironmentCaptureGL, SixSidedSkyFillsEachFaceWithItsCubeFaceColour)
{
    m_Render->m_SkyboxMaterial = m_SixSided->GetInstanceID();
    for (bool half : {m_Caps.supportsRenderTextureFormat[2], false})
    {
        GetGraphicsCaps().supportsRenderTextureFormat[2] = half;
        std::vector<float> buffer(kFloats, -1.0f);
        {
            ConsoleCapture console;
            ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
            EXPECT_EQ(console.Text(), "");
        }
        for (int32_t face = 0; face < 6; ++face)
        {
            const uint8_t* color = kSkyFaceColors[kFaces[face].cubeFace];
            for (int32_t y = 0; y < kSide; ++y)
                for (int32_t x = 0; x < kSide; ++x)
                {
                    const float* texel = &buffer[((face * kSide + y) * kSide + x) * 4];
                    for (int32_t c = 0; c < 3; ++c)
                        ASSERT_NEAR(texel[c], Stored(color[c] / 255.0f), Tolerance())
                            << (half ? "half floats" : "bytes") << " face " << face << " texel " << x << ","
                            << y << " channel " << c;
                    ASSERT_EQ(texel[3], 1.0f);
                }
        }
    }
}

// The sphere shows each direction as its own colour, so every texel checks
// the face's basis and the texel's orientation within the face.
TEST_P(GIEnvironmentCaptureGL, OnePassSkyTakesTheSphereAndEachTexelLooksItsOwnWay)
{
    m_Render->m_SkyboxMaterial = m_Sphere->GetInstanceID();
    std::vector<float> buffer(kFloats, -1.0f);
    ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                const Vector3f d = TexelDirection(face, x, y);
                const float expected[3] = {d.x, d.y, d.z};
                const float* texel = &buffer[((face * kSide + y) * kSide + x) * 4];
                // The sphere's flat triangles bend directions by up to a degree.
                for (int32_t c = 0; c < 3; ++c)
                    ASSERT_NEAR(texel[c], Stored(0.5f + 0.5f * expected[c]), 0.02f)
                        << "face " << face << " texel " << x << "," << y << " channel " << c;
            }
}

TEST_P(GIEnvironmentCaptureGL, TheManagerCapturesOnceAndAgainOnlyWhenTheIntensityChanges)
{
    m_Render->m_SkyboxMaterial = m_SixSided->GetInstanceID();
    GfxLogWriter log;
    LoggingGfxDevice logging(m_Device, log, [](GfxDevice*) {});
    SetGfxDevice(&logging);
    EnlightenRuntimeManager manager;
    manager.UpdateGIData("");
    ConsoleCapture console;
    struct Step
    {
        float intensity;
        size_t captures;
    };
    // Unchanged frames capture nothing; a new intensity exactly once more.
    const Step steps[] = {{1.0f, 1}, {1.0f, 1}, {1.0f, 1}, {2.0f, 2}, {2.0f, 2}};
    for (const Step& step : steps)
    {
        m_Render->m_AmbientIntensity = step.intensity;
        manager.UpdateEnvironment();
        EXPECT_EQ(CountCalls(log, "ReadbackImage"), step.captures * 6) << step.intensity;
        EXPECT_EQ(CountCalls(log, "DrawBuffers"), step.captures * 6) << step.intensity;
    }
    EXPECT_EQ(console.Text(), "");
    manager.GetUpdateManager()->FlushAndWait();
    // The sky's meshes were made through the logging device: released through it.
    ReleaseSkyboxMeshes();
    SetGfxDevice(m_Device);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, GIEnvironmentCaptureGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
