#include "Scripts/WidgetKit/Shaders/KitShaders.h"

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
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

const calvex::AssemblyShaderSource* KitShaderNamed(const std::string& name)
{
    for (const calvex::AssemblyShaderSource& shader : WidgetKit::KitShaderSources())
        if (ShaderName(shader.source) == name)
            return &shader;
    ADD_FAILURE() << "the kit carries no shader " << name;
    return nullptr;
}

// The sub-programs of a kit shader as the builder compiles them (its GL ES programs compiled and linked
// by glsl when given), decoded.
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

std::string ClipVariantName(const char* base, int levels)
{
    return std::string(WidgetKit::kHiddenShaderPrefix) + base + WidgetKit::kClipCountSeparator +
           std::to_string(levels);
}

std::string MaskVariantName(const char* base)
{
    return std::string(WidgetKit::kHiddenShaderPrefix) + base + WidgetKit::kTextureMaskSuffix;
}

// The kit carries, for its default and its premultiplied shader, the base, the variants for 1 to 4 nested
// clips and the mask variant, and those variants of the engine's font shader (whose base the builder
// has), by the names the draw call looks up; each compiles as the builder compiles it, its GL ES programs
// linking on Mesa.
TEST(KitShaders, TheLibraryCarriesEveryVariantByItsNameAndEachCompilesAndLinks)
{
    ExecuteInitializations(); // the property-name registry
    std::set<std::string> expected;
    for (const char* base : {WidgetKit::kDefaultShaderName, WidgetKit::kPremultipliedShaderName})
    {
        expected.insert(base);
        for (int levels = 1; levels <= WidgetKit::kMaxClipLevels; ++levels)
            expected.insert(ClipVariantName(base, levels));
        expected.insert(MaskVariantName(base));
    }
    for (int levels = 1; levels <= WidgetKit::kMaxClipLevels; ++levels)
        expected.insert(ClipVariantName(WidgetKit::kFontShaderName, levels));
    expected.insert(MaskVariantName(WidgetKit::kFontShaderName));
    EXPECT_NE(std::string(WidgetKit::kPremultipliedShaderName).find(WidgetKit::kPremultipliedMarker),
              std::string::npos);
    EXPECT_EQ(std::string(WidgetKit::kDefaultShaderName).find(WidgetKit::kPremultipliedMarker),
              std::string::npos);
    EXPECT_EQ(std::string(WidgetKit::kHiddenShaderPrefix).size(), 7u);

    GlslCheck glsl;
    ASSERT_TRUE(glsl.Available());
    std::set<std::string> carried;
    for (const calvex::AssemblyShaderSource& shader : WidgetKit::KitShaderSources())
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

// One clip level as the draw call writes it: a panel's centre and half size in the draw call's own
// panel's space, its softness and its turn.
struct ClipLevel
{
    float cx, cy, halfWidth, halfHeight;
    float softX, softY;
    float angle; // radians
};

std::array<float, 4> RangeOf(const ClipLevel& level)
{
    return {-level.cx / level.halfWidth, -level.cy / level.halfHeight, 1.0f / level.halfWidth,
            1.0f / level.halfHeight};
}

std::array<float, 4> ArgsOf(const ClipLevel& level)
{
    const float sharpX = level.softX > 0.0f ? level.halfWidth / level.softX : 1000.0f;
    const float sharpY = level.softY > 0.0f ? level.halfHeight / level.softY : 1000.0f;
    return {sharpX, sharpY, std::sin(level.angle), std::cos(level.angle)};
}

struct ClipCase
{
    std::string shader;
    bool premultiplied;
    bool mask;
    std::vector<ClipLevel> levels;
    // Drawn over a font's texture: coverage in alpha, colour channels 0.
    bool fontTexture = false;
};

// The clip alpha the levels give at a position p of the draw call's own panel, each level's rectangle
// taken as the panel sees it: turned, then offset and scaled into its square.
float ExpectedClip(const ClipCase& c, float px, float py)
{
    float alpha = 1.0f;
    for (size_t k = 0; k < c.levels.size(); ++k)
    {
        const ClipLevel& level = c.levels[k];
        const float angle = k == 0 ? 0.0f : level.angle;
        const float x = px * std::cos(angle) - py * std::sin(angle);
        const float y = px * std::sin(angle) + py * std::cos(angle);
        const float ux = (x - level.cx) / level.halfWidth, uy = (y - level.cy) / level.halfHeight;
        const std::array<float, 4> args = ArgsOf(level);
        alpha *= std::clamp(std::min((1.0f - std::abs(ux)) * args[0], (1.0f - std::abs(uy)) * args[1]), 0.0f,
                            1.0f);
    }
    return alpha;
}

constexpr int kSize = 32;
constexpr std::array<float, 4> kVertexColour = {1.0f, 0.5f, 0.25f, 0.8f};

// A kit shader's GL ES program of the level drawn over a 32 x 32 target on Mesa: a quad over the whole
// target whose positions are the clip space's, a white texture (a font's, black and opaque, when the case
// asks), the vertex colour above, the clip levels' properties set by their kit names, and the mask (left
// half transparent) for the mask variant.
class KitShaderDraw
{
public:
    explicit KitShaderDraw(int32_t level) : m_Level(level) {}
    ~KitShaderDraw()
    {
        glDeleteTextures(3, m_Textures);
        glDeleteTextures(1, &m_Target);
        glDeleteFramebuffers(1, &m_Framebuffer);
    }

    bool Start() { return m_Context.Start(m_Level) && MakeTarget(); }

    // The target's pixels, bottom row first.
    std::vector<std::array<uint8_t, 4>> Draw(const ClipCase& c)
    {
        std::vector<std::array<uint8_t, 4>> pixels(kSize * kSize);
        const GLuint program = Link(*KitShaderNamed(c.shader));
        if (program == 0)
            return pixels;
        glUseProgram(program);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(program, "glstate_matrix_mvp"), 1, GL_FALSE, identity);
        glUniform4f(glGetUniformLocation(program, "_MainTex_ST"), 1, 1, 0, 0);
        for (size_t k = 0; k < c.levels.size(); ++k)
        {
            const std::array<float, 4> range = RangeOf(c.levels[k]), args = ArgsOf(c.levels[k]);
            glUniform4fv(glGetUniformLocation(program, WidgetKit::kClipRangeNames[k]), 1, range.data());
            glUniform4fv(glGetUniformLocation(program, WidgetKit::kClipArgsNames[k]), 1, args.data());
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_Textures[c.fontTexture ? 2 : 0]);
        glUniform1i(glGetUniformLocation(program, "_MainTex"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_Textures[1]);
        glUniform1i(glGetUniformLocation(program, WidgetKit::kClipTextureName), 1);

        const float positions[] = {-1, -1, -1, 1, 1, 1, 1, -1};
        const float uvs[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        float colours[16];
        for (int v = 0; v < 4; ++v)
            std::copy(kVertexColour.begin(), kVertexColour.end(), colours + 4 * v);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, colours);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        for (GLuint attribute = 0; attribute < 3; ++attribute)
            glEnableVertexAttribArray(attribute);
        const GLushort indices[] = {0, 1, 2, 2, 3, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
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
        glGenTextures(3, m_Textures);
        const uint8_t white[4] = {255, 255, 255, 255};
        const uint8_t mask[8] = {255, 255, 255, 0, 255, 255, 255, 255};
        const uint8_t font[4] = {0, 0, 0, 255};
        for (int i = 0; i < 3; ++i)
        {
            glBindTexture(GL_TEXTURE_2D, m_Textures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, i == 1 ? 2 : 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         i == 0   ? white
                         : i == 1 ? mask
                                  : font);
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
            EXPECT_NE(compiled, 0) << shader.fileName << " " << define << text;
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
    GLuint m_Textures[3] = {};
    GLuint m_Target = 0;
    GLuint m_Framebuffer = 0;
};

std::string Describe(const std::array<uint8_t, 4>& pixel)
{
    return std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " + std::to_string(pixel[2]) + " " +
           std::to_string(pixel[3]);
}

// Every pixel of each variant at both GL ES levels: the vertex colour with its alpha (premultiplied: all
// four channels) scaled by each level's clip at the pixel's centre, within 2 of 255; the mask variant by
// the mask's alpha where the level's square maps onto it. The font shader's variants over a font's texture
// take the vertex colour and the texture's coverage, so a clipped label keeps its colour. A few pixels are
// named besides: outside a soft edge, either side of the point four pixels inside it, and at the centre.
TEST(KitShaders, EveryVariantScalesTheColourByTheClipOfEachNestedLevelAtGLES3AndGLES2)
{
    ExecuteInitializations();
    const char* base = WidgetKit::kDefaultShaderName;
    const char* premultiplied = WidgetKit::kPremultipliedShaderName;
    const char* font = WidgetKit::kFontShaderName;
    // 16 pixels a unit: a region from pixel 4 to 28 across whose left and right edges soften over 8
    // pixels, alpha 0.5 four pixels inside them.
    const ClipLevel soft{0.0f, 0.0f, 0.75f, 0.75f, 0.5f, 0.0f, 0.0f};
    const ClipLevel turned{0.1f, -0.05f, 0.3f, 0.9f, 0.0f, 0.1f, -0.5235988f};
    const ClipLevel wide{-0.2f, 0.1f, 0.9f, 0.4f, 0.2f, 0.2f, 0.3f};
    const ClipLevel small{0.0f, 0.0f, 0.6f, 0.6f, 0.05f, 0.3f, 1.2f};
    // The mask over x from -0.25 to 0.75, its transparent half left of 0.25; softness plays no part.
    const ClipLevel maskSquare{0.25f, 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f};
    const ClipCase cases[] = {
        {base, false, false, {}},
        {ClipVariantName(base, 1), false, false, {soft}},
        {ClipVariantName(base, 2), false, false, {soft, turned}},
        {ClipVariantName(base, 3), false, false, {soft, turned, wide}},
        {ClipVariantName(base, 4), false, false, {soft, turned, wide, small}},
        {ClipVariantName(premultiplied, 2), true, false, {soft, turned}},
        {MaskVariantName(base), false, true, {maskSquare}},
        {MaskVariantName(premultiplied), true, true, {maskSquare}},
        {ClipVariantName(font, 1), false, false, {soft}, true},
        {ClipVariantName(font, 4), false, false, {soft, turned, wide, small}, true},
        {MaskVariantName(font), false, true, {maskSquare}, true},
    };
    for (const int32_t level : {2, 1})
    {
        SCOPED_TRACE(level == 2 ? "GL ES 3" : "GL ES 2");
        KitShaderDraw draw(level);
        ASSERT_TRUE(draw.Start());
        for (const ClipCase& c : cases)
        {
            SCOPED_TRACE(c.shader);
            const auto pixels = draw.Draw(c);
            size_t wrong = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    const float px = (x + 0.5f) / (kSize / 2) - 1.0f, py = (y + 0.5f) / (kSize / 2) - 1.0f;
                    const float clip = c.mask ? (px < 0.25f ? 0.0f : 1.0f) : ExpectedClip(c, px, py);
                    std::array<float, 4> colour = kVertexColour;
                    for (int i = 0; i < 4; ++i)
                        if (i == 3 || c.premultiplied)
                            colour[i] *= clip;
                    const auto& pixel = pixels[size_t(y * kSize + x)];
                    for (int i = 0; i < 4; ++i)
                        if (std::abs(int(pixel[i]) - int(std::lround(colour[i] * 255.0f))) > 2 && wrong++ < 3)
                            ADD_FAILURE() << "pixel " << x << ", " << y << ": " << Describe(pixel)
                                          << ", expected alpha " << colour[3] * 255.0f;
                }
            EXPECT_EQ(wrong, 0u);
            if (c.levels.size() != 1 || c.mask)
                continue;
            // Row 16: outside the region, the pixels whose centres lie 3.5 and 4.5 pixels inside its left
            // edge, and the centre.
            EXPECT_EQ(pixels[16 * kSize + 3][3], 0);
            EXPECT_NEAR(pixels[16 * kSize + 7][3], 0.8 * 255 * 3.5 / 8, 2);
            EXPECT_NEAR(pixels[16 * kSize + 8][3], 0.8 * 255 * 4.5 / 8, 2);
            EXPECT_NEAR(pixels[16 * kSize + 16][3], 0.8 * 255, 2);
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

// On the Metal device every variant's two programs build on our Metal layer (which runs no shading
// code); the vertex stage reads position, colour and coordinates as attributes 0 to 2, and its constant
// buffer binds each clip level's range and arguments (by the kit's names) at the offsets its struct
// gives them, so the device writes each value where the program reads it; the mask variant's fragment
// stage takes the mask at texture 1.
TEST(KitShaders, EveryMetalVariantBindsEachClipLevelWhereItsProgramReadsIt)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    for (const calvex::AssemblyShaderSource& shader : WidgetKit::KitShaderSources())
    {
        SCOPED_TRACE(shader.fileName);
        const std::string name = ShaderName(shader.source);
        const bool mask = name.ends_with(WidgetKit::kTextureMaskSuffix);
        const int levels = name.starts_with(WidgetKit::kHiddenShaderPrefix) && !mask ? name.back() - '0' : 0;
        std::vector<std::pair<std::string, int>> expected = {{"glstate_matrix_mvp", 0}, {"_MainTex_ST", 64}};
        for (int k = 0; k < std::max(levels, mask ? 1 : 0); ++k)
        {
            expected.emplace_back(WidgetKit::kClipRangeNames[k], 0);
            if (!mask)
                expected.emplace_back(WidgetKit::kClipArgsNames[k], 0);
        }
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
                ASSERT_EQ(sub->textures.size(), mask ? 2u : 1u);
                EXPECT_EQ(sub->textures[0].name, "_MainTex");
                if (mask)
                {
                    EXPECT_EQ(sub->textures[1].name, WidgetKit::kClipTextureName);
                }
                continue;
            }
            ++vertices;
            ASSERT_EQ(sub->channels.size(), 3u);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(sub->channels[i].target, 12 + int(i)) << "attribute " << i;
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
            std::vector<std::pair<std::string, int>> bound;
            for (const auto& matrix : buffer.matrices)
                bound.emplace_back(matrix.name, matrix.index);
            for (const auto& value : buffer.values)
                bound.emplace_back(value.name, value.index);
            const auto declared = StructOffsets(sub->code, "VertexConstants");
            EXPECT_EQ(bound, declared);
            ASSERT_EQ(declared.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(declared[i].first, expected[i].first);
            EXPECT_EQ(buffer.size, declared.empty() ? 0 : declared.back().second + 16);
        }
        EXPECT_EQ(vertices, 1u);
        EXPECT_EQ(fragments, 1u);
    }
}
} // namespace
