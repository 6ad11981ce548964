/*
 * Draws the Diffuse shader's real-time lightmap variants on a GL ES device and compares the pixels
 * with the same lighting sum worked out on the CPU. DiffuseProgram compiles the built-in source
 * and picks one variant's text out of the blob; LightmapVariantDraw links that text, feeds it
 * known uniforms, textures and a quad, and reads the target back. The lightmap bytes, the direct
 * light and the albedo are constants used both for the draw and for the expected colours, so a
 * change to one moves both sides together. Start must succeed before Draw is called, and one
 * started object serves several cases.
 */
#include "Tools/OrvelBuild/BuiltinLitShaders.h"

#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/ParserSubProgram.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"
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
// Matched against a decoded record's programType: 4 holds "#version 300 es" text and 5 holds
// "#version 100" text.
constexpr int32_t kGLES3Record = 4;
constexpr int32_t kGLES2Record = 5;
// Even, so that each of the two lightmap texels covers a whole number of columns, 8 of 16.
constexpr int kSize = 16;

// The GL ES text of the Diffuse shader's variant with exactly these keywords.
std::string DiffuseProgram(int32_t recordType, std::vector<std::string> keywords)
{
    // The checks in here are EXPECT and ADD_FAILURE because gtest's ASSERT macros need a function
    // returning void. A failure is recorded and the function carries on to return an empty string.
    std::string diffuse;
    for (const BuiltinShaderSource& builtin : GetBuiltinLitShaderSources())
        if (std::string(builtin.resourceName) == "Normal-Diffuse.shader")
            diffuse = builtin.source;
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    EXPECT_TRUE(CompileShader(diffuse, stored, error)) << error.message;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string decodeError;
    EXPECT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                 stored.decompressedSize, blob, decodeError));
    // Both lists are sorted before they are compared, so the order in which a case or the shader
    // names its keywords does not matter. The list came by value, so the caller's own order stays
    // as it was.
    std::sort(keywords.begin(), keywords.end());
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    // Entries are numbered without gaps from 0, and the first index that is not found ends the
    // search. The first record with the right type and exactly these keywords wins; a variant with
    // one keyword more is passed over.
    for (int32_t i = 0; FindShaderBlobEntry(blob, i, bytes, length); ++i)
    {
        Vesperine::ShaderErrors messages;
        auto sub = Vesperine::DecodeSubProgramRecord(bytes, length, "Normal-Diffuse.shader", messages);
        if (sub == nullptr || sub->programType != recordType)
            continue;
        std::vector<std::string> words = sub->keywords;
        std::sort(words.begin(), words.end());
        if (words == keywords)
            return sub->code;
    }
    ADD_FAILURE() << "no variant with these keywords";
    return "";
}

// What a variant is drawn with: a quad facing the light over the whole
// target, white albedo texture times _Color, the light along the normal, a
// light buffer of one value for the pre-pass pass, and a two-texel RGBM
// lightmap the quad's second coordinates (0 to 0.5 across, scaled by 2 by
// orvel_DynamicLightmapST) cover left texel to the left, right to the right.
struct DrawCase
{
    const char* what;
    std::vector<std::string> keywords;
    float decodePower; // orvel_DynamicLightmap_HDR.y: 1 linear, 0.4545455 gamma
};

constexpr std::array<float, 3> kAlbedo = {0.8f, 0.6f, 0.4f};
constexpr float kDirect = 0.25f;                                     // light colour x n.l = 1
constexpr uint8_t kLightmap[8] = {128, 64, 32, 51, 255, 128, 0, 26}; // RGBM, range 5
constexpr uint8_t kLightBuffer[4] = {64, 64, 64, 255};               // HDR: the light itself

// The CPU's copy of the RGBM decode: range x alpha x channel, then the power. Texel 0, channel 0
// gives 5 x 51/255 x 128/255 = 0.502 in linear space, and about 0.731 with the gamma power. The
// range 5 has to equal the x that Draw puts in orvel_DynamicLightmap_HDR.
float Decoded(int texel, int channel, float power)
{
    const float rgbm = 5.0f * (kLightmap[texel * 4 + 3] / 255.0f) * (kLightmap[texel * 4 + channel] / 255.0f);
    return std::pow(rgbm, power);
}

class LightmapVariantDraw
{
public:
    // Level 2 stands for GL ES 3 and level 1 for GL ES 2; it selects the context, the record type
    // and the attribute names together.
    explicit LightmapVariantDraw(int32_t level) : m_Level(level) {}
    // The body runs before the members are destroyed, so the GL names are deleted while m_Context
    // still exists.
    ~LightmapVariantDraw()
    {
        glDeleteTextures(4, m_Textures);
        glDeleteFramebuffers(1, &m_Framebuffer);
    }

    // False when the context does not start or the framebuffer is incomplete. Textures 0 to 2 are
    // the inputs, in the order of the samplers in Draw, and texture 3 is the colour target.
    bool Start()
    {
        if (!m_Context.Start(m_Level))
            return false;
        glGenTextures(4, m_Textures);
        const uint8_t white[4] = {255, 255, 255, 255};
        Texture(m_Textures[0], 1, white);
        Texture(m_Textures[1], 2, kLightmap);
        Texture(m_Textures[2], 1, kLightBuffer);
        glBindTexture(GL_TEXTURE_2D, m_Textures[3]);
        // Only storage is made here; Draw clears it before each quad, so nothing from an earlier
        // case remains.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Textures[3], 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The target's pixels, bottom row first; the probe's uniforms, when the
    // program has any, are set bright so that using them would show.
    std::vector<std::array<uint8_t, 4>> Draw(const DrawCase& c, bool& readsProbe)
    {
        std::vector<std::array<uint8_t, 4>> pixels(kSize * kSize);
        const GLuint program = Link(DiffuseProgram(m_Level == 2 ? kGLES3Record : kGLES2Record, c.keywords));
        // A failed link returns black pixels and leaves readsProbe untouched, which is why the
        // caller starts it at true.
        if (program == 0)
            return pixels;
        glUseProgram(program);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // A uniform the linked variant lacks has location -1, and GL ignores a set to that
        // location. One list of calls therefore serves the forward and the pre-pass programs
        // alike.
        for (const char* matrix : {"glstate_matrix_mvp", "_Object2World"})
            glUniformMatrix4fv(glGetUniformLocation(program, matrix), 1, GL_FALSE, identity);
        glUniform4f(glGetUniformLocation(program, "_MainTex_ST"), 1, 1, 0, 0);
        glUniform4f(glGetUniformLocation(program, "_Color"), kAlbedo[0], kAlbedo[1], kAlbedo[2], 1);
        // The same direction as the quad's normals, so n.l is 1 and the direct term is kDirect
        // itself.
        glUniform4f(glGetUniformLocation(program, "_WorldSpaceLightPos0"), 0, 0, 1, 0);
        glUniform4f(glGetUniformLocation(program, "_LightColor0"), kDirect, kDirect, kDirect, 1);
        glUniform4f(glGetUniformLocation(program, "_ScreenParams"), kSize, kSize, 1, 1);
        glUniform4f(glGetUniformLocation(program, "orvel_DynamicLightmapST"), 2, 1, 0, 0);
        glUniform4f(glGetUniformLocation(program, "orvel_DynamicLightmap_HDR"), 5, c.decodePower, 0, 0);
        // A uniform that the program does not use is not active and has no location, so 0 or more
        // means the ambient probe is still read.
        readsProbe = glGetUniformLocation(program, "orvel_SHAr") >= 0;
        const char* samplers[] = {"_MainTex", "orvel_DynamicLightmap", "_LightBuffer"};
        for (int unit = 0; unit < 3; ++unit)
        {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, m_Textures[unit]);
            glUniform1i(glGetUniformLocation(program, samplers[unit]), unit);
        }
        // With identity matrices these are clip coordinates, and the four corners fill the
        // viewport.
        const float positions[] = {-1, -1, -1, 1, 1, 1, 1, -1};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uvs[] = {0, 0, 0, 1, 1, 1, 1, 0};
        // Half way up the one-row lightmap, and 0 to 0.5 across. If the shader left out the scale
        // of 2, the whole quad would read the left texel.
        const float uv2s[] = {0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        // The pointers lead straight into the local arrays, which must stay alive until
        // glDrawElements has read them.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, normals);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, uv2s);
        for (GLuint attribute = 0; attribute < 4; ++attribute)
            glEnableVertexAttribArray(attribute);
        const GLushort indices[] = {0, 1, 2, 2, 3, 0};
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.front().data());
        // GL keeps an error until it is asked for, so this one check covers the uniform, vertex
        // and draw calls above.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteProgram(program);
        return pixels;
    }

private:
    static void Texture(GLuint texture, int width, const uint8_t* texels)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The default minifying filter wants mip levels. The two-texel lightmap has only one, so
        // without this it would be incomplete and sample as black. Nearest filtering also keeps
        // the edge between its texels sharp.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    GLuint Link(const std::string& code)
    {
        return LinkBuiltinProgram(code, m_Level == 2 ? kES3Attributes : kES2Attributes);
    }

    // The position in each list is the attribute number that Draw feeds: position, normal, first
    // and second coordinates. The two levels' texts name the same inputs differently.
    static constexpr const char* kES3Attributes[4] = {"in_POSITION0", "in_NORMAL0", "in_TEXCOORD0",
                                                      "in_TEXCOORD2"};
    static constexpr const char* kES2Attributes[4] = {"_glesVertex", "_glesNormal", "_glesMultiTexCoord0",
                                                      "_glesMultiTexCoord2"};

    const int32_t m_Level;
    GLTestContext m_Context;
    GLuint m_Textures[4] = {};
    GLuint m_Framebuffer = 0;
};

// Each pixel is albedo x (direct + the decoded lightmap texel under it), the
// lightmap standing where the ambient probe stood: forward base in linear and
// gamma space, and the pre-pass final pass over an HDR light buffer, at both
// GL ES levels.
TEST(RealtimeLightmapShadersGL, TheVariantLightsByTheDecodedLightmapAtTheSecondCoordinates)
{
    ExecuteInitializations();
    const DrawCase cases[] = {
        {"forward base", {"DYNAMICLIGHTMAP_ON"}, 1.0f},
        {"forward base, gamma", {"ORVEL_COLORSPACE_GAMMA", "DYNAMICLIGHTMAP_ON"}, 0.4545455f},
        {"forward base, screen shadows", {"SHADOWS_SCREEN", "DYNAMICLIGHTMAP_ON"}, 1.0f},
        {"pre-pass final, HDR", {"ORVEL_HDR_ON", "DYNAMICLIGHTMAP_ON"}, 1.0f},
    };
    for (const int32_t level : {2, 1})
    {
        SCOPED_TRACE(level == 2 ? "GL ES 3" : "GL ES 2");
        LightmapVariantDraw draw(level);
        // Leaves the whole test, so when GL ES 3 does not start, GL ES 2 is not tried.
        ASSERT_TRUE(draw.Start());
        for (const DrawCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            bool readsProbe = true;
            const auto pixels = draw.Draw(c, readsProbe);
            EXPECT_FALSE(readsProbe);
            // Told by the first keyword, so the pre-pass case has to list ORVEL_HDR_ON first.
            const bool prePass = c.keywords[0] == "ORVEL_HDR_ON";
            const float direct = prePass ? kLightBuffer[0] / 255.0f : kDirect;
            size_t wrong = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    // Pixel centres decide the texel: column 7 lies at 7.5/16 = 0.469 and takes
                    // the left one, column 8 at 0.531 the right one.
                    const int texel = x < kSize / 2 ? 0 : 1;
                    const auto& pixel = pixels[size_t(y * kSize + x)];
                    for (int i = 0; i < 3; ++i)
                    {
                        // The screen-shadow mask's sampler is left at unit 0, the white texture: the
                        // light is whole there.
                        const float light = direct + Decoded(texel, i, c.decodePower);
                        // For the left half in red, forward and linear: 0.8 x (0.25 + 0.502) x 255
                        // = 153.4. The cap at 1 is that of the 8-bit target.
                        const float expected = std::min(1.0f, kAlbedo[size_t(i)] * light) * 255.0f;
                        // Two steps of 255 are allowed for rounding. The count goes up only for a
                        // pixel beyond that, so every miss is counted while just the first three
                        // are printed.
                        if (std::abs(float(pixel[size_t(i)]) - expected) > 2.0f && wrong++ < 3)
                            ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << i << ": "
                                          << int(pixel[size_t(i)]) << ", expected " << expected;
                    }
                }
            EXPECT_EQ(wrong, 0u);
        }
    }
}
} // namespace
