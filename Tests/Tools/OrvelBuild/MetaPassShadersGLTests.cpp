#include "Tools/OrvelBuild/BuiltinLitShaders.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Tools/OrvelBuild/BuiltinProgramGL.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kGLES3Record = 4;
constexpr int32_t kGLES2Record = 5;
constexpr int kSize = 16;

using Pixel = std::array<uint8_t, 4>;

// The GL ES text of a lit shader's meta pass at one level.
std::string MetaProgram(const char* resourceName, int32_t recordType)
{
    std::string source;
    for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
        if (std::string(builtin.resourceName) == resourceName)
            source = builtin.source;
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    EXPECT_TRUE(CompileShader(source, stored, error)) << error.message;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string decodeError;
    EXPECT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                 stored.decompressedSize, blob, decodeError));
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    for (int32_t i = 0; FindShaderBlobEntry(blob, i, bytes, length); ++i)
    {
        Vesperine::ShaderErrors messages;
        auto sub = Vesperine::DecodeSubProgramRecord(bytes, length, resourceName, messages);
        if (sub != nullptr && sub->programType == recordType &&
            sub->code.find("orvel_MetaFragmentControl") != std::string::npos)
            return sub->code;
    }
    ADD_FAILURE() << "no meta pass program";
    return "";
}

// The global and per-renderer values the albedo and emission renders set.
struct MetaValues
{
    std::array<float, 2> vertexControl;   // x: first UV set, y: real-time set
    std::array<float, 2> fragmentControl; // x: albedo, y: emission
    std::array<float, 3> emission;
    float useLinearSpace;
};

// A 2 x 1 texture, its left texel half transparent, under a colour that
// makes both texels' brightest channel pass the 0.97 cap at a boost of 2.
constexpr uint8_t kTexels[8] = {200, 100, 50, 128, 20, 40, 250, 255};
constexpr std::array<float, 4> kColor = {1.0f, 0.5f, 0.8f, 0.3f};
constexpr float kOneOverBoost = 0.5f;
// The first set (0 to 1) lays the quad on the top-left quarter, the
// real-time set (0.25 to 0.75) on the bottom-right one; another set or
// scale-offset, or the object's own position, would land elsewhere.
constexpr float kLightmapST[4] = {0.5f, 0.5f, 0.0f, 0.5f};
constexpr float kDynamicLightmapST[4] = {1.0f, 1.0f, 0.25f, -0.25f};

class MetaPassDraw
{
public:
    explicit MetaPassDraw(int32_t level) : m_Level(level) {}
    ~MetaPassDraw()
    {
        glDeleteTextures(2, m_Textures);
        glDeleteFramebuffers(1, &m_Framebuffer);
    }

    bool Start()
    {
        if (!m_Context.Start(m_Level))
            return false;
        glGenTextures(2, m_Textures);
        glBindTexture(GL_TEXTURE_2D, m_Textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, m_Textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Textures[1], 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The target's pixels, bottom row first, after a clear to 0 and one
    // drawn quad, back faces towards the camera as a mirrored chart has them.
    std::vector<Pixel> Draw(const std::string& code, const MetaValues& v)
    {
        std::vector<Pixel> pixels(kSize * kSize);
        const GLuint program = Link(code);
        if (program == 0)
            return pixels;
        glUseProgram(program);
        // The albedo render's projection: [0, 1] x [0, 1] onto the target.
        const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "glstate_matrix_mvp"), 1, GL_FALSE, projection);
        glUniform4f(glGetUniformLocation(program, "_MainTex_ST"), 1, 1, 0, 0);
        glUniform4fv(glGetUniformLocation(program, "orvel_LightmapST"), 1, kLightmapST);
        glUniform4fv(glGetUniformLocation(program, "orvel_DynamicLightmapST"), 1, kDynamicLightmapST);
        glUniform4f(glGetUniformLocation(program, "orvel_MetaVertexControl"), v.vertexControl[0],
                    v.vertexControl[1], 0, 0);
        glUniform4f(glGetUniformLocation(program, "orvel_MetaFragmentControl"), v.fragmentControl[0],
                    v.fragmentControl[1], 0, 0);
        glUniform1f(glGetUniformLocation(program, "orvel_OneOverOutputBoost"), kOneOverBoost);
        glUniform1f(glGetUniformLocation(program, "orvel_MaxOutputValue"), 0.97f);
        glUniform1f(glGetUniformLocation(program, "orvel_UseLinearSpace"), v.useLinearSpace);
        glUniform4fv(glGetUniformLocation(program, "_Color"), 1, kColor.data());
        glUniform4f(glGetUniformLocation(program, "_EmissionColor"), v.emission[0], v.emission[1],
                    v.emission[2], 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_Textures[0]);
        glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
        // Clockwise in lightmap space; culling on would drop it.
        const float positions[] = {5, 5, 6, 5, 6, 6, 5, 6};
        const float uvs[] = {0, 0, 0, 1, 1, 1, 1, 0};
        const float* uv1s = uvs;
        const float uv2s[] = {0.25f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f};
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uv1s);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, uv2s);
        for (GLuint attribute = 0; attribute < 4; ++attribute)
            glEnableVertexAttribArray(attribute);
        const GLushort indices[] = {0, 1, 2, 2, 3, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.front().data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteProgram(program);
        return pixels;
    }

private:
    GLuint Link(const std::string& code)
    {
        return LinkBuiltinProgram(code, m_Level == 2 ? kES3Attributes : kES2Attributes);
    }

    static constexpr const char* kES3Attributes[4] = {"in_POSITION0", "in_TEXCOORD0", "in_TEXCOORD1",
                                                      "in_TEXCOORD2"};
    static constexpr const char* kES2Attributes[4] = {"_glesVertex", "_glesMultiTexCoord0",
                                                      "_glesMultiTexCoord1", "_glesMultiTexCoord2"};

    const int32_t m_Level;
    GLTestContext m_Context;
    GLuint m_Textures[2] = {};
    GLuint m_Framebuffer = 0;
};

float Byte(float value)
{
    return std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// The albedo a texel gives: texture x colour, boosted, capped, alpha 1.
Pixel ExpectedAlbedo(int texel)
{
    Pixel pixel{0, 0, 0, 255};
    for (size_t c = 0; c < 3; ++c)
        pixel[c] =
            uint8_t(Byte(std::min(kTexels[texel * 4 + int(c)] / 255.0f * kColor[c] / kOneOverBoost, 0.97f)));
    return pixel;
}

// The emission as the kit is to read it: linear, and RGBM 97 rounded as
// the programs round it (the multiplier up to whole 8-bit steps).
std::array<float, 3> LinearEmission(const MetaValues& v)
{
    std::array<float, 3> linear = v.emission;
    if (v.useLinearSpace < 0.5f)
        for (float& c : linear)
            c = GammaToLinearSpace(c);
    return linear;
}

Pixel ExpectedEmission(const MetaValues& v)
{
    const std::array<float, 3> linear = LinearEmission(v);
    const float top = std::max({linear[0], linear[1], linear[2]}) / 97.0f;
    const float steps = std::clamp(std::ceil(top * 255.0f), 1.0f, 255.0f);
    Pixel pixel{0, 0, 0, uint8_t(steps)};
    for (size_t c = 0; c < 3; ++c)
        pixel[c] = uint8_t(Byte(linear[c] / 97.0f * 255.0f / steps));
    return pixel;
}

struct MetaCase
{
    const char* what;
    MetaValues values;
};
const MetaCase kCases[] = {
    {"albedo through the first UV set", {{1, 0}, {1, 0}, {0, 0, 0}, 0}},
    {"albedo through the real-time set", {{0, 1}, {1, 0}, {0, 0, 0}, 0}},
    {"emission (2, 2, 2), linear frame", {{0, 1}, {0, 1}, {2, 2, 2}, 1}},
    {"emission (2, 2, 2), gamma frame", {{0, 1}, {0, 1}, {2, 2, 2}, 0}},
    {"emission (0.5, 0.25, 0), linear frame", {{0, 1}, {0, 1}, {0.5f, 0.25f, 0}, 1}},
    {"emission (0.5, 0.25, 0), gamma frame", {{1, 0}, {0, 1}, {0.5f, 0.25f, 0}, 0}},
    {"black emission", {{0, 1}, {0, 1}, {0, 0, 0}, 0}},
    {"both outputs asked: emission", {{0, 1}, {1, 1}, {2, 2, 2}, 1}},
};

// The albedo (texture x _Color, boosted, capped at 0.97, alpha 1) or the
// emission (_EmissionColor as RGBM 97, linear in either colour space) where
// the vertex control's UV set and its scale-offset put the quad, the rest of
// the target as cleared. The bytes match within one step (a channel's 8-bit
// rounding; measured: none off on Mesa at either level, engine or raw
// GL), the multiplier exactly; the kit's decode rgb x a x 97 gives the
// linear emission back within half a step of the multiplier.
void ExpectMetaPixels(const std::vector<Pixel>& pixels, const MetaValues& v)
{
    const bool firstSet = v.vertexControl[0] > 0.0f;
    const bool emission = v.fragmentControl[1] > 0.0f;
    size_t wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool left = x < kSize / 2, bottom = y < kSize / 2;
            const bool covered = firstSet ? left && !bottom : !left && bottom;
            const int texel = (x % (kSize / 2)) < kSize / 4 ? 0 : 1;
            const Pixel expected = !covered   ? Pixel{0, 0, 0, 0}
                                   : emission ? ExpectedEmission(v)
                                              : ExpectedAlbedo(texel);
            const Pixel& pixel = pixels[size_t(y * kSize + x)];
            for (size_t c = 0; c < 4; ++c)
                if (std::abs(int(pixel[c]) - int(expected[c])) > (c == 3 ? 0 : 1) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << int(pixel[c])
                                  << ", expected " << int(expected[c]);
        }
    EXPECT_EQ(wrong, 0u);
    if (!emission)
        return;
    const Pixel& sample = pixels[size_t((firstSet ? 12 : 4) * kSize + (firstSet ? 4 : 12))];
    const std::array<float, 3> linear = LinearEmission(v);
    const float step = 97.0f * sample[3] / 255.0f / 255.0f;
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(sample[c] / 255.0f * (sample[3] / 255.0f) * 97.0f, linear[c], 0.5f * step)
            << "channel " << c;
}

// Each lit shader's meta pass program at both GL ES levels, its uniforms
// set by hand.
TEST(MetaPassShadersGL, AlbedoAndEmissionLandAtTheChosenLightmapCoordinates)
{
    ExecuteInitializations();
    for (const char* shader : {"Normal-Diffuse.shader", "Normal-VertexLit.shader"})
        for (const int32_t level : {2, 1})
        {
            SCOPED_TRACE(std::string(shader) + (level == 2 ? ", GL ES 3" : ", GL ES 2"));
            MetaPassDraw draw(level);
            ASSERT_TRUE(draw.Start());
            const std::string code = MetaProgram(shader, level == 2 ? kGLES3Record : kGLES2Record);
            for (const auto& [what, v] : kCases)
            {
                SCOPED_TRACE(what);
                ExpectMetaPixels(draw.Draw(code, v), v);
            }
        }
}
} // namespace

namespace
{
using MetaPassShaders = ShaderAssetTesting::ShaderAssetTest;

// Each lit shader ends with one meta pass: light mode "META", culling off,
// outside every rendering path's mask (so no path draws it, and the paths a
// shader serves are what they were without it); "_EmissionColor" is black.
TEST_F(MetaPassShaders, TheLitShadersEndWithOneMetaPassNoRenderingPathCounts)
{
    const struct
    {
        const char* resourceName;
        int32_t passes;
        int32_t pathMask; // vertex-lit 1, forward 4, light pre-pass 8
    } cases[] = {{"Normal-Diffuse.shader", 7, 1 | 4 | 8}, {"Normal-VertexLit.shader", 3, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.resourceName);
        std::string source;
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == c.resourceName)
                source = builtin.source;
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        ASSERT_TRUE(CompileShader(source, stored, error)) << error.message;
        Shader* shader = LoadShader(WriteToBytes(stored));
        ASSERT_TRUE(shader->IsSupported());
        const Vesperine::SubShader& subShader = shader->GetRuntimeShader()->GetSubShader(0);
        ASSERT_EQ(subShader.GetPassCount(), c.passes);
        for (int32_t i = 0; i < c.passes; ++i)
            EXPECT_EQ(subShader.GetPass(i)->lightMode == kLightModeMeta, i == c.passes - 1) << "pass " << i;
        EXPECT_EQ(subShader.pathMask, c.pathMask);
        EXPECT_EQ(subShader.GetPass(c.passes - 1)->state.cull.value, 0.0f); // off

        ShaderPropertySheet* sheet = shader->CreateDefaultPropertySheet(kMemMaterial);
        ASSERT_NE(sheet, nullptr);
        const int32_t emission = sheet->FindPropertyIndex(
            ShaderPropertySheet::kVector, FastPropertyName{PropertyNameToID("_EmissionColor")});
        ASSERT_GE(emission, 0);
        EXPECT_EQ(sheet->GetVector(emission), Vector4f(0, 0, 0, 1));
        sheet->ReleaseWithLabel(kMemMaterial);
    }
}
} // namespace

namespace
{
// The meta pass as the albedo and emission renders draw it through the
// engine: a material on the built-in shader, the five global properties on
// the global sheet, the two lightmap scale-offsets as the device's built-in
// vectors, the [0, 1] orthographic projection with identity view and world,
// a mesh with three UV sets drawn into a 16 x 16 render texture.
class MetaPassDrawGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    MetaPassDrawGL() : CameraGLFixture(kSize, kSize) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
        RegisterTexturesSubsystem();
    }
    void SetUp() override
    {
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_Texture = CreateTexture2DObject();
        ASSERT_TRUE(m_Texture->InitTexture(2, 1, kTexFormatRGBA32, 0));
        std::copy(std::begin(kTexels), std::end(kTexels), m_Texture->GetTextureData()->GetData());
        m_Texture->SetFilterMode(0);
        m_Texture->Apply();
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}};
        const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        const float uv2s[8] = {0.25f, 0.25f, 0.25f, 0.75f, 0.75f, 0.75f, 0.75f, 0.25f};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(0, uvs, 2, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(1, uvs, 2, 4));
        ASSERT_TRUE(m_Mesh->SetUVs(2, uv2s, 2, 4));
        const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
        ASSERT_TRUE(m_Mesh->SetTriangles(indices, 6, 0));
        m_Mesh->CreateMesh();
    }
    void TearDown() override
    {
        if (m_Mesh != nullptr)
            DestroyObjectInstance(m_Mesh);
        if (m_Texture != nullptr)
            DestroyObjectInstance(m_Texture);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }

    Orvel::Material* MaterialOn(const char* resourceName, const MetaValues& v)
    {
        for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
            if (std::string(builtin.resourceName) == resourceName)
            {
                Orvel::Material* material = Orvel::Material::CreateMaterial(LoadShader(builtin.source), 0);
                material->SetColorProperty(Name("_Color"),
                                           ColorRGBAf(kColor[0], kColor[1], kColor[2], kColor[3]));
                material->SetColorProperty(Name("_EmissionColor"),
                                           ColorRGBAf(v.emission[0], v.emission[1], v.emission[2], 1));
                material->SetTextureProperty(Name("_MainTex"), m_Texture);
                return material;
            }
        return nullptr;
    }

    // The pixels, bottom row first, after one draw of the material's meta pass.
    std::vector<Pixel> Draw(Orvel::Material& material, const MetaValues& v)
    {
        ShaderPropertySheet& globals = GetGlobalPassContext().properties;
        globals.SetVector(Name("orvel_MetaVertexControl"),
                          Vector4f(v.vertexControl[0], v.vertexControl[1], 0, 0), false);
        globals.SetVector(Name("orvel_MetaFragmentControl"),
                          Vector4f(v.fragmentControl[0], v.fragmentControl[1], 0, 0), false);
        globals.SetFloat(Name("orvel_OneOverOutputBoost"), kOneOverBoost, false);
        globals.SetFloat(Name("orvel_MaxOutputValue"), 0.97f, false);
        globals.SetFloat(Name("orvel_UseLinearSpace"), v.useLinearSpace, false);
        SetBuiltinVectorByName("orvel_LightmapST",
                               Vector4f(kLightmapST[0], kLightmapST[1], kLightmapST[2], kLightmapST[3]));
        SetBuiltinVectorByName("orvel_DynamicLightmapST",
                               Vector4f(kDynamicLightmapST[0], kDynamicLightmapST[1], kDynamicLightmapST[2],
                                        kDynamicLightmapST[3]));
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        RenderTexture::SetActive(target);
        device.Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        Matrix4x4f projection, identity;
        projection.SetOrtho(0, 1, 0, 1, -1, 1);
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        const Vesperine::SubShader& subShader =
            material.GetShader()->GetRuntimeShader()->GetActiveSubShader();
        const int32_t meta = subShader.GetPassCount() - 1;
        EXPECT_EQ(subShader.GetPass(meta)->lightMode, kLightModeMeta);
        {
            ConsoleCapture console;
            const ChannelAssigns* channels = material.SetPassForSubShader(meta, GetGlobalPassContext(), 0);
            EXPECT_NE(channels, nullptr);
            if (channels != nullptr)
                DrawMeshSubMesh(*channels, *m_Mesh, 0);
            EXPECT_EQ(console.Text(), "");
        }
        device.EndFrame();
        std::vector<Pixel> pixels;
        for (int32_t y = 0; y < kSize; ++y)
            for (const Pixel& pixel : TargetRow(y))
                pixels.push_back(pixel);
        return pixels;
    }

    static FastPropertyName Name(const char* name) { return FastPropertyName{PropertyNameToID(name)}; }

    Texture2D* m_Texture = nullptr;
    Mesh* m_Mesh = nullptr;
};

// The same through the engine's GL ES device, as the albedo and emission
// renders draw it: the material's values, the global sheet's and the
// built-in vectors reach the programs, and the [0, 1] projection puts
// lightmap (0, 0) at the target's first texel row.
TEST_P(MetaPassDrawGL, TheEnginesDrawOfTheMetaPassGivesTheSameImages)
{
    for (const char* shader : {"Normal-Diffuse.shader", "Normal-VertexLit.shader"})
        for (const auto& [what, v] : kCases)
        {
            SCOPED_TRACE(std::string(shader) + ", " + what);
            Orvel::Material* material = MaterialOn(shader, v);
            ASSERT_NE(material, nullptr);
            ExpectMetaPixels(Draw(*material, v), v);
        }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, MetaPassDrawGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
