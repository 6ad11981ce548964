/*
 * Copies a small known texture to a screen buffer through the quad blitter and compares the result
 * pixel by pixel. Each test goes through a BlitScene: Start makes screen and device and opens a
 * frame, MakeTexture registers the texture under kTextureID, Build picks the shader variant, and
 * DrawFull or DrawRect does the copy that ReadPixel then looks at. Build has to come before the
 * draws, and a blitter keeps the result of its first build, good or bad, so a new variant needs a
 * new scene.
 */
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/QuadBlitterGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int s_ShellAPI = 0;
// The draws are given this id instead of a GL name, so the texture must be in the id map before
// them.
constexpr TextureID kTextureID(91);

// The shell's API for the device's start-up; undone with the device.
class QuadBlitterGLES_ : public testing::Test
{
protected:
    void SetUp() override
    {
        ShellCallbacks shell;
        shell.selectedRenderingAPI = [] { return s_ShellAPI; };
        SetShellCallbacks(shell);
    }
    void TearDown() override
    {
        // A scene that started has already destroyed its device by now, as its destructor runs
        // when the test body ends.
        DestroyGfxDevice();
        SetShellCallbacks(ShellCallbacks());
    }
};

// A device drawing into a cleared screen buffer of the given size, a
// blitter, and a texture of ours registered under kTextureID.
struct BlitScene
{
    // Declared first and so destroyed last: the GL context has to outlive everything made in it.
    GLTestScreen screen;
    GfxDeviceGLES* device = nullptr;
    QuadBlitterGLES blitter;
    TextureGLES texture;

    // False means that there is no context or no GLES device, and the scene must not be used
    // further. On success the frame is left open for the draws.
    bool Start(int api, int32_t width, int32_t height)
    {
        s_ShellAPI = api;
        if (!screen.Start(api, width, height))
            return false;
        ConsoleCapture quiet;
        device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (device == nullptr)
            return false;
        screen.Show(*device);
        device->BeginFrame();
        // A context made current without a surface starts with an empty viewport.
        device->SetViewport(GfxRect{0, 0, width, height});
        // Transparent black is the mark of an untouched pixel, which the rectangle and failure
        // tests look for.
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        return true;
    }

    // RGBA8 texels, row by row from the bottom; sampled without filtering.
    void MakeTexture(int32_t width, int32_t height, const std::vector<uint8_t>& texels)
    {
        glGenTextures(1, &texture.name);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        // The default minifying filter needs mipmaps. This texture has a single level and would
        // count as incomplete, so the filter must be one that does without them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Four bytes per texel keep each row a multiple of GL's default row alignment of 4, so
        // tightly packed rows are read correctly at any width.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0); // as the wrapper's cache has it
        // The map is given the address of a member, so the scene must stay where it is until the
        // destructor erases the entry.
        EXPECT_TRUE(GetTextureIdMap()->Set(kTextureID, &texture));
    }

    ~BlitScene()
    {
        if (device == nullptr)
            return;
        // Blitter and texture are GL objects and have to be freed while the device and its context
        // still exist, so the device goes last.
        blitter.Release(device->GetWrapper());
        GetTextureIdMap()->Erase(kTextureID);
        glDeleteTextures(1, &texture.name);
        DestroyGfxDevice();
    }
};

// Every channel differs from texel to texel and from the others.
std::vector<uint8_t> Pattern(int32_t width, int32_t height)
{
    // For example, texel (1, 0) is 60, 91, 122, 153: 53 + 7 for red and 31 more for each further
    // channel. Larger sums wrap, so red of texel (4, 4) is 607 % 256 = 95.
    std::vector<uint8_t> texels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < 4; ++c)
                texels.push_back(static_cast<uint8_t>((x * 53 + y * 97 + c * 31 + 7) % 256));
    return texels;
}

// The expected value for the shader's sRGB encoding. Byte 128 is 0.502, which encodes to about
// 0.737 and so to 188. Of all byte values only 0 takes the straight branch, as 1 / 255 is already
// 0.0039.
int ToSRGB(int value)
{
    const double c = value / 255.0;
    const double s = c < 0.00313 ? c * 12.92 : std::pow(c, 0.41666) * 1.055 - 0.055;
    return static_cast<int>(std::lround(s * 255.0));
}

struct VariantCase
{
    const char* what;
    int api;
    int32_t alphaMode;
    bool sRGB;
};

const VariantCase kVariantCases[] = {
    {"level 1, alpha written as 1", 2, 0, false},
    {"level 1, alpha kept", 2, 1, false},
    {"level 1, sRGB", 2, 0, true},
    {"level 2, alpha written as 1", 3, 0, false},
    {"level 2, alpha kept", 3, 1, false},
    {"level 2, sRGB, alpha written as 1", 3, 0, true},
    {"level 2, sRGB, alpha kept", 3, 1, true},
};

TEST_F(QuadBlitterGLES_, DrawFullCopiesEveryTexelInEachVariant)
{
    // A new scene for each row is needed, because a second Build on the same blitter would keep
    // the first variant.
    for (const VariantCase& c : kVariantCases)
    {
        SCOPED_TRACE(c.what);
        constexpr int32_t kSize = 5; // odd: no texel sits on a triangle edge by luck
        BlitScene scene;
        ASSERT_TRUE(scene.Start(c.api, kSize, kSize));
        const std::vector<uint8_t> texels = Pattern(kSize, kSize);
        scene.MakeTexture(kSize, kSize, texels);
        ASSERT_TRUE(scene.blitter.Build(*scene.device, c.alphaMode, c.sRGB));
        scene.blitter.DrawFull(*scene.device, kTextureID);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Texture and screen have the same size, so each pixel centre falls on a texel centre and
        // plain copies must match exactly. The sRGB rows may be off by one from the shader's
        // arithmetic.
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                const uint8_t* texel = &texels[static_cast<size_t>((y * kSize + x) * 4)];
                const std::array<int, 4> pixel = scene.screen.ReadPixel(x, y);
                for (int ch = 0; ch < 3; ++ch)
                {
                    const int expected = c.sRGB ? ToSRGB(texel[ch]) : texel[ch];
                    EXPECT_LE(std::abs(pixel[ch] - expected), c.sRGB ? 1 : 0)
                        << x << "," << y << " ch " << ch;
                }
                // Alpha is compared unconverted in the sRGB rows too; the encoding applies to
                // colour alone.
                EXPECT_EQ(pixel[3], c.alphaMode == 1 ? texel[3] : 255) << x << "," << y;
            }
    }
}

TEST_F(QuadBlitterGLES_, SRGBOfHalfGreyWithAlphaWrittenAsOne)
{
    BlitScene scene;
    ASSERT_TRUE(scene.Start(3, 2, 2));
    // A single texel covers the whole 2 by 2 screen, so any pixel can be checked.
    scene.MakeTexture(1, 1, {128, 128, 128, 51}); // (0.5, 0.5, 0.5, 0.2)
    ASSERT_TRUE(scene.blitter.Build(*scene.device, 0, true));
    scene.blitter.DrawFull(*scene.device, kTextureID);
    const std::array<int, 4> pixel = scene.screen.ReadPixel(1, 1);
    // 0.735 is the encoded value of 0.5. The byte 128 really gives 188 / 255 = 0.737, well within
    // the tolerance of two steps.
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(pixel[ch] / 255.0, 0.735, 2.0 / 255.0) << ch;
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(QuadBlitterGLES_, ASecondBuildKeepsTheFirstVariant)
{
    BlitScene scene;
    ASSERT_TRUE(scene.Start(3, 2, 2));
    scene.MakeTexture(1, 1, {10, 20, 30, 40});
    ASSERT_TRUE(scene.blitter.Build(*scene.device, 1, false));
    CountingGL counting(scene.device->GetWrapper().gl);
    EXPECT_TRUE(scene.blitter.Build(*scene.device, 0, true));
    EXPECT_TRUE(counting.Take().empty()) << "the second build makes no GL call";
    scene.blitter.DrawFull(*scene.device, kTextureID);
    // The untouched texel proves the first variant is still in use: the second would have turned
    // red 10 into 56 and alpha 40 into 255.
    EXPECT_EQ(scene.screen.ReadPixel(0, 0), (std::array<int, 4>{10, 20, 30, 40}));
}

TEST_F(QuadBlitterGLES_, DrawRectCopiesTheSourceRectangleAndRestoresViewportAndScissor)
{
    BlitScene scene;
    ASSERT_TRUE(scene.Start(3, 8, 8));
    constexpr int32_t kTexture = 4;
    const std::vector<uint8_t> texels = Pattern(kTexture, kTexture);
    scene.MakeTexture(kTexture, kTexture, texels);
    ASSERT_TRUE(scene.blitter.Build(*scene.device, 1, false));
    const GfxRect viewport{0, 0, 8, 8};
    // A scissor of one pixel in the corner would cut away the whole target rectangle, so the blit
    // has to lift it while it draws and put it back afterwards.
    const GfxRect scissor{0, 0, 1, 1};
    scene.device->SetViewport(viewport);
    scene.device->SetScissorRect(scissor);

    scene.blitter.DrawRect(*scene.device, kTexture, kTexture, kTextureID, GfxRect{1, 2, 3, 2},
                           GfxRect{4, 5, 3, 2});

    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
        {
            const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
            std::array<int, 4> expected{0, 0, 0, 0};
            if (inside)
            {
                // Moves the pixel back into the source rectangle: pixel (4, 5) comes from texel
                // (1, 2), which starts at byte (2 * 4 + 1) * 4 = 36.
                const uint8_t* texel =
                    &texels[static_cast<size_t>(((y - 5 + 2) * kTexture + (x - 4 + 1)) * 4)];
                expected = {texel[0], texel[1], texel[2], texel[3]};
            }
            EXPECT_EQ(scene.screen.ReadPixel(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(scene.device->GetViewport(), viewport);
    EXPECT_TRUE(scene.device->IsScissorEnabled());
    EXPECT_EQ(scene.device->GetScissorRect(), scissor);
    // The device's record and GL's own state are checked separately, since the record could be
    // right while GL still has the blit's viewport.
    GLint glViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, glViewport);
    EXPECT_EQ((std::array<GLint, 4>{glViewport[0], glViewport[1], glViewport[2], glViewport[3]}),
              (std::array<GLint, 4>{0, 0, 8, 8}));
    GLint glScissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, glScissor);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(glScissor[2], 1);
}

// Answers 0 to each question, so the compile status reads as failed although the driver compiled
// the shader.
void FailingGetShaderiv(GLuint, GLenum, GLint* value)
{
    *value = 0;
}
// The same for programs: the shaders pass their check and the failure appears only at the link
// status.
void FailingGetProgramiv(GLuint, GLenum, GLint* value)
{
    *value = 0;
}

TEST_F(QuadBlitterGLES_, AProgramThatDoesNotBuildAnswersFalseAndNothingIsDrawn)
{
    struct FailureCase
    {
        const char* what;
        bool compile;
        const char* logged;
    };
    const FailureCase cases[] = {
        {"a shader that does not compile", true, "GLSL compilation failed"},
        {"a program that does not link", false, "GLSL link failed"},
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        BlitScene scene;
        ASSERT_TRUE(scene.Start(3, 2, 2));
        scene.MakeTexture(1, 1, {200, 100, 50, 255});
        // A reference into the wrapper, so assigning through it changes what the blitter calls;
        // the next line keeps a copy of the real entries.
        GLEntryPoints& entries = scene.device->GetWrapper().gl;
        const GLEntryPoints real = entries;
        if (c.compile)
            entries.GetShaderiv = FailingGetShaderiv;
        else
            entries.GetProgramiv = FailingGetProgramiv;
        ConsoleCapture console;
        EXPECT_FALSE(scene.blitter.Build(*scene.device, 1, false));
        // Putting the real entries back matters for the repeated Build below: it could succeed
        // now, so its false answer shows that the failure was remembered.
        entries = real;
        EXPECT_FALSE(scene.blitter.IsBuilt());
        EXPECT_NE(console.Text().find(c.logged), std::string::npos) << console.Text();
        EXPECT_EQ(scene.device->GetWrapper().GetCurrentProgram(), 0u);

        // Placed after the entries are restored, so it wraps the real ones and sees just the calls
        // of the two draws and the repeated build.
        CountingGL counting(entries);
        scene.blitter.DrawFull(*scene.device, kTextureID);
        scene.blitter.DrawRect(*scene.device, 1, 1, kTextureID, GfxRect{0, 0, 1, 1}, GfxRect{0, 0, 2, 2});
        EXPECT_FALSE(scene.blitter.Build(*scene.device, 1, false)) << "a failed build is not repeated";
        for (const std::string& call : counting.Take())
            EXPECT_TRUE(call.find("Draw") == std::string::npos && call != "UseProgram" &&
                        call.find("Shader") == std::string::npos)
                << call;
        // Still the colour from the scene's clear, so neither draw touched the screen.
        EXPECT_EQ(scene.screen.ReadPixel(1, 1), (std::array<int, 4>{0, 0, 0, 0}));
    }
}
} // namespace
