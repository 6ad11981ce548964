/*
 * Draws a known picture on a 5x3 screen with clears and a one-pixel scissor, then compares the
 * bytes ReadPixels returns with it, first on a plain screen and then on a multisampled one. The
 * shell callbacks are set before the device is made and reset after it is destroyed, and the
 * device is destroyed while the screen it draws on still exists.
 */
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The screen cleared blue with its bottom-left pixel red, read back through the device.
TEST(GfxDeviceGLESReadPixels, ARectangleComesBackAsRGBA8RowsFromTheBottomAndBadRectanglesAreRefused)
{
    ShellCallbacks shell;
    shell.selectedRenderingAPI = [] { return 3; };
    SetShellCallbacks(shell);
    {
        GLTestScreen screen;
        ASSERT_TRUE(screen.Start(3, 5, 3));
        ConsoleCapture quiet;
        auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        screen.Show(*device);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        // The scissor confines the red clear to pixel (0, 0); without it the whole screen would
        // turn red.
        device->SetScissorRect({0, 0, 1, 1});
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        device->DisableScissor();

        // Filled with 7, a value no expected pixel holds, so bytes the read skipped cannot pass.
        std::vector<uint8_t> rgba(5 * 3 * 4, 7);
        ASSERT_TRUE(device->ReadPixels(0, 0, 5, 3, rgba.data()));
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 8),
                  (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
        // The last four bytes are pixel (4, 2), the top-right corner.
        EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), (std::vector<uint8_t>{0, 0, 255, 255}));

        struct Case
        {
            GfxRect rect;
            bool read;
        };
        // A rectangle of no size succeeds, while a negative origin or side is refused.
        const Case cases[] = {
            {{1, 1, 2, 2}, true},   {{0, 0, 0, 0}, true},   {{-1, 0, 1, 1}, false},
            {{0, -1, 1, 1}, false}, {{0, 0, -1, 1}, false}, {{0, 0, 1, -1}, false},
        };
        for (const Case& c : cases)
        {
            // 16 bytes hold the largest rectangle accepted here, 2x2 pixels of 4 bytes.
            std::vector<uint8_t> out(16, 7);
            EXPECT_EQ(device->ReadPixels(c.rect.x, c.rect.y, c.rect.width, c.rect.height, out.data()), c.read)
                << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
            if (!c.read)
            {
                EXPECT_EQ(out, std::vector<uint8_t>(16, 7)) << "nothing written";
            }
        }
        EXPECT_FALSE(device->ReadPixels(0, 0, 1, 1, nullptr));
        DestroyGfxDevice();
    }
    SetShellCallbacks(ShellCallbacks());
}

// A multisampled screen (the shell's when the quality level asks for
// antialiasing) cannot be read by GL directly: the device resolves it first,
// for the whole screen and for a rectangle away from the origin.
TEST(GfxDeviceGLESReadPixels, AMultisampledScreenIsResolvedBeforeItIsRead)
{
    ShellCallbacks shell;
    shell.selectedRenderingAPI = [] { return 3; };
    SetShellCallbacks(shell);
    {
        GLTestScreen screen;
        ASSERT_TRUE(screen.Start(3, 5, 3));
        GLuint samples = 0;
        glGenRenderbuffers(1, &samples);
        glBindRenderbuffer(GL_RENDERBUFFER, samples);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 5, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
        // Puts a 4-sample renderbuffer of the screen's size in place of its colour attachment, so
        // the clears below land in samples.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samples);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ConsoleCapture quiet;
        auto* device = dynamic_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        ASSERT_NE(device, nullptr);
        screen.Show(*device);
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
        device->SetScissorRect({1, 1, 1, 1});
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        device->DisableScissor();

        std::vector<uint8_t> rgba(5 * 3 * 4, 7);
        ASSERT_TRUE(device->ReadPixels(0, 0, 5, 3, rgba.data()));
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4),
                  (std::vector<uint8_t>{0, 0, 255, 255}));
        // Pixel (1, 1) starts at byte (1 * 5 + 1) * 4 = 24.
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 24, rgba.begin() + 28),
                  (std::vector<uint8_t>{255, 0, 0, 255}))
            << "(1, 1)";
        std::vector<uint8_t> corner(2 * 2 * 4, 7);
        // The red pixel must now come first. An offset ignored or applied twice, in the resolve or
        // in the read, would put another pixel there.
        ASSERT_TRUE(device->ReadPixels(1, 1, 2, 2, corner.data()));
        EXPECT_EQ(std::vector<uint8_t>(corner.begin(), corner.begin() + 8),
                  (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
        DestroyGfxDevice();
        // The renderbuffer is the test's own, so it goes after the device that drew into it.
        glDeleteRenderbuffers(1, &samples);
    }
    SetShellCallbacks(ShellCallbacks());
}
} // namespace
