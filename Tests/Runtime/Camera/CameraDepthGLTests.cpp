#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kSize = 32;
constexpr int32_t kRow = kSize / 2;
constexpr double kNear = 1.0;
constexpr double kFar = 50.0;
constexpr double kFovDegrees = 60.0;
constexpr double kDepthStep = 1.0 / 16777215.0;    // of the 24-bit depth buffer
constexpr double kEncodingStep = 1.0 / 16777216.0; // of the depth's read-back over three 8-bit channels
constexpr double kLinearDepthStep = 1.0 / (255.0 * 255.0); // linear depth over two 8-bit channels
constexpr double kByteStep = 1.0 / 255.0;

// One GL ES text program pair for both device levels.
std::string Programs(const char* es3, const char* es2, const char* bindings)
{
    const auto program = [&](const char* type, const char* binds)
    {
        return std::string("Program \"") + type + "\" { SubProgram \"gles3 \" { " + binds + "\"" + es3 +
               "\" } SubProgram \"gles \" { " + binds + "\"" + es2 + "\" } }\n";
    };
    return program("vp", bindings) + program("fp", "");
}

constexpr const char* kSolidES3 = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.5, 0.0, 1.0); }
#endif
)";
constexpr const char* kSolidES2 = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
void main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }
#endif
)";

// An opaque shader with a shadow caster, so its quads go into the depth
// texture; tagged "RenderType" "Opaque", the depth-normals replacement takes them too.
std::string QuadShaderSource(bool renderTypeTag)
{
    const std::string programs = Programs(kSolidES3, kSolidES2, "Bind \"vertex\" vertex ");
    return std::string("Shader \"Tests/DepthQuad\" {\nSubShader {\n") +
           (renderTypeTag ? "    Tags { \"RenderType\" = \"Opaque\" }\n" : "") +
           "    Pass {\n        Cull Off\n" + programs +
           "    }\n    Pass {\n        Tags { \"LightMode\" = \"ShadowCaster\" }\n        Cull Off\n" +
           programs + "    }\n}\n}\n";
}

// A full-screen read-back over the programs' common head. Pass 0:
// "_CameraDepthTexture" as a 24-bit integer over red (high byte),
// green and blue. Pass 1: "_CameraDepthNormalsTexture" as it stands.
// Pass 2: "_DepthNormalsCopy" as it stands.
constexpr const char* kReadES3Head = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 uv;
out vec4 fragColor;
)";
constexpr const char* kReadES2Head = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
varying vec2 uv;
#define fragColor gl_FragColor
#define texture texture2D
)";
constexpr const char* kEncodeDepth = R"(uniform highp sampler2D _CameraDepthTexture;
void main()
{
    // The depth times 2^24 in base 256, by scalings of two and whole parts only,
    // so exact wherever the depth is 0.5 or more (truncated below); 1 reads as the largest code.
    float a = min(texture(_CameraDepthTexture, uv).r, 16777215.0 / 16777216.0) * 256.0;
    float high = floor(a);
    float b = (a - high) * 256.0;
    float middle = floor(b);
    fragColor = vec4(high, middle, floor((b - middle) * 256.0), 255.0) / 255.0;
}
#endif
)";
constexpr const char* kCopyDepthNormals = R"(uniform highp sampler2D _CameraDepthNormalsTexture;
void main() { fragColor = texture(_CameraDepthNormalsTexture, uv); }
#endif
)";
constexpr const char* kCopyDepthNormalsCopy = R"(uniform highp sampler2D _DepthNormalsCopy;
void main() { fragColor = texture(_DepthNormalsCopy, uv); }
#endif
)";

std::string ReadShaderSource()
{
    std::string source = "Shader \"Hidden/Tests/CameraDepthRead\" {\nSubShader {\n";
    for (const char* body : {kEncodeDepth, kCopyDepthNormals, kCopyDepthNormalsCopy})
    {
        const std::string es3 = std::string(kReadES3Head) + body;
        const std::string es2 = std::string(kReadES2Head) + body;
        source += "    Pass {\n        ZTest Always ZWrite Off Cull Off\n" +
                  Programs(es3.c_str(), es2.c_str(), "Bind \"vertex\" vertex Bind \"texcoord\" texcoord0 ") +
                  "    }\n";
    }
    return source + "}\n}\n";
}

// A quad of the scene: a unit square scaled by size, turned about the
// vertical axis by yaw radians, at centre; the pixel of row kRow read at
// column. Its shader has the "RenderType" tag or not.
struct Quad
{
    const char* name;
    Vector3f centre;
    float size;
    float yaw;
    int32_t column;
    bool renderTypeTag;
};

// Left to right: near and facing the camera, turned by 30 degrees, far and
// facing, then one facing whose shader has no "RenderType".
const Quad kQuads[] = {{"near", {-0.6f, 0.0f, 2.0f}, 0.5f, 0.0f, 7, true},
                       {"turned", {0.0f, 0.0f, 5.0f}, 1.0f, float(std::numbers::pi / 6.0), 16, true},
                       {"far", {6.0f, 0.0f, 20.0f}, 3.0f, 0.0f, 24, true},
                       {"untagged", {4.871f, 0.0f, 10.0f}, 1.0f, 0.0f, 29, false}};

struct Normal
{
    double x, y, z;
};

// The quad's world normal, facing the camera (which looks along +z) before the turn.
Normal QuadNormal(const Quad& quad)
{
    return {-std::sin(double(quad.yaw)), 0.0, -std::cos(double(quad.yaw))};
}

// The view depth (distance along the camera's axis) where the ray through
// the centre of the quad's pixel meets the quad's plane. The camera sits at
// the origin, square, so the depth of a plane turned about the vertical
// axis does not depend on the row.
double ViewDepthAtPixel(const Quad& quad)
{
    const double tanHalf = std::tan(kFovDegrees * std::numbers::pi / 360.0);
    const double x = ((quad.column + 0.5) / kSize * 2.0 - 1.0) * tanHalf;
    const Normal n = QuadNormal(quad);
    const double planeDistance = n.x * quad.centre.x + n.y * quad.centre.y + n.z * quad.centre.z;
    return planeDistance / (n.x * x + n.z);
}

// What a GL projection with these planes leaves in the depth buffer at view depth z.
double ProjectedDepth(double z)
{
    return 0.5 * ((kFar + kNear) / (kFar - kNear) - 2.0 * kFar * kNear / ((kFar - kNear) * z)) + 0.5;
}

// A camera at the origin (near 1, far 50, 60 degrees) over the quads of kQuads; after the camera's render a
// command buffer at its last event draws the read-back shader's pass over the whole target.
class CameraDepthGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    CameraDepthGL() : CameraGLFixture(kSize, kSize) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
    }
    void SetUp() override
    {
        m_PreviousMapper = GetManagerTable().GetManager(kScriptMapperSlot);
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        {
            const std::string resource = builtin.resourceName;
            if (resource == "Camera-DepthNormalTexture.shader")
                m_Mapper->AddShader(PPtr<Shader>(LoadShader(builtin.source)->GetInstanceID()),
                                    "Hidden/Camera-DepthNormalTexture");
            else if (resource == "Internal-BlitCopy.shader")
                m_Mapper->AddShader(PPtr<Shader>(LoadShader(builtin.source)->GetInstanceID()),
                                    "Hidden/BlitCopy");
        }
        m_ReadMaterial = Orvel::Material::CreateMaterial(LoadShader(ReadShaderSource()), 0);
        Orvel::Material* const quadMaterials[2] = {
            Orvel::Material::CreateMaterial(LoadShader(QuadShaderSource(false)), 0),
            Orvel::Material::CreateMaterial(LoadShader(QuadShaderSource(true)), 0)};
        MakeQuadMesh();
        for (const Quad& quad : kQuads)
            AddQuad(quad, *quadMaterials[quad.renderTypeTag ? 1 : 0]);
        camera->SetNear(float(kNear));
        camera->SetFar(float(kFar));
        camera->SetFov(float(kFovDegrees));
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        GetManagerTable().SetManager(kScriptMapperSlot, m_PreviousMapper);
        if (m_Mapper != nullptr)
            DestroyObjectInstance(m_Mapper);
        if (m_Mesh != nullptr)
            DestroyObjectInstance(m_Mesh);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }

    // A unit square in the xy plane, its normal towards -z.
    void MakeQuadMesh()
    {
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
    void AddQuad(const Quad& quad, Orvel::Material& material)
    {
        Orvel::GameObject* gameObject =
            CreateGameObject(quad.name, {"Transform", "MeshFilter", "MeshRenderer"});
        Transform& transform = *gameObject->GetTransform();
        transform.SetPositionAndRotation(quad.centre, AxisAngleToQuaternion(Vector3f(0, 1, 0), quad.yaw));
        transform.SetLocalScale(Vector3f(quad.size, quad.size, quad.size));
        static_cast<MeshFilter*>(gameObject->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(m_Mesh);
        auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentOfClass(MeshRenderer::kClassID));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvel::Material>(material.GetInstanceID()), 0);
    }
    // Renders the camera with the depth-texture mode given, the read-back
    // shader's pass drawn last; answers row kRow of the target.
    std::vector<std::array<uint8_t, 4>> RenderAndRead(uint32_t depthTextureMode, int16_t readPass)
    {
        camera->SetDepthTextureMode(depthTextureMode);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("read depth");
        CommandBufferRecorder(buffer->GetStream())
            .Blit(RenderTargetIdentifier{}, RenderTargetIdentifier{0, 2, -1}, m_ReadMaterial->GetInstanceID(),
                  readPass);
        camera->GetCommandBuffers().Add(kCameraEventAfterEverything, buffer);
        {
            ConsoleCapture console;
            camera->StandaloneRender(0, nullptr, "");
            EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
        }
        camera->GetCommandBuffers().Clear();
        return TargetRow(kRow);
    }
    bool DeviceSamplesDepthTextures() const { return m_Caps.hasDepthTextures; }

    GameManager* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Mesh* m_Mesh = nullptr;
    Orvel::Material* m_ReadMaterial = nullptr;
};

// Each quad's depth read back from "_CameraDepthTexture" is the projection's
// depth of the quad's plane at that pixel, within three steps of the 24-bit
// depth buffer: one for the buffer's own rounding, two for the float
// arithmetic ahead of it (the projection's terms, the matrix product, the
// divide), whose last place at depths from 0.5 to 1 is one step of the
// buffer (a 16-bit buffer's step is 256 of them). The read-back's encoding
// is exact at those depths. Where no quad is, the cleared far plane.
TEST_P(CameraDepthGL, TheDepthTextureHoldsTheProjectionsDepthOfEveryQuad)
{
    if (!DeviceSamplesDepthTextures())
        GTEST_SKIP() << "no depth textures at this level";
    const std::vector<std::array<uint8_t, 4>> row = RenderAndRead(1, 0);
    const auto codeAt = [&](int32_t column)
    {
        const std::array<uint8_t, 4>& p = row[size_t(column)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    };
    for (const Quad& quad : kQuads)
    {
        SCOPED_TRACE(quad.name);
        const double z = ViewDepthAtPixel(quad);
        EXPECT_NEAR(codeAt(quad.column) * kEncodingStep, ProjectedDepth(z), 3.0 * kDepthStep)
            << "view depth " << z;
    }
    EXPECT_EQ(codeAt(0), 0xFFFFFFu) << "the cleared far plane at the left edge";
    EXPECT_EQ(codeAt(kSize - 1), 0xFFFFFFu) << "and at the right edge";
}

// The depth-normals texture, drawn by "RenderType" through the replacement
// pass with "Hidden/Camera-DepthNormalTexture", holds each tagged quad's
// view normal (as that shader encodes it, within one 8-bit step) and its
// linear depth over the far plane (within one step of the 16 bits it has).
// The untagged quad is not drawn there: its pixel keeps the clear.
TEST_P(CameraDepthGL, TheDepthNormalsTextureHoldsEveryQuadsViewNormalAndLinearDepth)
{
    const std::vector<std::array<uint8_t, 4>> row = RenderAndRead(2, 1);
    for (const Quad& quad : kQuads)
    {
        SCOPED_TRACE(quad.name);
        const std::array<uint8_t, 4>& p = row[size_t(quad.column)];
        if (!quad.renderTypeTag)
        {
            EXPECT_EQ(p, row[0]) << "the clear, as where no quad is";
            continue;
        }
        // The camera looks along +z, its view space along -z: the view normal is the world one with z
        // negated.
        const Normal world = QuadNormal(quad);
        const double nx = world.x, ny = world.y, nz = -world.z;
        EXPECT_NEAR(p[0] * kByteStep, nx / (nz + 1.0) / 1.7777 * 0.5 + 0.5, kByteStep);
        EXPECT_NEAR(p[1] * kByteStep, ny / (nz + 1.0) / 1.7777 * 0.5 + 0.5, kByteStep);
        const double linear = p[2] * kByteStep + p[3] * kLinearDepthStep;
        EXPECT_NEAR(linear, ViewDepthAtPixel(quad) / kFar, kLinearDepthStep);
    }
    EXPECT_EQ(row[0], (std::array<uint8_t, 4>{128, 128, 255, 255})) << "cleared to normal (0, 0, 1), depth 1";
}

// A command buffer right after the depth-normals texture names it by its
// built-in type (4) and copies it into a temporary: the copy read back at
// the end of the frame is the texture itself, pixel for pixel.
TEST_P(CameraDepthGL, ACommandBufferCopiesTheDepthNormalsTextureNamedByItsBuiltinType)
{
    const std::vector<std::array<uint8_t, 4>> direct = RenderAndRead(2, 1);
    ASSERT_NE(direct[size_t(kQuads[0].column)], direct[0]) << "a quad is drawn there";
    const int32_t copyName = PropertyNameToID("_DepthNormalsCopy");
    RenderingCommandBuffer* copy = RenderingCommandBuffer::Create("copy depth normals");
    constexpr int32_t kARGB32 = 0;
    constexpr int32_t kPointFilter = 0;
    CommandBufferRecorder recorder(copy->GetStream());
    recorder.GetTempTexture(copyName, kSize, kSize, kARGB32, 0, kPointFilter);
    recorder.Blit(RenderTargetIdentifier{0, 4, -1}, RenderTargetIdentifier{0, 0, copyName});
    camera->GetCommandBuffers().Add(kCameraEventAfterDepthNormalsTexture, copy);
    EXPECT_EQ(RenderAndRead(2, 2), direct);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, CameraDepthGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
