/*
 * Draws the built-in depth-normals combine through the OpenGL ES device and compares one pixel of
 * the result with the same encoding worked out on the CPU. SetUp puts a script mapper holding the
 * compiled shader into the manager table and makes the camera current, since the combine finds its
 * shader and its target size through them. The test then clears a depth and a normals texture to
 * known values, publishes them as global textures and runs the combine. TearDown puts the previous
 * mapper back.
 */
#include "Runtime/Camera/RenderLoops/DeferredDepthPasses.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace
{
constexpr int32_t kSize = 8;
constexpr float kNear = 1.0f, kFar = 50.0f;

// The built-in combine on Mesa at each level: a depth texture cleared to one
// depth and a normals buffer of one world normal give the depth-normals
// encoding of that normal seen from the camera and of its linear depth.
class CombineDepthNormalsGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    CombineDepthNormalsGL() : CameraGLFixture(kSize, kSize) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override { RegisterShadersSubsystem(); }
    void SetUp() override
    {
        // Saved before anything can fail, because gtest runs TearDown even after a fatal failure
        // in SetUp and the slot is restored there.
        m_PreviousMapper = GetManagerTable().GetManager(kScriptMapperSlot);
        CameraGLFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // asked for here before the device and camera are used.
        if (HasFatalFailure())
            return;
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
            if (std::string(builtin.resourceName) == "Internal-CombineDepthNormals.shader")
                m_Mapper->AddShader(PPtr<Shader>(LoadShader(builtin.source)->GetInstanceID()),
                                    "Hidden/Internal-CombineDepthNormals");
        GetRenderManager()->SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        GetRenderManager()->SetCurrentCamera(nullptr);
        // The camera may still be null when SetUp stopped early.
        if (camera != nullptr)
            camera->GetRenderLoop().ReleaseTempTextures();
        // These are still set when an assertion ended a case halfway; a finished case has
        // destroyed them and nulled the pointers.
        for (RenderTexture* texture : {m_Depth, m_Normals})
            if (texture != nullptr)
                DestroyObjectInstance(texture);
        GetManagerTable().SetManager(kScriptMapperSlot, m_PreviousMapper);
        if (m_Mapper != nullptr)
            DestroyObjectInstance(m_Mapper);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }

    // A texture of the fixture's size, cleared as the flags say.
    RenderTexture* MakeCleared(int32_t depthFormat, int32_t colorFormat, uint32_t flags,
                               const ColorRGBAf& colour, float depth)
    {
        auto* texture =
            static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(texture);
        // Size and formats go in before Create, which makes the surfaces from them. The texture is
        // left as the active target, and the clear goes into it.
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->SetDepthFormat(depthFormat);
        texture->SetColorFormat(colorFormat);
        texture->Create();
        RenderTexture::SetActive(texture);
        GetGfxDevice().Clear(flags, colour, depth, 0);
        return texture;
    }
    std::array<uint8_t, 4> CentrePixel(RenderTexture& texture)
    {
        std::array<uint8_t, 4> pixel{};
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLTextureForID(texture.GetTextureID()), 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        // The raw GL calls above changed the framebuffer binding behind the device's back, so its
        // remembered state is dropped before it draws again.
        m_Device->InvalidateState();
        return pixel;
    }

    GameManager* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    RenderTexture* m_Depth = nullptr;
    RenderTexture* m_Normals = nullptr;
};

uint8_t ToByte(double value)
{
    // Rounds to the nearest byte, halves away from zero: 0.5 gives 127.5 and so 128, the value of
    // a zero normal component. The value must lie in 0 to 1, or it does not fit the byte.
    return uint8_t(std::lround(value * 255.0));
}

TEST_P(CombineDepthNormalsGL, TheViewNormalAndLinearDepthAreEncodedAndTheBackgroundKeepsTheClear)
{
    struct Case
    {
        float rawDepth;
        Vector3f worldNormal; // the camera's matrix is the identity: seen as (x, y, -z)
    };
    const Case cases[] = {
        {0.25f, {0.0f, 0.0f, -1.0f}}, {0.6f, {0.6f, 0.0f, -0.8f}}, {1.0f, {0.0f, 0.0f, -1.0f}}};
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Linear depth is 1 / (x * raw + y). With near 1 and far 50, x is -49 and y is 50, so raw
    // depth 0 gives 0.02 (near / far) and raw depth 1 gives 1.
    values.SetVector(kShaderVecZBufferParams, Vector4f{1.0f - kFar / kNear, kFar / kNear, 0.0f, 0.0f});
    Matrix4x4f identity;
    values.SetMatrix(kShaderMatWorldToCamera, identity.SetIdentity());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rawDepth);
        constexpr int32_t kDepth24 = 2, kDepthColour = 1, kARGB32 = 0;
        m_Depth = MakeCleared(kDepth24, kDepthColour, 2, ColorRGBAf(0, 0, 0, 0), c.rawDepth);
        const Vector3f& n = c.worldNormal;
        // Components from -1 to 1 are packed into 0 to 1: (0.6, 0, -0.8) is stored as (0.8, 0.5,
        // 0.1).
        m_Normals = MakeCleared(0, kARGB32, 1,
                                ColorRGBAf(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1), 1.0f);
        ShaderPropertySheet& globals = GetGlobalPassContext().properties;
        globals.SetTexture(FastPropertyName{PropertyNameToID("_CameraDepthTexture")}, m_Depth);
        globals.SetTexture(FastPropertyName{PropertyNameToID("_CameraNormalsTexture")}, m_Normals);

        RenderTexture* combined = CombineDepthNormals(camera->GetRenderLoop());
        ASSERT_NE(combined, nullptr);
        std::array<uint8_t, 4> expected{128, 128, 255, 255}; // the clear where nothing was drawn
        if (c.rawDepth < 1.0f)
        {
            const double x = n.x, y = n.y, z = -n.z;
            const double linear = 1.0 / ((1.0 - kFar / kNear) * c.rawDepth + kFar / kNear);
            const double high = linear * 255.0 - std::floor(linear * 255.0);
            // For raw depth 0.25 the linear depth is 1 / 37.75, or 6.755 steps of 1/255: the third
            // channel holds the whole steps, 6, and the fourth the remaining 0.755 as 193. For the
            // tilted normal x is 0.6 / 1.8 / 1.7777 = 0.1875, which packs to 151.
            expected = {ToByte(x / (z + 1.0) / 1.7777 * 0.5 + 0.5),
                        ToByte(y / (z + 1.0) / 1.7777 * 0.5 + 0.5), ToByte(linear - high / 255.0),
                        ToByte(high)};
        }
        const std::array<uint8_t, 4> got = CentrePixel(*combined);
        // The fine depth byte scales the depth texture's rounding by 255 (3 measured on Mesa).
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(got[channel], expected[channel], channel == 3 ? 4 : 2) << "channel " << channel;
        // Gives back the combined texture with the camera's other temporaries, so it must not be
        // read after this and the next case asks for its own.
        camera->GetRenderLoop().ReleaseTempTextures();
        DestroyObjectInstance(m_Depth);
        DestroyObjectInstance(m_Normals);
        m_Depth = m_Normals = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, CombineDepthNormalsGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
