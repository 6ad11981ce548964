/*
 * Checks how textures are read and written from the CPU side: single pixels, rectangles and levels
 * of 32-bit colours, copies from the render target, and the final upload. The named texture helper
 * numbers the level bytes 0, 1, 2 and so on, so an expected value can be worked out from its
 * offset. Errors are compared as complete lists, so a surplus message fails a test just as a
 * missing one does. The read-back tests put a recording device in place of the current one and
 * look both at the arguments it was given and at the bytes that arrived in the texture.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <array>
#include <cstring>

namespace
{
// A device of an OpenGL ES renderer that reads back a rectangle of 0x11 bytes and keeps its arguments.
class ReadbackDevice : public TextureCapturingDevice
{
public:
    ReadbackDevice()
    {
        SetRenderer(kGfxRendererOpenGLES3x);
        SetInsideFrame(true);
    }
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override
    {
        reads.push_back({x, y, width, height, destX, destY});
        const int32_t bpp = GetBytesPerPixel(image.format);
        // Each row gets its own value, 0x11, 0x12, 0x13 and so on, so a test can tell from one
        // byte which row landed where.
        for (int32_t row = 0; row < height; ++row)
            std::memset(image.GetRow(destY + row) + destX * bpp, 0x11 + row, size_t(width * bpp));
        return true;
    }
    std::vector<std::array<int32_t, 6>> reads;
};

class Texture2DPixelAccessTest : public Texture2DTest
{
protected:
    void SetUp() override
    {
        Texture2DTest::SetUp();
        // Messages logged once per text would stay silent if an earlier test had already caused
        // them, and the exact error lists below would then come up short.
        ClearLogStringOnceMessages();
    }
    // A texture named "Tex" of format with level-0 bytes 0..n.
    Texture2D* Named(int32_t width, int32_t height, int32_t format, uint32_t flags = 0)
    {
        Texture2D* texture = NewTexture(width, height, format, flags);
        texture->SetName("Tex");
        // A texture may have no CPU bytes, in which case there is nothing to number. The values
        // wrap after 255, so byte 256 holds 0 again.
        if (uint8_t* data = texture->GetTextureData()->GetData())
            for (int32_t i = 0; i < texture->GetTextureData()->GetImageSize(); ++i)
                data[i] = uint8_t(i);
        // Whatever creating and naming the texture logged is dropped, so a test sees just the
        // messages of its own calls.
        m_Log.entries.clear();
        return texture;
    }
};

TEST_F(Texture2DPixelAccessTest, SetPixelChecksTheImageAndFormatAndWrapsByTheTexturesMode)
{
    Texture2D* texture = Named(4, 2, kTexFormatRGBA32);
    texture->SetPixel(1, 0, 0, {1, 1, 1, 1});
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"SetPixel called on an undefined image (valid values are 0 - 0"});
    // Column -1 of a width of 4 wraps to column 3, whose red byte lies at 3 * 4 = 12. The fill
    // left 12 there, so reading 0 proves the write took place.
    texture->SetPixel(0, -1, 0, {0, 0, 0, 0});
    EXPECT_EQ(texture->GetTextureData()->GetData()[12], 0) << "repeat: column 3";

    Texture2D* dxt = Named(4, 4, kTexFormatDXT5);
    dxt->SetPixel(0, 0, 0, {1, 1, 1, 1});
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, "
                                       "Alpha8 or one of float formats"});
}

TEST_F(Texture2DPixelAccessTest, ATextureWithoutDataReadsWhiteAndSaysSoOnce)
{
    Texture2D* texture = NewTexture();
    texture->SetName("Tex");
    // Three reads but one expected message: the white fallback is returned each time, the error is
    // logged for the first alone.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(texture->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Errors(), std::vector<std::string>{"Texture 'Tex' has no data"});
    // The height is 0, so the call succeeds although the texture has no data and the output
    // pointer is null.
    EXPECT_TRUE(texture->GetPixels32(0, 0, 0, 4, 0, nullptr, 0)) << "an empty rectangle needs no checks";
}

TEST_F(Texture2DPixelAccessTest, GetPixels32ReadsALevelOfEachFormatAndChecksMipAndImage)
{
    for (int32_t format : {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB24, kTexFormatAlpha8})
    {
        SCOPED_TRACE(format);
        Texture2D* texture = Named(8, 4, format, Texture2D::kMipMaps);
        ColorRGBA32 out[8];
        // The arguments are x, y, width, height, mip, output and image. The rectangle covers
        // columns 6 and 7 of rows 1 and 2, so out[1] is column 7 of row 1, pixel 1 * 8 + 7 = 15 of
        // the level.
        ASSERT_TRUE(texture->GetPixels32(6, 1, 2, 2, 0, out, 0));
        const uint8_t* level = texture->GetTextureData()->GetData();
        const int32_t bpp = GetBytesPerPixel(format);
        const uint8_t* p = level + (1 * 8 + 7) * bpp;
        EXPECT_EQ(out[1], UnpackPixelColor32(p, format));
        // Level 1 is 4x2: a rectangle crossing its edge is refused.
        EXPECT_FALSE(texture->GetPixels32(3, 0, 2, 1, 1, out, 0));
        // Mip 9 does not exist in an 8x4 chain, and the next call asks for image 2 of a texture
        // that has just image 0. The list below expects the messages in the order of the calls.
        EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 9, out, 0));
        EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 0, out, 2));
        EXPECT_EQ(Errors(), (std::vector<std::string>{
                                "Texture rectangle is out of bounds (3 + 2 > 4)", "Invalid mip level",
                                "GetPixels called on an undefined image (valid values are 0 - 0"}));
    }
}

TEST_F(Texture2DPixelAccessTest, SetPixels32WritesAWholeLevelOrNothing)
{
    Texture2D* texture = Named(4, 2, kTexFormatRGB24, Texture2D::kMipMaps);
    std::vector<ColorRGBA32> colors(8, ColorRGBA32(9, 8, 7, 6));
    // Level 0 needs 4 * 2 = 8 colours. Seven are refused without a message, and byte 0 keeps its 0
    // instead of becoming 9.
    texture->SetPixels32(0, colors.data(), 7);
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 0);
    // Level 1 is 2x1, so two colours fill it. RGB24 has no alpha, so the 6 is dropped and six
    // bytes remain.
    texture->SetPixels32(1, colors.data(), 2);
    const uint8_t* level1 = texture->GetTextureData()->GetImageLevel(0, 1);
    EXPECT_EQ(std::vector<uint8_t>(level1, level1 + 6), (std::vector<uint8_t>{9, 8, 7, 9, 8, 7}));
    EXPECT_EQ(texture->GetTextureData()->GetData()[0], 0) << "level 0 untouched";
    EXPECT_TRUE(Errors().empty());
}

class Texture2DReadPixelsTest : public Texture2DPixelAccessTest
{
protected:
    void SetUp() override
    {
        Texture2DPixelAccessTest::SetUp();
        m_Readback = OrvelNew<ReadbackDevice>(kMemGfxDevice);
        // Read after the base set-up, so this is the device the base fixture left current.
        m_Saved = PeekGfxDevice();
        SetGfxDevice(m_Readback);
    }
    void TearDown() override
    {
        // The former device must be current again before the base teardown runs, and the read-back
        // device is deleted last, when it is no longer the current one.
        SetGfxDevice(m_Saved);
        Texture2DPixelAccessTest::TearDown();
        OrvelDelete(m_Readback, kMemGfxDevice);
    }
    ReadbackDevice* m_Readback = nullptr;
    GfxDevice* m_Saved = nullptr;
};

TEST_F(Texture2DReadPixelsTest, FormatsBoundsAndClippingOfTheCopiedRectangle)
{
    Texture2D* rgba = Named(64, 8, kTexFormatRGBA32);
    rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_EQ(
        Errors(),
        std::vector<std::string>{
            "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"});
    // The format is refused before the device is asked for anything.
    EXPECT_TRUE(m_Readback->reads.empty());

    Texture2D* rgb = Named(64, 8, kTexFormatRGB24);
    // The target has 64 - 10 = 54 columns left, which cuts the width from 100 to 54. The negative
    // x is raised to 0 without moving the target column, which stays 10.
    rgb->ReadPixels(0, -3, 0, 100, 4, 10, 2, false, false);
    ASSERT_EQ(m_Readback->reads.size(), 1u);
    EXPECT_EQ(m_Readback->reads[0], (std::array<int32_t, 6>{0, 0, 54, 4, 10, 2})) << "54 columns from x 0";
    // The device writes rows 0x11, 0x12 and 0x13. Flipping swaps the outer two, so row 2, at byte
    // 2 * 64 * 3 = 384, holds 0x11.
    rgb->ReadPixels(0, 0, 0, 2, 3, 0, 0, true, false);
    const uint8_t* data = rgb->GetTextureData()->GetData();
    EXPECT_EQ(data[0], 0x13) << "flipped: the last row read is row 0";
    EXPECT_EQ(data[2 * 64 * 3], 0x11);

    // Target column 64 is the first one outside the texture, so the limit itself is tested.
    const struct
    {
        int32_t image, width, destX;
        const char* error;
    } refusals[] = {
        {0, 4, 64, "Trying to read pixels out of bounds"},
        {0, -1, 0, "Negative read pixels rectangle width|height"},
        {1, 4, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
    };
    for (const auto& r : refusals)
    {
        m_Log.entries.clear();
        rgb->ReadPixels(r.image, 0, 0, r.width, 1, r.destX, 0, false, false);
        EXPECT_EQ(Errors(), std::vector<std::string>{r.error});
    }
}

TEST_F(Texture2DPixelAccessTest, ApplyMakingTheTextureUnreadableUploadsAndDropsTheStore)
{
    Texture2D* texture = Named(8, 8, kTexFormatRGBA32, Texture2D::kMipMaps);
    // Kept before the call because the store is gone afterwards. Level 1 starts at byte 8 * 8 * 4
    // = 256, where the fill has wrapped to 0; averaging the first four pixels (0, 4, 32, 36) would
    // give 18 instead.
    const uint8_t level1 = texture->GetTextureData()->GetImageLevel(0, 1)[0];
    texture->ApplyFromScript(false, true);
    ASSERT_FALSE(m_Device->uploads.empty());
    EXPECT_EQ(m_Device->uploads.back().bytes[64 * 4], level1) << "mips not rebuilt";
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_FALSE(texture->CheckPixelAccess());
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Texture 'Tex' is not readable, the texture memory can not be "
                                       "accessed from scripts. You can make the texture readable in the "
                                       "Texture Import Settings."});
}
} // namespace
