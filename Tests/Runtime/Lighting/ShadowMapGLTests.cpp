#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Lighting/ShadowMapDrawing.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"
#include "Tools/OrvelBuild/BuiltinLitShaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kMapSize = 32;
constexpr float kRange = 10.0f;
constexpr float kWallDistance = 5.0f;

// Shadow maps drawn on the OpenGL ES device of Mesa's software rasteriser
// from quads of the built-in "Legacy Shaders/Diffuse" (its shadow-caster
// pass), then read back from GL: a point light's six cube faces and a
// directional light's single cascade.
class ShadowMapGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    ShadowMapGL() : CameraGLFixture(8, 8) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
    }
    void SetUp() override
    {
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == "Normal-Diffuse.shader")
                m_Material = Orvel::Material::CreateMaterial(LoadShader(builtin.source), 0);
        ASSERT_NE(m_Material, nullptr);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 4));
        ASSERT_TRUE(m_Mesh->SetNormals(normals, 4));
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(m_Mesh->SetTriangles(indices, 6, 0));
        m_Mesh->CreateMesh();
    }
    void TearDown() override
    {
        if (m_Mesh != nullptr)
            DestroyObjectInstance(m_Mesh);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }
    // A quad of the given size whose face (its -z side) looks along `facing`
    // from `centre`.
    void AddQuad(const Vector3f& centre, const Vector3f& facing, float size)
    {
        Orvel::GameObject* quad = CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshRenderer"});
        Quaternionf turn;
        const Vector3f up = std::fabs(facing.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        LookRotationToQuaternion(-facing, up, turn);
        quad->GetTransform()->SetPositionAndRotation(centre, turn);
        quad->GetTransform()->SetLocalScale(Vector3f(size, size, size));
        static_cast<MeshFilter*>(quad->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(m_Mesh);
        auto* renderer = static_cast<MeshRenderer*>(quad->FindComponentOfClass(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvel::Material>(m_Material->GetInstanceID()), 0);
        renderer->SetCastShadows(2); // two-sided: either side of the quad casts
        m_Renderers.push_back(renderer);
    }
    // The map of the light drawn from every quad, read back by `read` while it is alive.
    template <typename Read>
    void DrawMap(ActiveLight& record, CameraCullingOutput& output, int32_t format, bool cube, Read read)
    {
        auto* header =
            OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, output, record, AABB{{0, 0, 0}, {20, 20, 20}});
        for (size_t i = 0; i < m_Renderers.size(); ++i)
            header->casters.AddRenderNode(*m_Renderers[i], kDynamicRenderers, uint32_t(i), -1);
        header->width = header->height = kMapSize;
        header->format = format;
        header->cube = cube;
        if (!cube) // one cascade over the camera's whole shadow distance
            SetupShadowCascadeSplits(1, camera->GetNear(), header->cullData.shadowDistance,
                                     header->splitDistances, header->splitFractions);
        ShadowMapJob(*header);
        // The render loops choose the casters' variant (distances for a cube map) before the map draws.
        SetShadowKeywords(GetGlobalPassContext(), record.type, 1, false, false); // hard
        ConsoleCapture console;
        RenderTexture* map = DrawShadowMap(*header, GetGlobalPassContext());
        EXPECT_EQ(console.Text().find("rror"), std::string::npos) << console.Text();
        ASSERT_NE(map, nullptr);
        read(*header, *map);
        SetNoShadowKeywords(GetGlobalPassContext());
        GetGfxDevice().ReleaseAsyncCommandArg(header);
        GetRenderBufferManager()->ReleaseTempBuffer(map);
    }
    // A texture level attached to a framebuffer of our own and read as floats: a colour level's
    // RGBA, or a depth level's depth (read as 32-bit integers, which every depth format gives).
    std::vector<float> ReadFloats(GLenum attachment, GLenum target, GLuint texture, GLenum format)
    {
        const bool depth = format == GL_DEPTH_COMPONENT;
        std::vector<float> values(size_t(kMapSize * kMapSize * (depth ? 1 : 4)),
                                  std::numeric_limits<float>::quiet_NaN());
        std::vector<GLuint> depths(depth ? values.size() : 0);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, kMapSize, kMapSize, format, depth ? GL_UNSIGNED_INT : GL_FLOAT,
                         depth ? static_cast<void*>(depths.data()) : values.data());
        const GLenum error = glGetError();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        m_Device->InvalidateState();
        if (error != GL_NO_ERROR)
            return {};
        for (size_t i = 0; i < depths.size(); ++i)
            values[i] = float(double(depths[i]) / 4294967295.0);
        return values;
    }
    static bool HasExtension(const char* name)
    {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return extensions != nullptr && std::string(extensions).find(name) != std::string::npos;
    }

    Orvel::Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    std::vector<MeshRenderer*> m_Renderers;
};

// A point light in the middle of a box of six walls 5 units away, range 10:
// the middle of every face holds the wall's distance over the range (a
// little more, the depth bias pushing the casters away from the light), and
// no texel of any face is NaN.
TEST_P(ShadowMapGL, EachCubeFaceHoldsItsWallsDistanceOverTheRange)
{
    const Vector3f centre{1, 2, 3};
    const Vector3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3f& axis : axes)
        AddQuad(centre + axis * kWallDistance, -axis, 3.0f * kWallDistance);
    int32_t format = -1;
    for (int32_t candidate : {kShadowMapFormatRFloat, kShadowMapFormatRGFloat, kShadowMapFormatRHalf})
        if (format < 0 && m_Caps.supportsRenderTextureFormat[candidate])
            format = candidate;
    if (format < 0 || !m_Caps.hasRenderToCubemap)
        GTEST_SKIP() << "the device renders into no float cube map";
    LightCullingTesting::LightBlocks blocks;
    SharedLightData& light = blocks.Make(kLightPoint, centre, {0, 0, 1}, kRange);
    CameraCullingOutput output;
    ActiveLight& record = output.activeLights.EmplaceBack();
    light.Retain();
    record.light = &light;
    record.type = kLightPoint;
    DrawMap(record, output, format, true,
            [&](ShadowMapJobHeader&, RenderTexture& map)
            {
                for (int32_t face = 0; face < 6; ++face)
                {
                    SCOPED_TRACE(face);
                    const std::vector<float> texels =
                        ReadFloats(GL_COLOR_ATTACHMENT0, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                   GLTextureForID(map.GetTextureID()), GL_RGBA);
                    ASSERT_FALSE(texels.empty()) << "the face reads back as floats";
                    for (size_t i = 0; i < texels.size(); i += 4)
                        ASSERT_FALSE(std::isnan(texels[i])) << i / 4;
                    const size_t middle = size_t((kMapSize / 2) * kMapSize + kMapSize / 2) * 4;
                    EXPECT_GE(texels[middle], kWallDistance / kRange - 0.002f);
                    EXPECT_LE(texels[middle], kWallDistance / kRange + 0.03f);
                }
            });
}

// A directional light straight down the -z axis onto a quad facing it: one
// cascade, whose depth under the quad is the quad's depth as the map's own
// matrix gives it and is 1 (cleared) around it; a light whose bias is NaN
// leaves no NaN in its map.
TEST_P(ShadowMapGL, OneCascadeHoldsTheQuadsDepthAndNaNBiasLeavesNoNaN)
{
    if (!m_Caps.hasDepthTextures || !HasExtension("GL_NV_read_depth"))
        GTEST_SKIP() << "depth maps cannot be read back here";
    AddQuad({0, 0, -10}, {0, 0, 1}, 4.0f);
    camera->SetFar(100.0f);
    camera->SetWorldToCameraMatrix(Matrix4x4f()); // looking along -z at the quad
    for (const float bias : {0.05f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(bias);
        LightCullingTesting::LightBlocks blocks;
        SharedLightData& sun = blocks.Make(kLightDirectional, {0, 0, 0}, {0, 0, -1});
        sun.m_Shadows.m_Bias = bias;
        CameraCullingOutput output;
        PrepareShadowCullData(*camera, Vector3f(0, 0, 0), true, &output.parameters, output.shadowCullData);
        output.shadowCullData.shadowDistance = 30.0f; // no quality level here to give it
        ActiveLight& record = output.activeLights.EmplaceBack();
        sun.Retain();
        record.light = &sun;
        record.type = kLightDirectional;
        DrawMap(record, output, kShadowMapFormatDepth, false,
                [&](ShadowMapJobHeader& header, RenderTexture& map)
                {
                    const std::vector<float> depths =
                        ReadFloats(GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLTextureForID(map.GetTextureID()),
                                   GL_DEPTH_COMPONENT);
                    ASSERT_FALSE(depths.empty()) << "the map's depth reads back";
                    for (size_t i = 0; i < depths.size(); ++i)
                        ASSERT_FALSE(std::isnan(depths[i])) << i;
                    if (std::isnan(bias))
                        return;
                    const Vector3f uv = header.worldToShadow[0].MultiplyPoint3(Vector3f(0, 0, -10));
                    const int32_t x = int32_t(uv.x * kMapSize), y = int32_t(uv.y * kMapSize);
                    ASSERT_TRUE(x > 0 && x < kMapSize && y > 0 && y < kMapSize) << x << " " << y;
                    EXPECT_NEAR(depths[size_t(y * kMapSize + x)], uv.z, 0.02f);
                    EXPECT_FLOAT_EQ(depths[0], 1.0f) << "the cascade's border stays cleared";
                });
    }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, ShadowMapGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
