/*
 * Checks how texture data enters and leaves the Metal device: uploads, partial updates,
 * back-buffer reads, grabs into render textures and object labels. Upload tests pass tightly
 * packed mip chains under small texture ids, then look the texture up by id and compare its
 * format, level count or stored bytes. Read tests open a frame, put known colours in the back
 * buffer by a clear or by direct writes, and read them back before or during the end of the frame.
 * Refused uploads must leave either no texture or an unchanged one.
 */
#include "Runtime/Graphics/Device/Metal/MetalContext.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/Metal/GfxDeviceMetalFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace
{
// Adds up the levels of one face, halving each side per level and holding it at 1 once it would
// reach 0. For 8 x 8 RGBA32 with 4 levels that is 256 + 64 + 16 + 4 = 340 bytes.
uint64_t ChainBytes(int32_t width, int32_t height, int32_t format, int32_t levels)
{
    uint64_t total = 0;
    for (int32_t level = 0; level < levels; ++level)
        total += ComputeTextureLevelSize(std::max(width >> level, 1), std::max(height >> level, 1), format);
    return total;
}

// Byte n holds n modulo 256, since the counter wraps, so a stored byte tells the low eight bits of
// the offset it was read from.
std::vector<uint8_t> Counting(size_t size)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

class GfxDeviceMetalTextureTest : public GfxDeviceMetalFixture
{
protected:
    // Textures are deleted while the device still exists. Ids a test never used are deleted as
    // well, so a new test needs no cleanup of its own as long as it stays within 1 to 20.
    void TearDown() override
    {
        for (int32_t id = 1; id <= 20; ++id)
            Gfx().DeleteTexture(TextureID(id));
        GfxDeviceMetalFixture::TearDown();
    }
};

TEST_F(GfxDeviceMetalTextureTest, LevelsSmallerThanABlockAreNotUploaded)
{
    struct Case
    {
        const char* name;
        bool cube;
        int32_t format;
        uint32_t levels;
    };
    // The base size is 64 x 64. Blocks of 16 keep 64, 32 and 16, which is three levels; blocks of
    // 8 also keep the level of 8, which makes four; RGBA32 goes down to 1 x 1 in seven.
    const Case cases[] = {
        {"4-bit PVRTC cube: blocks of 16", true, 32, 3},
        {"4-bit PVRTC 2D: blocks of 8", false, 32, 4},
        {"2-bit PVRTC 2D: blocks of 16", false, 31, 3},
        {"RGBA32 keeps every level", false, 4, 7},
    };
    int32_t id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The source holds the full seven-level chain even when fewer levels are uploaded. The
        // distance between faces must come from this size, not from the levels kept.
        const uint64_t face = ChainBytes(64, 64, c.format, 7);
        const std::vector<uint8_t> data = Counting(size_t(face) * (c.cube ? 6 : 1));
        if (c.cube)
            Gfx().UploadTextureCube(TextureID(id), data.data(), int32_t(data.size()), int32_t(face), 64,
                                    c.format, 7, 0, 0);
        else
            Gfx().UploadTexture2D(TextureID(id), 2, data.data(), int32_t(data.size()), 64, 64, c.format, 7, 0,
                                  0, 0);
        mtl::Texture* texture = Gfx().FindTexture(TextureID(id));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->MipmapLevelCount(), c.levels);
        EXPECT_EQ(texture->TextureType(), uint32_t(c.cube ? mtl::kTextureTypeCube : mtl::kTextureType2D));
        // Each face starts its levels where the previous face's chain ended.
        const size_t lastFace = c.cube ? 5 : 0;
        // Storage takes the level, then the face. The expected value is the low byte of the face's
        // offset in the source, which is 5 * face for the last face of a cube.
        EXPECT_EQ(texture->Storage(0, uint32_t(lastFace))[0], uint8_t(face * lastFace));
        ++id;
    }
}

TEST_F(GfxDeviceMetalTextureTest, UploadsConvertWhatMetalDoesNotStoreAsGiven)
{
    struct Case
    {
        const char* name;
        int32_t format;
        std::vector<uint8_t> texel;
        uint32_t pixelFormat;
        std::vector<uint8_t> stored;
    };
    // In the ARGB4444 case the bytes 0x34, 0x12 form the little-endian value 0x1234: A 1, R 2, G
    // 3, B 4. Moving alpha to the end gives 0x2341, stored as 0x41, 0x23. RGB24 has no alpha, so
    // 255 is filled in.
    const Case cases[] = {
        {"RGB24 as RGBA8", 3, {1, 2, 3}, mtl::kPixelFormatRGBA8Unorm, {1, 2, 3, 255}},
        {"ARGB32 as RGBA8", 5, {9, 1, 2, 3}, mtl::kPixelFormatRGBA8Unorm, {1, 2, 3, 9}},
        {"RGBA32 as is", 4, {1, 2, 3, 4}, mtl::kPixelFormatRGBA8Unorm, {1, 2, 3, 4}},
        {"BGRA32 as is", 14, {1, 2, 3, 4}, mtl::kPixelFormatBGRA8Unorm, {1, 2, 3, 4}},
        {"ARGB4444 as RGBA4444", 2, {0x34, 0x12}, mtl::kPixelFormatABGR4Unorm, {0x41, 0x23}},
    };
    int32_t id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Gfx().UploadTexture2D(TextureID(id), 2, c.texel.data(), int32_t(c.texel.size()), 1, 1, c.format, 1, 0,
                              0, 0);
        mtl::Texture* texture = Gfx().FindTexture(TextureID(id));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->PixelFormat(), c.pixelFormat);
        // Comparing the whole vector also checks that a 1 x 1 level takes no more bytes than its
        // one texel.
        EXPECT_EQ(texture->Storage(0, 0), c.stored);
        ++id;
    }
    // sRGB colour space picks the sRGB variant.
    const uint8_t texel[4] = {};
    // Same texel format as the RGBA32 case above; only the last argument differs, 1 instead of 0.
    Gfx().UploadTexture2D(TextureID(id), 2, texel, 4, 1, 1, 4, 1, 0, 0, 1);
    EXPECT_EQ(Gfx().FindTexture(TextureID(id))->PixelFormat(), uint32_t(mtl::kPixelFormatRGBA8Unorm_sRGB));
}

TEST_F(GfxDeviceMetalTextureTest, ShortOrOutOfRangeUploadsAreRefusedBeforeTheLayer)
{
    // The array is larger than the sizes under test, so a case that claims too few bytes differs
    // from a good upload only in the size it passes.
    const std::vector<uint8_t> data(4096, 7);
    struct Case
    {
        const char* name;
        int32_t width, height, format, mipCount, size;
    };
    // An 8 x 8 RGBA32 level needs 256 bytes, and 255 are claimed. Its four-level chain needs 340,
    // and 339 are claimed. Five levels are one too many, because 8, 4, 2, 1 already ends the
    // chain.
    const Case cases[] = {
        {"one byte short", 8, 8, 4, 1, 255},
        {"short of the last level", 8, 8, 4, 4, int32_t(ChainBytes(8, 8, 4, 4)) - 1},
        {"more levels than the size has", 8, 8, 4, 5, 4096},
        {"negative width", -8, 8, 4, 1, 4096},
        {"a side past the limit", 1 << 20, 1, 4, 1, 4096},
        {"a format without a size", 8, 8, 200, 1, 4096},
        // 1 x 6 ETC2 is stored in 12 bytes, but its texture holds two 8-byte blocks.
        {"fewer bytes than the blocks of a small level", 1, 6, 45, 1, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        // The same id serves all the cases: as long as each is refused, nothing is ever registered
        // under it.
        Gfx().UploadTexture2D(TextureID(1), 2, data.data(), c.size, c.width, c.height, c.format, c.mipCount,
                              0, 0, 0);
        EXPECT_EQ(Gfx().FindTexture(TextureID(1)), nullptr);
    }
    ConsoleCapture console;
    // A face of 255 bytes is one short of the 256 that 8 x 8 RGBA32 needs, although the total
    // agrees with six such faces.
    Gfx().UploadTextureCube(TextureID(2), data.data(), 6 * 255, 255, 8, 4, 1, 0, 0);
    EXPECT_EQ(Gfx().FindTexture(TextureID(2)), nullptr);

    // Sub-rectangles: inside the level, of a format stored as given, with their bytes.
    Gfx().UploadTexture2D(TextureID(3), 2, data.data(), 256, 8, 8, 4, 1, 0, 0, 0);
    // A 2 x 2 patch of four-byte texels is exactly 16 bytes.
    const std::vector<uint8_t> patch(16, 0xAB);
    // Columns and rows 6 and 7 are the last of the 8 x 8 level, so this patch touches both edges
    // and is still accepted.
    Gfx().UploadTextureSubData2D(TextureID(3), patch.data(), 16, 0, 6, 6, 2, 2, 4, 0);
    EXPECT_EQ(Gfx().FindTexture(TextureID(3))->Storage(0, 0)[(6 * 8 + 6) * 4], 0xAB);
    // Each entry breaks one condition of the accepted call. At x = 7 a patch two wide would end at
    // column 9 of 8, level 1 was never uploaded, and 15 bytes are one short.
    const struct
    {
        const char* name;
        int32_t x, y, level, size, format;
    } refused[] = {
        {"past the right edge", 7, 0, 0, 16, 4},  {"past the bottom", 0, 7, 0, 16, 4},
        {"negative x", -1, 0, 0, 16, 4},          {"missing level", 0, 0, 1, 16, 4},
        {"short data", 0, 0, 0, 15, 4},           {"another stored format", 0, 0, 0, 16, 14},
        {"a compressed format", 0, 0, 0, 16, 10}, {"converted format", 0, 0, 0, 16, 3},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        // A copy, not a reference: a reference would follow the texture and compare equal to
        // itself after a write.
        const std::vector<uint8_t> before = Gfx().FindTexture(TextureID(3))->Storage(0, 0);
        Gfx().UploadTextureSubData2D(TextureID(3), patch.data(), c.size, c.level, c.x, c.y, 2, 2, c.format,
                                     0);
        EXPECT_EQ(Gfx().FindTexture(TextureID(3))->Storage(0, 0), before);
    }
}

TEST_F(GfxDeviceMetalTextureTest, ReadPixelsReadsBottomUpRowsOfTheBackBuffer)
{
    Gfx().BeginFrame();
    // Rows of the drawable (top-down) hold their row number in blue.
    mtl::Texture* drawable = AsMetalSurface(Gfx().GetBackBufferColorSurface())->texture;
    ASSERT_NE(drawable, nullptr);
    ASSERT_EQ(drawable->Height(), kHeight);
    // Writes go straight into the drawable's storage, with no command encoded.
    std::vector<uint8_t>& bytes = drawable->Storage(0, 0);
    for (uint32_t row = 0; row < kHeight; ++row)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // The drawable stores blue first. Row and column are cut to a byte, so row 479 is
            // written as 479 - 256 = 223.
            uint8_t* bgra = &bytes[(row * kWidth + x) * 4];
            bgra[0] = uint8_t(row);
            bgra[1] = uint8_t(x);
            bgra[2] = 0;
            bgra[3] = 255;
        }
    std::vector<uint8_t> rgba(10 * 10 * 4);
    ASSERT_TRUE(Gfx().ReadPixels(0, 0, 10, 10, rgba.data()));
    for (int32_t row = 0; row < 10; ++row)
    {
        // Destination row 0 is the bottom one: drawable row 479.
        EXPECT_EQ(rgba[size_t(row) * 40 + 2], uint8_t(479 - row)) << row;
        // Byte 4 starts the second pixel of the row and 1 is its green, which holds column 1. This
        // shows that columns are not mirrored while rows are flipped.
        EXPECT_EQ(rgba[size_t(row) * 40 + 4 + 1], 1) << row;
    }
    // Drawing goes on in a new command buffer; the frame still presents.
    EXPECT_NE(GetCurrentMetalCommandBuffer(), nullptr);
    EndFrame();
    EXPECT_EQ(m_Layer->PresentedCount(), 1u);
}

TEST_F(GfxDeviceMetalTextureTest, AClearColourReadsBack)
{
    Gfx().BeginFrame();
    // No draw follows the clear, so the read itself has to see to it that the pending clear
    // reaches the drawable.
    Gfx().Clear(kGfxClearColor, ColorRGBAf(1, 0.5f, 0, 1), 1.0f, 0);
    uint8_t rgba[4] = {};
    ASSERT_TRUE(Gfx().ReadPixels(5, 5, 1, 1, rgba));
    EXPECT_EQ(rgba[0], 255);
    // 0.5 * 255 is 127.5, so either neighbour is accepted.
    EXPECT_NEAR(rgba[1], 128, 1);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
    EndFrame();
    Record();
}

TEST_F(GfxDeviceMetalTextureTest, AScreenshotAsThePresentIsPreparedReadsTheFrameAndKeepsThePresent)
{
    // The read commits the frame's work; the drawable goes on the buffer after it, every frame.
    for (const float blue : {1.0f, 0.0f})
    {
        SCOPED_TRACE(blue);
        uint8_t rgba[4] = {};
        bool read = false;
        // The hook runs inside EndFrame and captures this iteration's locals by reference. It is
        // set anew each time round and must be cleared after the loop, when those locals are gone.
        m_OnPreparePresent = [&] { read = Gfx().ReadPixels(5, 5, 1, 1, rgba); };
        Gfx().BeginFrame();
        // Blue goes from 1 to 0 between the frames, so the second read cannot pass on pixels left
        // over from the first.
        Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 1, blue, 1), 1.0f, 0);
        EndFrame();
        // Also fails if the hook was never called, because the flag starts as false.
        ASSERT_TRUE(read);
        EXPECT_EQ(rgba[1], 255);
        EXPECT_EQ(rgba[2], uint8_t(blue * 255));
    }
    m_OnPreparePresent = {};
    // One present per iteration: the read in the hook neither loses a present nor adds one.
    EXPECT_EQ(m_Layer->PresentedCount(), 2u);
    EXPECT_EQ(MetalContext::Get().LastCompletedFrame(), MetalContext::Get().FrameCounter());
    Record();
}

TEST_F(GfxDeviceMetalTextureTest, GrabsCopyOrConvertIntoTheRenderTexture)
{
    MakeMesh();
    // The first target has the back buffer's own BGRA8 layout and can take a plain copy. The
    // second is RGBA16Float and needs a conversion.
    RenderSurfaceBase* same = Gfx().CreateRenderColorSurface(TextureID(10), 4, 4, 1, 1, 2, 0, 0);
    RenderSurfaceBase* half = Gfx().CreateRenderColorSurface(TextureID(11), 4, 4, 1, 1, 2, 2, 0);
    ASSERT_EQ(AsMetalSurface(half)->texture->PixelFormat(), uint32_t(mtl::kPixelFormatRGBA16Float));
    Gfx().BeginFrame();
    // Without an open pass a grab does nothing.
    Gfx().GrabIntoRenderTexture(same, nullptr, 0, 0, 4, 4);
    // 4 x 4 texels of 4 bytes, still zero.
    EXPECT_EQ(AsMetalSurface(same)->texture->Storage(0, 0), std::vector<uint8_t>(64, 0));
    Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    Gfx().GrabIntoRenderTexture(same, nullptr, 0, 0, 4, 4);
    // Cleared again so that the second grab has an open pass with a known colour, whatever the
    // first grab did to the pass.
    Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    Gfx().GrabIntoRenderTexture(half, nullptr, 0, 0, 4, 4);
    EndFrame();
    // BGRA8 copied as it is: blue is the first byte.
    const std::vector<uint8_t>& copied = AsMetalSurface(same)->texture->Storage(0, 0);
    EXPECT_EQ(copied[0], 255);
    EXPECT_EQ(copied[2], 0);
    // Into RGBA16Float: blue 1.0 (0x3C00) is the third half.
    const std::vector<uint8_t>& halves = AsMetalSurface(half)->texture->Storage(0, 0);
    uint16_t rgba[4];
    std::memcpy(rgba, halves.data(), 8);
    EXPECT_EQ(rgba[0], 0u);
    EXPECT_EQ(rgba[2], 0x3C00u);
    // Alpha was cleared to 1.0 and must convert along with the colour.
    EXPECT_EQ(rgba[3], 0x3C00u);
    Record();
    Gfx().DestroyRenderSurface(same);
    Gfx().DestroyRenderSurface(half);
    // Destroying the surface also takes its texture out of the lookup by id.
    EXPECT_EQ(Gfx().FindTexture(TextureID(10)), nullptr);
}

TEST_F(GfxDeviceMetalTextureTest, ReadbackImageFillsTheImageAtItsOffset)
{
    Gfx().BeginFrame();
    Gfx().Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // A 4 x 4 image of three-byte texels, 12 bytes a row, filled with a marker so that untouched
    // pixels can be told from the green clear.
    std::vector<uint8_t> pixels(4 * 4 * 3, 0x11);
    ImageReference image(3, 4, 4, 12, pixels.data());
    // The source rectangle is 2 x 2 from the origin and lands at column 1, row 1 of the image. Its
    // first byte is therefore at 12 + 3 = 15.
    ASSERT_TRUE(Gfx().ReadbackImage(image, 0, 0, 2, 2, 1, 1));
    EXPECT_EQ(pixels[0], 0x11); // outside the rectangle
    EXPECT_EQ(pixels[12 + 3 + 0], 0);
    EXPECT_EQ(pixels[12 + 3 + 1], 255);
    // A rectangle that does not fit the image reads nothing.
    EXPECT_FALSE(Gfx().ReadbackImage(image, 0, 0, 4, 4, 1, 1));
    EndFrame();
    Record();
}
TEST_F(GfxDeviceMetalTextureTest, NamesLabelTheMetalObjects)
{
    MakeMesh();
    const uint8_t texel[4] = {};
    Gfx().UploadTexture2D(TextureID(1), 2, texel, 4, 1, 1, 4, 1, 0, 0, 0);
    Gfx().SetTextureName(TextureID(1), "Albedo");
    Gfx().SetTextureName(TextureID(2), "nobody"); // unknown: nothing
    EXPECT_EQ(Gfx().FindTexture(TextureID(1))->Label(), "Albedo");
    // With four samples the surface owns two textures, and the one name has to reach both.
    RenderSurfaceBase* msaa = Gfx().CreateRenderColorSurface(TextureID(3), 4, 4, 4, 1, 2, 0, 0);
    Gfx().SetRenderSurfaceName(msaa, "Target");
    EXPECT_EQ(AsMetalSurface(msaa)->texture->Label(), "Target");
    EXPECT_EQ(AsMetalSurface(msaa)->second->Label(), "Target");
    Gfx().SetBufferName(m_Vertices, "Positions");
    EXPECT_EQ(m_Vertices->Current()->Label(), "Positions");
    Gfx().DestroyRenderSurface(msaa);
}
} // namespace
