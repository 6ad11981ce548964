/*
 * Drives the GLES device's texture, render surface, readback and buffer calls on a live GL
 * context, then checks the outcome with direct GL reads. Every test starts a ResourceScene, which
 * makes the device current and destroys it at the end of the scope. Surface tests usually clear a
 * surface through ClearInto, run the device call under test and compare texels. Surfaces that were
 * drawn into are swapped for the back buffer before they are destroyed. Helpers that call GL
 * directly work behind the device's state tracking, so they either put back what they bind or
 * leave the device to be told.
 */
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Platform/iOS/ExternalSurfaceStorageGLES.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kSize = 8;
using Pixel = std::array<int, 4>;

// A device at level 2 on a black screen buffer, current for the whole test.
struct ResourceScene
{
    // The destructor body destroys the device before any member goes, so the screen and the caps
    // outlive it.
    GLTestScreen screen;
    // Handed to the device's constructor. Tests switch formats off here after Start and expect the
    // device to follow, so the object must live as long as the device does.
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;

    // Level 1 pairs with a screen started with 2, other levels with one started with 3. On failure
    // `device` is null, so callers assert the result before they use it.
    bool Start(int32_t level = 2)
    {
        SetupCommandLine(0, nullptr);
        ExecuteInitializations();
        if (!screen.Start(level == 1 ? 2 : 3, kSize, kSize))
            return false;
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        // A device whose Init failed has not been made the current one yet, so it is freed here,
        // and the pointer is cleared to leave nothing dangling.
        if (!device->Init(level))
        {
            OrvelDelete(device, kMemGfxDevice);
            device = nullptr;
            ADD_FAILURE() << "no device";
            return false;
        }
        // From here the device is reached through the global slot as well, and the destructor's
        // DestroyGfxDevice ends its life; nothing else may delete it.
        SetGfxDevice(device);
        screen.Show(*device);
        device->BeginFrame();
        CreateTextureIdMap();
        return true;
    }
    ~ResourceScene() { DestroyGfxDevice(); }

    // Draws into `color` alone and clears it.
    void ClearInto(RenderSurfaceBase* color, const ColorRGBAf& colour)
    {
        // No depth surface is set, so the colour surface is the only target. It stays the current
        // target on return, which the grab and readback tests rely on: they read whatever was
        // cleared last.
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        device->SetViewport(GfxRect{0, 0, color->width, color->height});
        device->Clear(kGfxClearColor, colour, 1.0f, 0);
    }
    void ShowBackBuffer()
    {
        // Takes a test's own surfaces out of the current targets, so that they can be destroyed
        // without the device still drawing into them.
        RenderTargetSetup back;
        back.color[0] = device->GetBackBufferColorSurface();
        back.depth = device->GetBackBufferDepthSurface();
        back.colorCount = 1;
        device->SetRenderTargets(back);
    }
};

// A texel of a 2D texture, a cube face (face >= 0) or a 3D slice (layer >= 0), read through a framebuffer.
Pixel Texel(uint32_t texture, int32_t x, int32_t y, int32_t level = 0, int32_t face = -1, int32_t layer = -1)
{
    // Only the read framebuffer is touched, and its binding is put back at the end, so checks can
    // run between device calls without upsetting the targets the device has set.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // A layer wins over a face when both are given. With both at -1 the texture is taken as plain
    // 2D. The six cube face targets have consecutive values starting at positive X, so adding the
    // face number picks the target.
    if (layer >= 0)
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, level, layer);
    else
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               face >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face)
                                         : GLenum(GL_TEXTURE_2D),
                               texture, level);
    // Starts at zero, so a read that GL rejects, say from an incomplete framebuffer, shows up as
    // transparent black rather than as stray memory.
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The same for a float texture.
std::array<float, 4> FloatTexel(uint32_t texture, int32_t x, int32_t y)
{
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::array<float, 4> rgba{};
    // Reading as GL_FLOAT keeps values an 8-bit read would round or clamp. It needs a colour
    // format that GL can read back as float, and it looks at level 0 only.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

// Allows a difference of 2 per channel for rounding in conversions and clears. The checks do not
// stop at the first mismatch, so a failure reports every wrong channel.
void ExpectPixel(const Pixel& actual, const Pixel& expected, const std::string& where)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(actual[i] - expected[i]), 2) << where << " channel " << i;
}

// Builds tightly packed image data: `count` copies of one pixel, with no padding between rows.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& pixel, size_t count)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return bytes;
}

// Follows a texture made with plain GL calls through registering, binding and unregistering. The
// device may forget it everywhere but must not delete it.
TEST(GfxDeviceGLESResources, NativeTexturesAreBoundAndForgottenWithoutBeingDeleted)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GLuint own = 0;
    glGenTextures(1, &own);
    glBindTexture(GL_TEXTURE_2D, own);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const TextureID id = scene.device->CreateTextureID();
    // An ID exists before it has a texture; until something is registered its native pointer is 0.
    EXPECT_EQ(scene.device->GetNativeTexturePointer(id), 0);
    scene.device->RegisterNativeTexture(id, intptr_t(own), 2);
    EXPECT_EQ(scene.device->GetNativeTexturePointer(id), intptr_t(own));
    const GfxTextureBinding onUnit3{3, -1, id};
    // Binding through the ID must reach the GL name registered for it, here on unit 3.
    scene.device->SetTextures(1, 1, &onUnit3);
    EXPECT_EQ(scene.device->GetState().textureUnits.GetUnit(3).texture, own);

    scene.device->UnregisterNativeTexture(id);
    EXPECT_EQ(scene.device->GetNativeTexturePointer(id), 0);
    EXPECT_EQ(GetTextureIdMap()->Find(id), nullptr);
    // GL may hand a deleted name out again, and a unit still recorded as holding the old one could
    // make the new texture look bound already.
    EXPECT_NE(scene.device->GetState().textureUnits.GetUnit(3).texture, own) << "the unit forgets it";
    EXPECT_EQ(glIsTexture(own), GL_TRUE) << "the texture stays its creator's";
    // Unknown IDs do nothing.
    scene.device->UnregisterNativeTexture(scene.device->CreateTextureID());
    glDeleteTextures(1, &own);
}

TEST(GfxDeviceGLESResources, CubeAnd3DTexturesUploadEveryFaceSliceAndLevel)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    // Cube: 2x2 with 2 levels (16 + 4 bytes a face), faces padded to 24 bytes apart.
    std::vector<uint8_t> cube;
    for (uint8_t face = 0; face < 6; ++face)
    {
        // The red channel, 0 to 200 in steps of 40, identifies the face, while the green channel
        // tells level 0 (10) from level 1 (250). A swapped face or level therefore changes the
        // colour read back.
        const std::vector<uint8_t> level0 = Repeat({uint8_t(40 * face), 10, 200, 255}, 4);
        const std::vector<uint8_t> level1 = {uint8_t(40 * face), 250, 0, 255};
        cube.insert(cube.end(), level0.begin(), level0.end());
        cube.insert(cube.end(), level1.begin(), level1.end());
        cube.insert(cube.end(), 4, 0xEE);
    }
    const TextureID cubeID = device.CreateTextureID();
    // The last face needs no padding behind it, so 5 * 24 + 20 = 140 bytes are enough out of the
    // 144 built, and that is what is passed.
    device.UploadTextureCube(cubeID, cube.data(), int32_t(cube.size()) - 4, 24, 2, 4, 2, 0, 0);
    const uint32_t cubeName = GLTextureForID(cubeID);
    ASSERT_NE(cubeName, 0u);
    for (int32_t face = 0; face < 6; ++face)
    {
        ExpectPixel(Texel(cubeName, 1, 1, 0, face), {40 * face, 10, 200, 255}, "cube level 0");
        ExpectPixel(Texel(cubeName, 0, 0, 1, face), {40 * face, 250, 0, 255}, "cube level 1");
    }

    // 3D: 2x2x2 ARGB32 (converted to RGBA) with 2 levels: 2 slices of 16 bytes, then 1 of 4.
    std::vector<uint8_t> volume = Repeat({255, 1, 2, 3}, 4);
    const std::vector<uint8_t> slice1 = Repeat({255, 9, 8, 7}, 4);
    volume.insert(volume.end(), slice1.begin(), slice1.end());
    // ARGB32 stores alpha first, so this single level 1 texel must read back as {60, 70, 80, 128}.
    // It brings the data to 16 + 16 + 4 = 36 bytes.
    volume.insert(volume.end(), {128, 60, 70, 80});
    const TextureID volumeID = device.CreateTextureID();
    device.UploadTexture3D(volumeID, volume.data(), int32_t(volume.size()), 2, 2, 2, 5, 2, 0);
    const uint32_t volumeName = GLTextureForID(volumeID);
    ASSERT_NE(volumeName, 0u);
    ExpectPixel(Texel(volumeName, 1, 0, 0, -1, 0), {1, 2, 3, 255}, "3D slice 0");
    ExpectPixel(Texel(volumeName, 0, 1, 0, -1, 1), {9, 8, 7, 255}, "3D slice 1");
    // The depth halves along with the sides, so level 1 has a single slice and only layer 0
    // exists.
    ExpectPixel(Texel(volumeName, 0, 0, 1, -1, 0), {60, 70, 80, 128}, "3D level 1");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // `error` is a part of the message the refused upload has to log.
    struct Refused
    {
        const char* name;
        std::function<void(TextureID)> upload;
        const char* error;
    };
    // The first case passes 139 bytes, one under the 140 needed. Faces 16 bytes apart would
    // overlap, as one takes 20. Sides of 1 << 30 multiply to 2^90 texels, past what 64 bits hold,
    // so they must be turned down before any size is computed from them.
    const Refused refused[] = {
        {"cube data one byte short",
         [&](TextureID id) { device.UploadTextureCube(id, cube.data(), 24 * 5 + 19, 24, 2, 4, 2, 0, 0); },
         "139 bytes given, 140 needed"},
        {"cube faces closer than a face's levels",
         [&](TextureID id)
         { device.UploadTextureCube(id, cube.data(), int32_t(cube.size()), 16, 2, 4, 2, 0, 0); },
         "needed"},
        {"3D data one byte short",
         [&](TextureID id) { device.UploadTexture3D(id, volume.data(), 35, 2, 2, 2, 5, 2, 0); }, "36 needed"},
        {"sides whose level sizes would overflow",
         [&](TextureID id)
         { device.UploadTexture3D(id, volume.data(), 36, 1 << 30, 1 << 30, 1 << 30, 20, 1, 0); },
         "invalid size"},
        {"3D of depth 0",
         [&](TextureID id) { device.UploadTexture3D(id, volume.data(), 36, 2, 2, 0, 5, 2, 0); },
         "invalid size"},
    };
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.name);
        const TextureID id = device.CreateTextureID();
        ConsoleCapture console;
        c.upload(id);
        EXPECT_NE(console.Text().find(c.error), std::string::npos) << console.Text();
        // A refusal comes before anything is registered: the ID must not end up naming a
        // half-filled texture.
        EXPECT_EQ(GetTextureIdMap()->Find(id), nullptr);
    }
    device.DeleteTexture(cubeID);
    device.DeleteTexture(volumeID);
}

TEST(GfxDeviceGLESResources, ADepthTexturesColourSurfaceIsMadeWithoutStorageOrError)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    constexpr int32_t kDepthFormat = 1;
    constexpr uint32_t kNoStorage = 0x40;
    // Opened before both surfaces are made, so the empty text checked below covers the colour and
    // the depth surface alike.
    ConsoleCapture console;
    RenderSurfaceBase* color =
        device.CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, 2, kDepthFormat, kNoStorage);
    const TextureID depthTexture = device.CreateTextureID();
    // The depth surface is the one that carries the texture ID, so it must get a real GL texture,
    // while the colour surface beside it stays without storage.
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(depthTexture, 4, 4, 1, 2, 2, 0);
    EXPECT_EQ(console.Text(), "");
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->flags & kSurfaceCreateFailed, 0u);
    EXPECT_NE(GLTextureForID(depthTexture), 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST(GfxDeviceGLESResources, SubRectanglesReplaceOnlyTheirPixelsInTheFormatGLTakes)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    // Where the driver takes BGRA it reorders on sampling only; here it is converted.
    scene.caps.supportsTextureFormat[14] = false;
    struct Case
    {
        const char* name;
        int32_t format;
        std::vector<uint8_t> pixel;
        Pixel expected;
    };
    // ARGB4444 is a little-endian 16-bit value: bytes 0x48, 0x8F give 0x8F48, so A 8, R 15, G 4, B
    // 8. Each is multiplied by 17 to reach 8 bits: 255, 68, 136 and 136. BGR24 has no alpha, so
    // 255 is expected there.
    const Case cases[] = {
        {"RGBA32", 4, {10, 20, 30, 40}, {10, 20, 30, 40}},  {"ARGB32", 5, {40, 10, 20, 30}, {10, 20, 30, 40}},
        {"BGRA32", 14, {30, 20, 10, 40}, {10, 20, 30, 40}}, {"BGR24", 8, {30, 20, 10}, {10, 20, 30, 255}},
        {"ARGB4444", 2, {0x48, 0x8F}, {255, 68, 136, 136}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureID id = device.CreateTextureID();
        // All bits set is white and opaque in each of these formats, so any texel the region
        // should not touch is easy to recognise.
        const std::vector<uint8_t> white(c.pixel.size() * 16, 0xFF);
        device.UploadTexture2D(id, 2, white.data(), int32_t(white.size()), 4, 4, c.format, 1, 0, 0, 0);
        // A 2x3 region at (1, 0): every remainder of a row is covered by the neighbours checked.
        const std::vector<uint8_t> region = Repeat(c.pixel, 6);
        // The region covers x 1 to 2 and y 0 to 2, which is why (3, 1) and (1, 3) must stay white.
        // A BGR24 row of it is only 6 bytes, so its source rows do not all start on a 4-byte
        // boundary.
        device.UploadTextureSubData2D(id, region.data(), int32_t(region.size()), 0, 1, 0, 2, 3, c.format, 0);
        const uint32_t name = GLTextureForID(id);
        ExpectPixel(Texel(name, 1, 0), c.expected, "inside");
        ExpectPixel(Texel(name, 2, 2), c.expected, "inside, last");
        ExpectPixel(Texel(name, 0, 0), {255, 255, 255, 255}, "left of it");
        ExpectPixel(Texel(name, 3, 1), {255, 255, 255, 255}, "right of it");
        ExpectPixel(Texel(name, 1, 3), {255, 255, 255, 255}, "above it");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        {
            ConsoleCapture console;
            device.UploadTextureSubData2D(id, region.data(), int32_t(region.size()) - 1, 0, 1, 0, 2, 3,
                                          c.format, 0);
            device.UploadTextureSubData2D(id, region.data(), int32_t(region.size()), 0, -1, 0, 2, 3, c.format,
                                          0);
            EXPECT_NE(console.Text().find("region 2x3 at 1,0"), std::string::npos) << console.Text();
            EXPECT_NE(console.Text().find("region 2x3 at -1,0"), std::string::npos) << console.Text();
            // 2^30 * 2^30 is 2^60, which is 0 in 32 bits. A byte count worked out in that width
            // would look small enough for the data given, so the region itself has to be refused.
            device.UploadTextureSubData2D(id, region.data(), int32_t(region.size()), 0, 0, 0, 1 << 30,
                                          1 << 30, c.format, 0);
            EXPECT_NE(console.Text().find("region 1073741824x1073741824"), std::string::npos)
                << console.Text();
        }
        device.DeleteTexture(id);
    }
}

TEST(GfxDeviceGLESResources, CompressedTexturesTheDriverCannotSampleAreDecodedToRGBA32)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    scene.caps.supportsTextureFormat[45] = false; // ETC2_RGB
    // 4x4 ETC2: one individual-mode block (flipped sub-blocks), big-endian.
    const std::vector<uint8_t> block = {0xA3, 0x5C, 0x1F, 0x75, 0x12, 0x34, 0x56, 0x78};
    uint8_t expected[4 * 4 * 4];
    // The expected texels come from the software decoder, called directly. The test thus checks
    // that the device uploads the decoder's output unchanged, not that the decoding itself is
    // right.
    ASSERT_TRUE(DecompressTextureImage(45, 4, 4, block.data(), 4, 4, expected));
    const TextureID id = device.CreateTextureID();
    {
        ConsoleCapture console;
        // 8 bytes are exactly the one 4x4 block. With the format switched off, the device has to
        // warn, decode and upload, and must not log an error.
        device.UploadTexture2D(id, 2, block.data(), 8, 4, 4, 45, 1, 0, 0, 0);
        EXPECT_NE(console.Text().find("WARNING: ETC2 texture format is not supported, decompressing texture"),
                  std::string::npos);
        EXPECT_EQ(console.Text().find("ERROR"), std::string::npos) << console.Text();
    }
    const uint32_t name = GLTextureForID(id);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            // Row 0 of the decoded image is compared with texel row 0, so a vertical flip on the
            // way up would fail.
            const uint8_t* p = expected + (y * 4 + x) * 4;
            ExpectPixel(Texel(name, x, y), {p[0], p[1], p[2], p[3]},
                        "texel " + std::to_string(x) + "," + std::to_string(y));
        }
    device.DeleteTexture(id);
}

TEST(GfxDeviceGLESResources, ACompressedFormatNothingDecodesUploadsFilledLevelsWithOneError)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    scene.caps.supportsTextureFormat[36] = false; // ATC_RGBA8
    // 8x8 ATC_RGBA8 with its chain: 4 blocks, then 1, 1 and 1.
    std::vector<uint8_t> blocks(7 * 16, 0x42);
    const TextureID id = device.CreateTextureID();
    {
        ConsoleCapture console;
        device.UploadTexture2D(id, 2, blocks.data(), int32_t(blocks.size()), 8, 8, 36, 4, 0, 0, 0);
        EXPECT_NE(console.Text().find("WARNING: ATC texture format is not supported, decompressing texture"),
                  std::string::npos);
        const std::string error = "ATC texture format 36 has no software decoder";
        const size_t first = console.Text().find(error);
        EXPECT_NE(first, std::string::npos) << console.Text();
        // The search resumes just behind the first hit. The texture has four levels, so an error
        // logged for every level would be found again here.
        EXPECT_EQ(console.Text().find(error, first + 1), std::string::npos) << "one error for the texture";
    }
    const uint32_t name = GLTextureForID(id);
    // A level that cannot be decoded is still uploaded, with 0xCD in every byte, so the texture
    // has all its levels. Level 2 is 2x2, which puts (1, 0) inside it.
    ExpectPixel(Texel(name, 7, 7), {0xCD, 0xCD, 0xCD, 0xCD}, "level 0");
    ExpectPixel(Texel(name, 1, 0, 2), {0xCD, 0xCD, 0xCD, 0xCD}, "level 2");
    device.DeleteTexture(id);
}

TEST(GfxDeviceGLESResources, AMultisampledTargetIsResolvedIntoATextureAndBadResolvesOnlyWarn)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    ASSERT_TRUE(scene.caps.hasMultiSampleRT);
    ASSERT_FALSE(scene.caps.hasMultiSampleAutoResolve) << "Mesa has no multisampled render-to-texture";
    // Without a texture ID the surface is only a target: its 4 samples cannot be sampled until
    // they are resolved into the single-sample surface made next.
    RenderSurfaceBase* samples = device.CreateRenderColorSurface(TextureID(), 4, 4, 4, 1, 2, 0, 0);
    ASSERT_EQ(samples->flags & kSurfaceCreateFailed, 0u);
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceBase* resolved = device.CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 0, 0);
    scene.ClearInto(samples, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    device.ResolveColorSurface(samples, resolved);
    ExpectPixel(Texel(GLTextureForID(texture), 3, 3), {0, 255, 0, 255}, "resolved");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 2, 1, 0);
    struct Case
    {
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
        const char* warning;
    };
    RenderSurfaceBase* noTexture = device.CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, 2, 0, 0);
    // In turn: a source that is not a colour surface, a destination with no texture behind it, and
    // no source at all.
    const Case cases[] = {
        {depth, resolved, "RenderTexture: Resolving non-color surfaces."},
        {samples, noTexture, "RenderTexture: Resolving NULL buffers."},
        {nullptr, resolved, "RenderTexture: Resolving NULL buffers."},
    };
    // The source turns red while the resolved texture is still green, so a refused resolve that
    // copied anyway would change the texel checked in the loop.
    scene.ClearInto(samples, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.warning);
        ConsoleCapture console;
        device.ResolveColorSurface(c.source, c.destination);
        EXPECT_NE(console.Text().find(c.warning), std::string::npos) << console.Text();
        ExpectPixel(Texel(GLTextureForID(texture), 0, 0), {0, 255, 0, 255}, "unchanged");
    }
    scene.ShowBackBuffer();
    for (RenderSurfaceBase* surface : {samples, resolved, depth, noTexture})
        device.DestroyRenderSurface(surface);
}

TEST(GfxDeviceGLESResources, GrabsCopyTheCurrentTargetIntoARenderTexture)
{
    struct Case
    {
        const char* name;
        // A sample count of 1 gives the source a texture of its own, while 4 leaves it without
        // one.
        int32_t sourceSamples, destinationFormat;
        uint32_t destinationFlags;
        GfxRect rect;
        Pixel expected;
        // 0: an 8-bit destination; else how many of its float channels hold expected / 255.
        int32_t floatChannels;
    };
    // Render-texture formats: 0 RGBA8, 2 RGBA16F, 13 RG16F; flag 4 sRGB. The
    // device leaves sRGB writes off, so an sRGB destination takes the bytes.
    const Case cases[] = {
        {"multisampled, whole and equal: resolved straight in",
         4,
         0,
         0,
         {0, 0, 4, 4},
         {51, 102, 153, 255},
         0},
        {"multisampled, part of it", 4, 0, 0, {1, 1, 2, 2}, {51, 102, 153, 255}, 0},
        {"single-sample, part of it: copied", 1, 0, 0, {2, 0, 2, 3}, {51, 102, 153, 255}, 0},
        {"into RG16F from RGBA8", 1, 13, 0, {0, 0, 4, 4}, {51, 102, 0, 0}, 2},
        {"multisampled into RGBA16F, whole", 4, 2, 0, {0, 0, 4, 4}, {51, 102, 153, 255}, 4},
        {"multisampled into RG16F, part of it", 4, 13, 0, {1, 0, 3, 2}, {51, 102, 0, 0}, 2},
        {"single-sample into sRGB, whole", 1, 0, 4, {0, 0, 4, 4}, {51, 102, 153, 255}, 0},
        {"single-sample into sRGB, part of it", 1, 0, 4, {1, 2, 3, 2}, {51, 102, 153, 255}, 0},
        {"multisampled into sRGB, whole", 4, 0, 4, {0, 0, 4, 4}, {51, 102, 153, 255}, 0},
        {"multisampled into sRGB, part of it", 4, 0, 4, {0, 1, 2, 3}, {51, 102, 153, 255}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh device for every case, so targets and cached state left by one grab cannot help
        // or hurt the next.
        ResourceScene scene;
        ASSERT_TRUE(scene.Start());
        GfxDeviceGLES& device = *scene.device;
        const TextureID sourceTexture = c.sourceSamples == 1 ? device.CreateTextureID() : TextureID();
        RenderSurfaceBase* source =
            device.CreateRenderColorSurface(sourceTexture, 4, 4, c.sourceSamples, 1, 2, 0, 0);
        const TextureID texture = device.CreateTextureID();
        RenderSurfaceBase* destination =
            device.CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, c.destinationFormat, c.destinationFlags);
        ASSERT_EQ(destination->flags & kSurfaceCreateFailed, 0u);
        // The order matters: the destination is blackened first and the source cleared last,
        // because the grab reads the current target. The source colour 0.2, 0.4, 0.6 is 51, 102,
        // 153 in 8 bits.
        scene.ClearInto(destination, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        scene.ClearInto(source, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        ConsoleCapture console;
        // The rectangle is a place in the source. The grabbed pixels land at the destination's
        // origin whatever x and y are: {2, 0, 2, 3} fills columns 0 to 1 and rows 0 to 2.
        device.GrabIntoRenderTexture(destination, nullptr, c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_EQ(console.Text(), "");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        scene.ShowBackBuffer();
        const uint32_t name = GLTextureForID(texture);
        // The two opposite corners of the grabbed area as it lies in the destination.
        for (auto [x, y] : {std::pair{0, 0}, std::pair{c.rect.width - 1, c.rect.height - 1}})
        {
            if (c.floatChannels == 0)
                ExpectPixel(Texel(name, x, y), c.expected, "inside the grab");
            else
            {
                const std::array<float, 4> texel = FloatTexel(name, x, y);
                // RG16F has two channels, so only those are compared. The tolerance of 0.003 is
                // less than one 8-bit step (1 / 255, about 0.0039), so a value off by a whole step
                // fails.
                for (int32_t i = 0; i < c.floatChannels; ++i)
                    EXPECT_NEAR(texel[size_t(i)], float(c.expected[size_t(i)]) / 255.0f, 0.003f)
                        << "channel " << i;
            }
        }
        // A grab narrower than 4 leaves column 3 alone, so the corner must still hold the black of
        // the first clear.
        if (c.rect.width < 4 && c.floatChannels == 0)
            ExpectPixel(Texel(name, 3, 3), {0, 0, 0, 255}, "outside the grab");
        device.DestroyRenderSurface(source);
        device.DestroyRenderSurface(destination);
    }
}

// The OpenGL ES 2 and 3 levels answer their renderer codes; Alpha8 reads
// back the alpha at both, and a render texture of a half format samples
// unfiltered where the device cannot filter halves.
TEST(GfxDeviceGLESResources, BothLevelsReadAlphaAndLeaveUnfilterableFormatsUnfiltered)
{
    const std::pair<int32_t, int32_t> levels[] = {{1, kGfxRendererOpenGLES20}, {2, kGfxRendererOpenGLES3x}};
    for (const auto& [level, renderer] : levels)
    {
        SCOPED_TRACE(level);
        // Declared before the scene, so it is destroyed only after the scene and its device.
        ScopedRenderTextureCaps renderTextureCaps;
        ResourceScene scene;
        ASSERT_TRUE(scene.Start(level));
        GfxDeviceGLES& device = *scene.device;
        EXPECT_EQ(device.GetRenderer(), renderer);
        RenderSurfaceBase* target =
            device.CreateRenderColorSurface(device.CreateTextureID(), 4, 4, 1, 1, 2, 0, 0);
        scene.ClearInto(target, ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
        // The image is one byte in size. The second byte is a guard: a readback that writes a
        // whole RGBA pixel instead of the alpha would overwrite it. Alpha 0.8 comes back as 0.8 *
        // 255 = 204.
        uint8_t alpha[2] = {0, 0xAB};
        ImageReference image(1, 1, 1, 1, alpha);
        ASSERT_TRUE(device.ReadbackImage(image, 1, 1, 1, 1, 0, 0));
        EXPECT_EQ(alpha[0], 204);
        EXPECT_EQ(alpha[1], 0xAB);
        device.DestroyRenderSurface(target);

        for (const bool filterable : {true, false})
        {
            GetGraphicsCaps().gles.hasHalfFloatLinear = filterable;
            RenderTexture texture(kMemBaseObject, kCreationModeNormal);
            ASSERT_TRUE(texture.SetColorFormat(2));
            // Filter mode 1 is asked for both times. ApplySettings must lower it to 0 where halves
            // cannot be filtered, and GetFilterMode must report the mode in effect, not the one
            // requested.
            texture.SetFilterMode(1);
            texture.ApplySettings();
            EXPECT_EQ(texture.GetFilterMode(), filterable ? 1 : 0);
        }
    }
}

TEST(GfxDeviceGLESResources, ImagesAreReadBackInTheirFormatAtTheirPlace)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceBase* target = device.CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 0, 0);
    scene.ClearInto(target, ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f));
    struct Case
    {
        const char* name;
        int32_t format, pixelBytes;
        std::vector<uint8_t> expected; // one pixel
    };
    const float floats[4] = {51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 204 / 255.0f};
    std::vector<uint8_t> rgbaFloat(16), argbFloat(16);
    std::memcpy(rgbaFloat.data(), floats, 16);
    // Rotates the channels so that alpha comes first: slot 0 takes floats[3], slots 1 to 3 take
    // floats[0] to floats[2].
    for (int i = 0; i < 4; ++i)
        std::memcpy(argbFloat.data() + i * 4, &floats[(i + 3) % 4], 4);
    // In RGB565, 0.2 * 31 rounds to 6, 0.4 * 63 to 25 and 0.6 * 31 to 19. Packed as 6 << 11 | 25
    // << 5 | 19 this is 0x3333, so both bytes are 0x33.
    const Case cases[] = {
        {"RGBA32", 4, 4, {51, 102, 153, 204}}, {"ARGB32", 5, 4, {204, 51, 102, 153}},
        {"RGB24", 3, 3, {51, 102, 153}},       {"Alpha8", 1, 1, {204}},
        {"RGB565", 7, 2, {0x33, 0x33}}, // R 6, G 25, B 19
        {"RGBAFloat", 20, 16, rgbaFloat},      {"ARGBFloat", 6, 16, argbFloat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A 5x4 image with one spare byte a row; the 2x2 read lands at (2, 1).
        const int32_t rowBytes = 5 * c.pixelBytes + 1;
        std::vector<uint8_t> pixels(size_t(rowBytes * 4), 0xAB);
        ImageReference image(c.format, 5, 4, rowBytes, pixels.data());
        // The source rectangle is 2x2 at (1, 1) of the target, and its place in the image is
        // column 3, row 1. The target has one colour throughout, so what is tested is the
        // conversion and where the bytes land.
        ASSERT_TRUE(device.ReadbackImage(image, 1, 1, 2, 2, 3, 1));
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 5; ++x)
            {
                const uint8_t* p = pixels.data() + y * rowBytes + x * c.pixelBytes;
                // The written pixels are columns 3 and 4 of rows 1 and 2, up against the image's
                // right side. A row step that ignored the spare byte would shift row 2 and fail
                // both inside and outside the area.
                const bool inside = x >= 3 && y >= 1 && y <= 2;
                for (int32_t b = 0; b < c.pixelBytes; ++b)
                {
                    if (inside)
                        EXPECT_EQ(p[b], c.expected[size_t(b)]) << x << "," << y << " byte " << b;
                    else
                        EXPECT_EQ(p[b], 0xAB) << x << "," << y << " byte " << b;
                }
            }
        EXPECT_EQ(pixels[size_t(rowBytes - 1)], 0xAB) << "the spare byte";
    }
    {
        // RGBAHalf: 0.2 to 0.8 in half floats.
        std::vector<uint16_t> halves(4, 0);
        ImageReference image(17, 1, 1, 8, reinterpret_cast<uint8_t*>(halves.data()));
        ASSERT_TRUE(device.ReadbackImage(image, 0, 0, 1, 1, 0, 0));
        // 0.2 is 1.6 * 2^-3: exponent field 12 gives 0x3000, and 0.6 * 1024, cut to 614, gives
        // 0x266. 0.8 has the same fraction two exponents higher, hence 0x3A66.
        EXPECT_EQ(halves[0], 0x3266); // 0.2
        EXPECT_EQ(halves[3], 0x3A66); // 0.8
    }
    struct Refused
    {
        const char* name;
        int32_t format, width, x, destX;
    };
    // The second case is 4 wide at column 1, so it would end at column 5 of a 4-wide image.
    const Refused refused[] = {
        {"a compressed image", 10, 4, 0, 0},
        {"past the image's right side", 4, 4, 0, 1},
        {"a negative place", 4, 4, 0, -1},
        {"a negative source", 4, 4, -1, 0},
    };
    for (const Refused& c : refused)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels(64, 0xAB);
        ImageReference image(c.format, 4, 4, 16, pixels.data());
        ConsoleCapture console;
        EXPECT_FALSE(device.ReadbackImage(image, c.x, 0, c.width, 4, c.destX, 0));
        // A refusal must come before the first write: the caller's pixels stay as they were.
        EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0xAB));
    }
    {
        std::vector<uint8_t> pixels(64, 0xAB);
        // The width is 0 although the row size and the memory behind it are real, so the check has
        // to look at the image's own sides.
        ImageReference empty(4, 0, 4, 16, pixels.data());
        ConsoleCapture console;
        EXPECT_FALSE(device.ReadbackImage(empty, 0, 0, 1, 1, 0, 0)) << "an image of no width";
    }
    scene.ShowBackBuffer();
    device.DestroyRenderSurface(target);
}

TEST(GfxDeviceGLESResources, NewBackBufferSurfacesAreDrawnThroughTheScreensFramebuffer)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    device.SetBackBufferColorDepthSurface(&scene.screen.color, &scene.screen.depth);
    RenderSurfaceBase* color = device.GetBackBufferColorSurface();
    EXPECT_EQ(color->backBuffer, 1);
    EXPECT_EQ(color->width, kSize);
    // The targets are set again after the exchange, so that the clear goes to the surfaces the
    // device has just been given.
    scene.ShowBackBuffer();
    device.SetViewport(GfxRect{0, 0, kSize, kSize});
    device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // Read through the screen itself rather than through the device, which shows that the pixels
    // arrived there.
    ExpectPixel(scene.screen.ReadPixel(3, 3), {255, 0, 0, 255}, "the screen");
}

TEST(GfxDeviceGLESResources, FloatTargetsAndMultisampledTargetsAreReadBackWhole)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    // Render-texture format 11: RGBA float.
    RenderSurfaceBase* hdr = device.CreateRenderColorSurface(device.CreateTextureID(), 2, 2, 1, 1, 2, 11, 0);
    ASSERT_EQ(hdr->flags & kSurfaceCreateFailed, 0u);
    // The first two values lie outside 0 to 1, and all four are sums of powers of two that a float
    // holds exactly. The float readback can therefore be compared for equality.
    scene.ClearInto(hdr, ColorRGBAf(2.5f, -1.0f, 0.125f, 1.0f));
    float rgba[4] = {};
    ImageReference floats(20, 1, 1, 16, reinterpret_cast<uint8_t*>(rgba));
    ASSERT_TRUE(device.ReadbackImage(floats, 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(rgba[0], 2.5f);
    EXPECT_EQ(rgba[1], -1.0f);
    EXPECT_EQ(rgba[2], 0.125f);
    uint8_t bytes[4] = {};
    ImageReference clamped(4, 1, 1, 4, bytes);
    // The same target read into an 8-bit image is clamped: 2.5 becomes 255 and -1 becomes 0, with
    // no wrapping.
    ASSERT_TRUE(device.ReadbackImage(clamped, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);

    RenderSurfaceBase* samples = device.CreateRenderColorSurface(TextureID(), 2, 2, 4, 1, 2, 0, 0);
    scene.ClearInto(samples, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
    ImageReference resolved(4, 1, 1, 4, bytes);
    // Samples cannot be read directly, so the device has to resolve them first. `bytes` is reused,
    // and its old green value of 0 is overwritten with the expected 0.
    ASSERT_TRUE(device.ReadbackImage(resolved, 1, 0, 1, 1, 0, 0));
    EXPECT_EQ((Pixel{bytes[0], bytes[1], bytes[2], bytes[3]}), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    scene.ShowBackBuffer();
    device.DestroyRenderSurface(hdr);
    device.DestroyRenderSurface(samples);
}

TEST(GfxDeviceGLESResources, DiscardedSurfacesLoadNothingAndPendingOnesStoreNothing)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    RenderSurfaceBase* pending =
        device.CreateRenderColorSurface(device.CreateTextureID(), 2, 2, 1, 1, 2, 0, 0);
    RenderSurfaceBase* other = device.CreateRenderColorSurface(device.CreateTextureID(), 2, 2, 1, 1, 2, 0, 0);
    // Makes `pending` the current target, while `other` is never drawn into. That is the only
    // difference between the two discards below.
    scene.ClearInto(pending, ColorRGBAf(0, 0, 0, 1));
    device.DiscardContents(pending);
    device.DiscardContents(other);
    RenderSurfaceBase* none = nullptr;
    // A null surface is accepted and nothing happens.
    device.DiscardContents(none);
    EXPECT_EQ(pending->loadAction, 2);
    // Only the current target has contents still to be stored, and dropping them takes a driver
    // that can invalidate a framebuffer. Elsewhere the store action stays 0.
    EXPECT_EQ(pending->storeAction, scene.caps.gles.hasInvalidateFramebuffer ? 1 : 0);
    EXPECT_EQ(other->loadAction, 2);
    EXPECT_EQ(other->storeAction, 0);
    scene.ShowBackBuffer();
    device.DestroyRenderSurface(pending);
    device.DestroyRenderSurface(other);
}

TEST(GfxDeviceGLESResources, ObjectsAreLabelledWhereTheDriverKeepsLabels)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    if (!scene.caps.gles.hasDebugLabel)
        GTEST_SKIP() << "the driver has no debug labels";
    // Reads a label back from the driver. `kind` is the wrapper's own number for the object type:
    // below, 8 goes with a texture, 9 with a renderbuffer and 0 with a buffer.
    const auto label = [&](int32_t kind, uint32_t name)
    {
        char text[64] = {};
        int32_t length = 0;
        device.GetWrapper().GetObjectLabel(kind, name, 64, &length, text);
        return std::string(text, size_t(length));
    };
    const std::vector<uint8_t> red{255, 0, 0, 255};
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, 2, red.data(), 4, 1, 1, 4, 1, 0, 0, 0);
    // The texture is uploaded first, because a label hangs on a GL object and a bare ID has none
    // yet.
    device.SetTextureName(texture, "Sky");
    EXPECT_EQ(label(8, GLTextureForID(texture)), "Sky");
    RenderSurfaceBase* samples = device.CreateRenderColorSurface(TextureID(), 2, 2, 4, 1, 2, 0, 0);
    device.SetRenderSurfaceName(samples, "Scene MSAA");
    // A multisampled surface without a texture lives in a renderbuffer, so that is the object that
    // must carry the name.
    EXPECT_EQ(label(9, static_cast<RenderSurfaceGLES*>(samples)->renderbuffer), "Scene MSAA");
    GfxBuffer* buffer = device.CreateVertexBuffer();
    const std::vector<uint8_t> vertices(16, 7);
    device.UpdateBuffer(buffer, 0, 0, 16, vertices.data(), 0);
    device.SetBufferName(buffer, "Quad");
    // The label belongs to the GL buffer underneath, reached through the draw buffer's data
    // buffer.
    EXPECT_EQ(label(0, static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer()->GetName()), "Quad");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // An ID that has no texture behind it can be named without effect.
    device.SetTextureName(device.CreateTextureID(), "unknown: nothing");
    device.DeleteBuffer(buffer);
    device.DestroyRenderSurface(samples);
    device.DeleteTexture(texture);
}
} // namespace

namespace
{
GLint TextureParameter(uint32_t texture, GLenum parameter)
{
    GLint value = 0;
    // Binds on whichever unit is active and, unlike Texel, does not put the old binding back. A
    // test that goes on sampling through the device should not count on that unit.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

TEST(GfxDeviceGLESResources, SurfacesGetTheirLevelsSamplingAndShadowComparison)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    const TextureID mipmapped = device.CreateTextureID();
    RenderSurfaceBase* color = device.CreateRenderColorSurface(mipmapped, 8, 4, 1, 1, 2, 0, 0x02);
    ASSERT_EQ(color->flags & kSurfaceCreateFailed, 0u);
    // Flag 0x02 asks for the whole mip chain: 8x4, 4x2, 2x1 and 1x1 make 4 levels.
    EXPECT_EQ(TextureParameter(GLTextureForID(mipmapped), GL_TEXTURE_IMMUTABLE_LEVELS), 4);
    EXPECT_EQ(TextureParameter(GLTextureForID(mipmapped), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(GLTextureForID(mipmapped), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);

    const TextureID shadow = device.CreateTextureID();
    // Flag 0x08 turns on depth comparison for shadow sampling. The surface made without it further
    // down must keep comparison off, so that its depth can be sampled as plain values.
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(shadow, 4, 4, 1, 2, 1, 0x08);
    ASSERT_EQ(depth->flags & kSurfaceCreateFailed, 0u);
    EXPECT_EQ(TextureParameter(GLTextureForID(shadow), GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(TextureParameter(GLTextureForID(shadow), GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    const TextureID plain = device.CreateTextureID();
    RenderSurfaceBase* plainDepth = device.CreateRenderDepthSurface(plain, 4, 4, 1, 2, 1, 0);
    EXPECT_EQ(TextureParameter(GLTextureForID(plain), GL_TEXTURE_COMPARE_MODE), GL_NONE);

    RenderSurfaceBase* many = device.CreateRenderColorSurface(TextureID(), 4, 4, 1000, 1, 2, 0, 0);
    EXPECT_EQ(many->flags & kSurfaceCreateFailed, 0u);
    // A sample count beyond the driver's limit is lowered to that limit and recorded on the
    // surface, instead of making the creation fail.
    EXPECT_EQ(many->samples, scene.caps.gles.maxSamples);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (RenderSurfaceBase* surface : {color, depth, plainDepth, many})
        device.DestroyRenderSurface(surface);
}

// What the shell's storage hook saw; with `accept` it makes one level itself.
struct ShellStorage
{
    // The hook is installed as a plain function pointer with nowhere to carry state, so its
    // settings and findings are static. They persist between cases and are reset before each one.
    static inline bool accept = false;
    static inline int32_t calls = 0;
    static inline uint32_t boundTexture = 0;
    static bool Supply(RenderSurfaceBase& surface, uint32_t texture, int32_t dimension)
    {
        ++calls;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Folds two checks into one value: the texture's name when it is bound and the dimension
        // is 2, otherwise 0, which no created texture has.
        boundTexture = uint32_t(bound) == texture && dimension == 2 ? texture : 0;
        // One level, although the surface asks for its mip chain, so the level count later tells
        // whose storage the texture got.
        if (accept)
            glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, surface.width, surface.height);
        return accept;
    }
};

TEST(GfxDeviceGLESResources, TheShellSuppliesTheStorageOfSurfacesItBacksWhenItsHookTakesThem)
{
    struct Case
    {
        const char* name;
        bool installed, accept;
        uint32_t flags;
        int32_t calls, levels;
    };
    // A 4x4 surface asking for its mip chain (flag 0x02): 3 levels when the device makes it.
    const Case cases[] = {
        {"backed by the shell", true, true, 0x402, 1, 1},
        {"the shell declines", true, false, 0x402, 1, 3},
        {"no hook installed", false, true, 0x402, 0, 3},
        {"not backed by the shell", true, true, 0x02, 0, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResourceScene scene;
        ASSERT_TRUE(scene.Start());
        GfxDeviceGLES& device = *scene.device;
        ShellStorage::accept = c.accept;
        ShellStorage::calls = 0;
        SetExternalSurfaceStorageGLES(c.installed ? &ShellStorage::Supply : nullptr);
        const TextureID texture = device.CreateTextureID();
        RenderSurfaceBase* surface = device.CreateRenderColorSurface(texture, 4, 4, 1, 1, 2, 0, c.flags);
        // Removed straight after the one creation it is meant for and ahead of the next assertion,
        // so a failing case cannot leave the hook installed for later tests.
        SetExternalSurfaceStorageGLES(nullptr);
        ASSERT_EQ(surface->flags & kSurfaceCreateFailed, 0u);
        const uint32_t name = GLTextureForID(texture);
        EXPECT_EQ(ShellStorage::calls, c.calls);
        if (c.calls > 0)
        {
            EXPECT_EQ(ShellStorage::boundTexture, name) << "the hook works on the bound surface texture";
        }
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_IMMUTABLE_LEVELS), c.levels);
        // The device sets the sampling state in every case, including the one where the shell made
        // the storage.
        EXPECT_EQ(TextureParameter(name, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        // Storage from either maker must also work as a render target, not just have the right
        // parameters.
        scene.ClearInto(surface, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        scene.ShowBackBuffer();
        ExpectPixel(Texel(name, 3, 3), {0, 255, 0, 255}, "drawn into");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        device.DestroyRenderSurface(surface);
    }
}
} // namespace

namespace
{
// The first `size` bytes at `offset` of a GL buffer.
std::vector<uint8_t> BufferBytes(uint32_t buffer, uint32_t offset, uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    // The copy-read target takes no part in drawing, so the vertex and index buffer bindings are
    // left alone. If mapping fails the bytes stay 0, which cannot match the fill or index data
    // expected.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    if (const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, offset, size, GL_MAP_READ_BIT))
    {
        std::memcpy(bytes.data(), mapped, size);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

TEST(GfxDeviceGLESResources, TheDynamicVertexBufferPlacesEachChunkInGLBuffers)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    DynamicVBO* vbo = scene.device->GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    // Two chunks of one frame: the second lands behind the first where chunks share buffers.
    for (uint8_t fill : {uint8_t(0x11), uint8_t(0x22)})
    {
        SCOPED_TRACE(int(fill));
        DynamicVBOChunkHandle handle;
        // Room for 3 vertices of 12 bytes and 3 indices of 16 bits, hence the 36 and 6 bytes
        // written below.
        ASSERT_TRUE(vbo->GetChunk(12, 3, 3, kDynamicVBOTriangles, handle));
        std::memset(handle.vbPtr, fill, 36);
        const uint16_t indices[3] = {0, 1, 2};
        std::memcpy(handle.ibPtr, indices, sizeof(indices));
        // Memory is written between GetChunk and ReleaseChunk. Release takes the counts really
        // used, and only after it does the test ask where the chunk ended up.
        vbo->ReleaseChunk(handle, 3, 3);
        const DynamicVBOChunkInfo* info = vbo->GetChunkInfo(handle, false);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->vertexBuffer, nullptr);
        const DataBufferGLES* vertices = static_cast<DrawBufferGLES*>(info->vertexBuffer)->GetDataBuffer();
        const DataBufferGLES* index = static_cast<DrawBufferGLES*>(info->indexBuffer)->GetDataBuffer();
        ASSERT_NE(vertices, nullptr);
        ASSERT_NE(index, nullptr);
        // The second chunk may share a buffer with the first, so its bytes have to be looked up at
        // the offset the info gives, not at the buffer's start.
        EXPECT_EQ(BufferBytes(vertices->GetName(), info->vertexByteOffset, 36),
                  std::vector<uint8_t>(36, fill));
        // The indices 0, 1, 2 as little-endian 16-bit values.
        EXPECT_EQ(BufferBytes(index->GetName(), info->indexByteOffset, 6),
                  (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace

namespace
{
// Draws a red quad at depth `z` (clip space) into a framebuffer of `depthTexture` and a colour
// renderbuffer, depth-tested with GL_LESS; answers whether the quad passed.
bool QuadPassesDepth(uint32_t depthTexture, float z)
{
    // The corners come from gl_VertexID alone, so no vertex buffer is needed: 0 gives (-1, -1), 1
    // gives (3, -1) and 2 gives (-1, 3). This one triangle covers the whole viewport.
    const char* vertexText = "#version 300 es\nuniform float z;\nvoid main() {\n"
                             "vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;\n"
                             "gl_Position = vec4(p, z, 1.0); }\n";
    const char* fragmentText = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                               "void main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER), fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vertex, 1, &vertexText, nullptr);
    glShaderSource(fragment, 1, &fragmentText, nullptr);
    glCompileShader(vertex);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLuint framebuffer = 0, color = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
    // The device may have left any of this state set, and a scissor, blend or mask could hide the
    // result. It is set here with direct GL calls, so the caller must tell the device afterwards.
    glViewport(0, 0, 4, 4);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Only the colour is cleared: the depth attachment holds the copy under test.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // With depth writes off, drawing leaves the texture as it was, so a second call tests against
    // the same depth.
    glDepthMask(GL_FALSE);
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "z"), z);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t rgba[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // Red 255 can only come from the fragment shader; a fragment that failed the depth test leaves
    // the clear's 0.
    return rgba[0] == 255;
}

TEST(GfxDeviceGLESResources, TheCurrentDepthIsCopiedIntoADepthTexture)
{
    ResourceScene scene;
    ASSERT_TRUE(scene.Start());
    GfxDeviceGLES& device = *scene.device;
    RenderSurfaceBase* color = device.CreateRenderColorSurface(TextureID(), 4, 4, 1, 1, 2, 0, 0);
    // The source depth has no texture of its own, so what the quads are tested against can only
    // have come from the copy.
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(TextureID(), 4, 4, 1, 2, 1, 0);
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceBase* copy = device.CreateRenderDepthSurface(texture, 4, 4, 1, 2, 1, 0);
    ASSERT_EQ(copy->flags & kSurfaceCreateFailed, 0u);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.SetViewport(GfxRect{0, 0, 4, 4});
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 0.25f, 0);
    // The source is named by its colour surface; the depth copied is the 0.25 in the depth surface
    // set together with it as the current target.
    device.ResolveDepthIntoTexture(color, copy);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Depth 0.25 is clip z -0.5: a quad in front of it passes, one behind fails.
    EXPECT_TRUE(QuadPassesDepth(GLTextureForID(texture), -0.6f));
    // Window depth is (z + 1) / 2: -0.6 gives 0.2, less than 0.25, and -0.4 gives 0.3. The two
    // together pin the copied depth between 0.2 and 0.3.
    EXPECT_FALSE(QuadPassesDepth(GLTextureForID(texture), -0.4f));
    // The quads changed the program, viewport, depth state and bindings behind the device's back.
    // It has to drop what it remembers before it sets targets again, or it might skip calls it
    // believes are already done.
    device.InvalidateState();
    scene.ShowBackBuffer();
    for (RenderSurfaceBase* surface : {color, depth, copy})
        device.DestroyRenderSurface(surface);
}
} // namespace
