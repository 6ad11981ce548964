#include "Scripts/CharacterModel/Drawing/Shaders/ModelShaders.h"

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/MaterialIndex.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
#include "Tools/OrvelBuild/GlslCheck.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kGLES3Record = 4;
constexpr int32_t kGLES2Record = 5;
constexpr int32_t kMetalVertexRecord = 23;
constexpr int32_t kMetalFragmentRecord = 24;

using SubPrograms = std::vector<std::unique_ptr<Vesperine::ParserSubProgram>>;

std::string ShaderName(const std::string& source)
{
    std::smatch name;
    EXPECT_TRUE(std::regex_search(source, name, std::regex("Shader \"([^\"]*)\"")));
    return name[1];
}

const calvex::AssemblyShaderSource* ShaderNamed(const std::string& name)
{
    for (const calvex::AssemblyShaderSource& shader : Puppet::ModelShaderSources())
        if (ShaderName(shader.source) == name)
            return &shader;
    ADD_FAILURE() << "the library carries no shader " << name;
    return nullptr;
}

// The sub-programs of a shader as the builder compiles them (its GL ES programs compiled and linked by
// glsl when given), decoded.
SubPrograms CompiledSubPrograms(const calvex::AssemblyShaderSource& shader, GlslCheck* glsl = nullptr)
{
    SubPrograms subs;
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    EXPECT_TRUE(CompileShader(shader.source, stored, error, glsl))
        << shader.fileName << ":" << error.line << ": " << error.message;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string decodeError;
    EXPECT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                 stored.decompressedSize, blob, decodeError));
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    for (int32_t i = 0; FindShaderBlobEntry(blob, i, bytes, length); ++i)
    {
        Vesperine::ShaderErrors messages;
        subs.push_back(Vesperine::DecodeSubProgramRecord(bytes, length, shader.fileName, messages));
        EXPECT_NE(subs.back(), nullptr);
    }
    return subs;
}

// The library carries one shader per material index, the mask shader and the hit-area line shader, by the
// names the materials look up; each compiles as the builder compiles it, its GL ES programs linking on Mesa.
TEST(ModelShaders, TheLibraryCarriesEveryMaterialsShaderAndEachCompilesAndLinks)
{
    ExecuteInitializations(); // the property-name registry
    std::set<std::string> expected(std::begin(Puppet::kModelShaderNames),
                                   std::end(Puppet::kModelShaderNames));
    expected.insert(Puppet::kMaskShaderName);
    expected.insert(Puppet::kLineShaderName);
    ASSERT_EQ(expected.size(), size_t(Puppet::kMaterialCount + 2));
    GlslCheck glsl;
    ASSERT_TRUE(glsl.Available());
    std::set<std::string> carried;
    for (const calvex::AssemblyShaderSource& shader : Puppet::ModelShaderSources())
    {
        SCOPED_TRACE(shader.fileName);
        EXPECT_TRUE(carried.insert(ShaderName(shader.source)).second) << "carried twice";
        size_t gles3 = 0, gles2 = 0;
        for (const auto& sub : CompiledSubPrograms(shader, &glsl))
        {
            gles3 += sub != nullptr && sub->programType == kGLES3Record;
            gles2 += sub != nullptr && sub->programType == kGLES2Record;
        }
        EXPECT_EQ(gles3, 2u);
        EXPECT_EQ(gles2, 2u);
    }
    EXPECT_EQ(carried, expected);
}

constexpr int kSize = 16;
using Pixel = std::array<uint8_t, 4>;
using Vec4 = std::array<float, 4>;

// What one program is given: the texture's one texel, the vertex colour, and for clipped and mask programs
// the channel, and for the mask program its cell (left, bottom, right, top in clip space).
struct ShaderCase
{
    const char* shader;
    Vec4 texel;
    Vec4 colour;
    Vec4 channel;
    Vec4 cell;
};

// A model shader's GL ES program of the level drawn, without blending, over a 16 x 16 target on Mesa by a
// quad over the whole target whose positions are model and clip space alike (identity matrices); clipped
// programs read a 2 x 1 mask whose left texel covers the green channel (0) and whose right one is white,
// through a clip matrix mapping clip space onto the texture.
class ModelShaderDraw
{
public:
    explicit ModelShaderDraw(int32_t level) : m_Level(level) {}
    ~ModelShaderDraw()
    {
        glDeleteTextures(2, m_Textures);
        glDeleteTextures(1, &m_Target);
        glDeleteFramebuffers(1, &m_Framebuffer);
    }

    bool Start() { return m_Context.Start(m_Level) && MakeTarget(); }

    // The target's pixels, bottom row first, cleared to (0, 0, 255, 255) where nothing is drawn.
    std::vector<Pixel> Draw(const ShaderCase& c)
    {
        std::vector<Pixel> pixels(kSize * kSize);
        const GLuint program = Link(*ShaderNamed(c.shader));
        if (program == 0)
            return pixels;
        glUseProgram(program);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float toTexture[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "glstate_matrix_mvp"), 1, GL_FALSE, identity);
        glUniformMatrix4fv(glGetUniformLocation(program, Puppet::kMaskMatrixProperty), 1, GL_FALSE, identity);
        glUniformMatrix4fv(glGetUniformLocation(program, Puppet::kClipMatrixProperty), 1, GL_FALSE,
                           toTexture);
        glUniform4f(glGetUniformLocation(program, "_MainTex_ST"), 1, 1, 0, 0);
        glUniform4fv(glGetUniformLocation(program, Puppet::kChannelColorProperty), 1, c.channel.data());
        glUniform4fv(glGetUniformLocation(program, Puppet::kMaskCellProperty), 1, c.cell.data());
        uint8_t texel[4];
        for (int i = 0; i < 4; ++i)
            texel[i] = uint8_t(std::lround(c.texel[size_t(i)] * 255.0f));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_Textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glUniform1i(glGetUniformLocation(program, Puppet::kMainTextureProperty), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_Textures[1]);
        glUniform1i(glGetUniformLocation(program, Puppet::kClipTextureProperty), 1);

        const float positions[] = {-1, -1, -1, 1, 1, 1, 1, -1};
        const float uvs[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        float colours[16];
        for (int v = 0; v < 4; ++v)
            std::copy(c.colour.begin(), c.colour.end(), colours + 4 * v);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colours);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        for (GLuint attribute = 0; attribute < 3; ++attribute)
            glEnableVertexAttribArray(attribute);
        const GLushort indices[] = {0, 1, 2, 2, 3, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.front().data());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteProgram(program);
        return pixels;
    }

private:
    bool MakeTarget()
    {
        glGenTextures(2, m_Textures);
        const uint8_t mask[8] = {255, 0, 255, 255, 255, 255, 255, 255};
        for (int i = 0; i < 2; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, m_Textures[i]);
            if (i == 1)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, mask);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glGenTextures(1, &m_Target);
        glBindTexture(GL_TEXTURE_2D, m_Target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Target, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        EXPECT_TRUE(complete);
        return complete;
    }

    // The level's program of the shader, both stages from its one text as the device splits them.
    GLuint Link(const calvex::AssemblyShaderSource& shader)
    {
        std::string code;
        for (const auto& sub : CompiledSubPrograms(shader))
            if (sub != nullptr && sub->programType == (m_Level == 2 ? kGLES3Record : kGLES2Record))
                code = sub->code;
        const size_t firstLine = code.find('\n') + 1;
        const GLuint program = glCreateProgram();
        for (const auto& [stage, define] : {std::pair{GLenum(GL_VERTEX_SHADER), "#define VERTEX\n"},
                                            std::pair{GLenum(GL_FRAGMENT_SHADER), "#define FRAGMENT\n"}})
        {
            const std::string text = code.substr(0, firstLine) + define + code.substr(firstLine);
            const char* texts[] = {text.c_str()};
            const GLuint object = glCreateShader(stage);
            glShaderSource(object, 1, texts, nullptr);
            glCompileShader(object);
            GLint compiled = 0;
            glGetShaderiv(object, GL_COMPILE_STATUS, &compiled);
            EXPECT_NE(compiled, 0) << shader.fileName << " " << define;
            glAttachShader(program, object);
            glDeleteShader(object);
        }
        const char* const* names = m_Level == 2 ? kES3Attributes : kES2Attributes;
        for (GLuint i = 0; i < 3; ++i)
            glBindAttribLocation(program, i, names[i]);
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_NE(linked, 0) << shader.fileName;
        return linked != 0 ? program : 0;
    }

    static constexpr const char* kES3Attributes[3] = {"in_POSITION0", "in_COLOR0", "in_TEXCOORD0"};
    static constexpr const char* kES2Attributes[3] = {"_glesVertex", "_glesColor", "_glesMultiTexCoord0"};

    const int32_t m_Level;
    GLTestContext m_Context;
    GLuint m_Textures[2] = {};
    GLuint m_Target = 0;
    GLuint m_Framebuffer = 0;
};

void ExpectPixel(const Pixel& pixel, const Vec4& expected, const char* where)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(pixel[i], expected[i] * 255.0f, 2.0f) << where << ", channel " << i;
}

// What each kind of program hands to blending, at both GL ES levels, left and right of the target's middle:
// texture × vertex colour (blend mode 2 with its colour already times alpha, for the multiplying blend);
// clipped programs scale alpha by 1 − the mask's value in their channel (covered on the left, not on the
// right); the mask program writes its channel × texture alpha × vertex alpha inside its cell (the left
// half) and nothing outside it.
TEST(ModelShaders, EachKindHandsBlendingTheColourItsBlendAndClipNeedAtGLES3AndGLES2)
{
    ExecuteInitializations();
    const Vec4 texel{0.8f, 0.6f, 0.4f, 0.5f};
    const Vec4 colour{1.0f, 0.5f, 1.0f, 0.8f};
    const Vec4 green{0, 1, 0, 0};
    const Vec4 modulated{0.8f, 0.3f, 0.4f, 0.4f};
    const Vec4 unset{0, 0, 1, 1};
    struct Expected
    {
        ShaderCase given;
        Vec4 left;
        Vec4 right;
    };
    using namespace Puppet;
    const Expected cases[] = {
        {{kModelShaderNames[0], texel, colour, {}, {}}, modulated, modulated},
        {{kModelShaderNames[5], texel, colour, {}, {}}, modulated, modulated},
        {{kModelShaderNames[8], texel, colour, {}, {}},
         {0.32f, 0.12f, 0.16f, 0.4f},
         {0.32f, 0.12f, 0.16f, 0.4f}},
        {{kModelShaderNames[17], texel, colour, {}, {}}, modulated, modulated},
        {{kModelShaderNames[2], texel, colour, green, {}}, modulated, {0.8f, 0.3f, 0.4f, 0.0f}},
        {{kModelShaderNames[11], texel, colour, green, {}},
         {0.32f, 0.12f, 0.16f, 0.4f},
         {0.0f, 0.0f, 0.0f, 0.0f}},
        {{kMaskShaderName, texel, colour, {0, 0, 1, 0}, {-1, -1, 0, 1}}, {0, 0, 0.4f, 0}, unset},
    };
    for (const int32_t level : {2, 1})
    {
        SCOPED_TRACE(level == 2 ? "GL ES 3" : "GL ES 2");
        ModelShaderDraw draw(level);
        ASSERT_TRUE(draw.Start());
        for (const Expected& c : cases)
        {
            SCOPED_TRACE(c.given.shader);
            const std::vector<Pixel> pixels = draw.Draw(c.given);
            ExpectPixel(pixels[8 * kSize + 3], c.left, "left");
            ExpectPixel(pixels[8 * kSize + 12], c.right, "right");
        }
    }
}

// The byte offset of each member of a Metal program's constant struct, from its declaration.
std::vector<std::pair<std::string, int>> StructOffsets(const std::string& code, const std::string& name)
{
    std::vector<std::pair<std::string, int>> offsets;
    const size_t start = code.find("struct " + name + " {");
    if (start == std::string::npos)
        return offsets;
    const std::string body = code.substr(start, code.find('}', start) - start);
    const std::regex member("(float4x4|float4) (\\w+);");
    int offset = 0;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), member); it != std::sregex_iterator(); ++it)
    {
        offsets.emplace_back((*it)[2], offset);
        offset += (*it)[1] == "float4x4" ? 64 : 16;
    }
    return offsets;
}

// On the Metal device both programs of every shader build; the vertex stage binds each constant where its
// struct declares it, and clipped fragment stages take the clip texture at texture 1.
TEST(ModelShaders, EveryMetalProgramBuildsAndBindsItsConstantsWhereItReadsThem)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    for (const calvex::AssemblyShaderSource& shader : Puppet::ModelShaderSources())
    {
        SCOPED_TRACE(shader.fileName);
        const bool clipped = ShaderName(shader.source).ends_with("Clipped");
        const bool lines = ShaderName(shader.source) == Puppet::kLineShaderName;
        size_t vertices = 0, fragments = 0;
        for (const auto& sub : CompiledSubPrograms(shader))
        {
            if (sub == nullptr ||
                (sub->programType != kMetalVertexRecord && sub->programType != kMetalFragmentRecord))
                continue;
            GpuProgramMetal program;
            EXPECT_TRUE(program.CreateFromVesperineSource(*device, sub->programType, sub->code.data(),
                                                          sub->code.size()));
            if (sub->programType == kMetalFragmentRecord)
            {
                ++fragments;
                // The line shader draws vertex colours alone.
                ASSERT_EQ(sub->textures.size(), lines ? 0u : clipped ? 2u : 1u);
                if (lines)
                    continue;
                EXPECT_EQ(sub->textures[0].name, Puppet::kMainTextureProperty);
                if (clipped)
                {
                    EXPECT_EQ(sub->textures[1].name, Puppet::kClipTextureProperty);
                }
                continue;
            }
            ++vertices;
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
            std::vector<std::pair<std::string, int>> bound;
            for (const auto& matrix : buffer.matrices)
                bound.emplace_back(matrix.name, matrix.index);
            for (const auto& value : buffer.values)
                bound.emplace_back(value.name, value.index);
            auto declared = StructOffsets(sub->code, "VertexConstants");
            // The model shaders' last constant is a vector; the line shader's only one the 64-byte matrix.
            const int size = declared.empty() ? 0 : declared.back().second + (lines ? 64 : 16);
            std::sort(bound.begin(), bound.end());
            std::sort(declared.begin(), declared.end());
            EXPECT_EQ(bound, declared);
            EXPECT_EQ(buffer.size, size);
        }
        EXPECT_EQ(vertices, 1u);
        EXPECT_EQ(fragments, 1u);
    }
}
} // namespace
