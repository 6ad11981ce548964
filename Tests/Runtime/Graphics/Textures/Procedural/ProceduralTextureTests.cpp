/*
 * Checks what a procedural texture uploads to the device in its three states: placeholder, baked
 * and generated. Loading is tested by writing a texture to bytes and reading it into a new object,
 * whose load derives the format and picks the upload. Generated outputs are passed in directly.
 * The recording device keeps every upload, so tests either clear the list or look at its last
 * entry.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"

#include "Runtime/Graphics/Image/ImageRef.h"
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

#include <cstring>

namespace
{
class ProceduralTextureTest : public ProceduralTest
{
protected:
    // A chain of RGBA32 levels whose bytes are numbered 0, 1, 2, ...
    static std::vector<uint8_t> Chain(int32_t width, int32_t height, int32_t mips)
    {
        std::vector<uint8_t> bytes(ComputeMipChainSize(width, height, kTexFormatRGBA32, mips));
        // Byte i is i * 7 modulo 256, so byte 1 is 7 and byte 37 is 3. The pattern repeats only
        // after 256 bytes, which makes shifted data show up.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7);
        return bytes;
    }
    // The copy goes through the load that the original skipped: fields changed after NewOutput
    // take effect only in the returned object.
    ProceduralTexture* ReadBack(ProceduralTexture& texture)
    {
        auto* copy = Keep(static_cast<ProceduralTexture*>(
            Object::Produce(ProceduralTexture::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
        copy->Reset();
        ReadObjectBytes<BinaryStreamReader>(*copy, WriteObjectBytes(texture));
        copy->AfterLoad(0);
        return copy;
    }
};

// Formats 7 and -1 are stored as 0 and derive the same texture format as 0 does. Format 3 shares
// its derived format with 1 but keeps its own number.
TEST_F(ProceduralTextureTest, FormatChoicesDeriveTheirTextureFormatAndOthersReadAsZero)
{
    const struct
    {
        int32_t format, stored, derived;
    } cases[] = {{0, 0, kTexFormatPVRTC_RGBA4}, {1, 1, kTexFormatRGBA32},
                 {2, 2, kTexFormatPVRTC_RGB4},  {3, 3, kTexFormatRGBA32},
                 {7, 0, kTexFormatPVRTC_RGBA4}, {-1, 0, kTexFormatPVRTC_RGBA4}};
    for (const auto& c : cases)
    {
        ProceduralTexture* texture = NewOutput();
        texture->GetOutput().format = c.format;
        ProceduralTexture* copy = ReadBack(*texture);
        EXPECT_EQ(copy->GetOutput().format, c.stored) << c.format;
        EXPECT_EQ(copy->GetOutput().textureFormat, c.derived) << c.format;
    }
}

TEST_F(ProceduralTextureTest, WithoutBakedDataALoadShowsTheBluePlaceholder)
{
    // Leaves only the uploads made by the creation below, so exactly one can be expected.
    m_Device->uploads.clear();
    ProceduralTexture* texture = NewOutput();
    EXPECT_EQ(texture->GetOutput().uploadState, kProceduralUploadPlaceholder);
    // The placeholder reaches the device as a single pixel, but it is not recorded as an uploaded
    // size.
    EXPECT_EQ(texture->GetUploaded().width, 0);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    // In ARGB byte order this is full alpha, no red, no green and full blue.
    EXPECT_EQ(m_Device->uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0, 0, 0xFF}));
    EXPECT_EQ(m_Device->uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(m_Device->uploads[0].width, 1);
    EXPECT_EQ(m_Device->uploads[0].flags, 1u);
}

// The chain is complete: 8x4, 4x2, 2x1 and 1x1 make 43 pixels, or 172 bytes. The copy hands them
// to the device and then holds none itself.
TEST_F(ProceduralTextureTest, BakedDataUploadsAtLoadAndIsDroppedThen)
{
    ProceduralTexture* texture = NewOutput();
    texture->SetBakedData(Chain(8, 4, 4), {8, 4, 4, kTexFormatRGBA32});
    ProceduralTexture* copy = ReadBack(*texture);
    EXPECT_EQ(copy->GetOutput().uploadState, kProceduralUploadBaked);
    EXPECT_TRUE(copy->GetBakedData().empty());
    EXPECT_EQ(copy->GetUploaded().width, 8);
    EXPECT_EQ(copy->GetUploaded().mipLevels, 4);
    ASSERT_FALSE(m_Device->uploads.empty());
    // The last upload is the one to compare, since creating the original already sent a
    // placeholder.
    EXPECT_EQ(m_Device->uploads.back().bytes, Chain(8, 4, 4));
    EXPECT_EQ(m_Device->uploads.back().flags, 2u);
}

TEST_F(ProceduralTextureTest, BakedParametersThatDoNotDescribeTheBytesFallBackToThePlaceholder)
{
    // The bytes behind each row are the same 172. A 16x4 level would need 256, while 8x4 needs 128
    // and would fit, so the row with 9999 fails on its format alone.
    const TextureParameters bad[] = {
        {8, 4, 5, kTexFormatRGBA32}, // one more level than the bytes hold
        {16, 4, 1, kTexFormatRGBA32}, {8, 4, 1, 9999},
        {8, -4, 1, kTexFormatRGBA32}, {8, 4, 0, kTexFormatRGBA32},
    };
    for (const TextureParameters& parameters : bad)
    {
        ProceduralTexture* texture = NewOutput();
        texture->SetBakedData(Chain(8, 4, 4), parameters);
        // Cleared just before reading, so the single error counted below comes from the load of
        // the copy.
        m_Log.entries.clear();
        ProceduralTexture* copy = ReadBack(*texture);
        EXPECT_EQ(copy->GetOutput().uploadState, kProceduralUploadPlaceholder) << parameters.height;
        EXPECT_EQ(Errors().size(), 1u);
    }
}

// The device flags tell the two paths apart: 2 when the shape is new and 0 when the previous
// upload had the same size and level count.
TEST_F(ProceduralTextureTest, AGeneratedOutputOfTheSameShapeUpdatesInPlace)
{
    ProceduralTexture* texture = NewOutput(1);
    std::vector<uint8_t> pixels = Chain(16, 16, 0 + 5);
    // A mip count of 0 asks for the full chain, which is 5 levels for 16x16. The second step names
    // 5 outright and therefore matches the first in shape. Going to 8x8 with one level is a new
    // shape again.
    const struct
    {
        uint16_t width, height;
        uint8_t mips;
        uint32_t flags;
        int32_t storedMips;
    } steps[] = {{16, 16, 0, 2, 5}, {16, 16, 5, 0, 5}, {8, 8, 1, 2, 1}, {8, 8, 1, 0, 1}};
    for (const auto& step : steps)
    {
        SubstanceKitOutput output;
        output.data = pixels.data();
        output.width = step.width;
        output.height = step.height;
        output.mipCount = step.mips;
        texture->UploadGenerated(output);
        // The upload writes the resolved level count back into the output it was given, turning 0
        // into 5.
        EXPECT_EQ(output.mipCount, step.storedMips);
        EXPECT_EQ(m_Device->uploads.back().flags, step.flags) << step.width << " " << int(step.mips);
        EXPECT_EQ(m_Device->uploads.back().bytes.size(),
                  ComputeMipChainSize(step.width, step.height, kTexFormatRGBA32, step.storedMips));
        EXPECT_EQ(texture->GetOutput().uploadState, kProceduralUploadGenerated);
    }
}

// Whether pixels are kept depends on the flags of the owning material, so the texture is bound to
// one and uploaded twice, without and with the readable bit.
TEST_F(ProceduralTextureTest, AReadableRawOutputKeepsLevelZeroForImageReads)
{
    ProceduralTexture* texture = NewOutput(1);
    ProceduralMaterial* material = NewMaterial({texture});
    std::vector<uint8_t> pixels = Chain(4, 2, 1);
    SubstanceKitOutput output{pixels.data(), 4, 2, {0, 0}, 1, 0};

    material->SetFlags(0);
    texture->UploadGenerated(output);
    EXPECT_TRUE(texture->GetBakedData().empty());
    std::vector<uint8_t> argb(4 * 2 * 4);
    m_Log.entries.clear();
    // Without a kept copy an ARGB32 read has no size to convert through; an RGBA32 one reports.
    EXPECT_FALSE(texture->ExtractImage(ImageRef(4, 2, 16, kTexFormatARGB32, argb.data()), 0));
    EXPECT_FALSE(texture->ExtractImage(ImageRef(4, 2, 16, kTexFormatRGBA32, argb.data()), 0));
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back(), "Texture data not accessible.");

    material->SetFlags(kProceduralReadable);
    texture->UploadGenerated(output);
    EXPECT_EQ(texture->GetBakedData(), pixels);
    ASSERT_TRUE(texture->ExtractImage(ImageRef(4, 2, 16, kTexFormatARGB32, argb.data()), 0));
    // RGBA into ARGB: alpha moves first.
    EXPECT_EQ(argb[0], pixels[3]);
    // The first pixel is 0, 7, 14, 21 in RGBA order and becomes 21, 0, 7, 14.
    EXPECT_EQ(argb[1], pixels[0]);

    // Format 0 is not a raw one, so the readable bit does not help: the read is refused with an
    // error that names the needed setting.
    ProceduralTexture* compressed = NewOutput(0);
    NewMaterial({compressed})->SetFlags(kProceduralReadable);
    m_Log.entries.clear();
    std::vector<uint8_t> rgba(32);
    EXPECT_FALSE(compressed->GetReadablePixels(rgba.data()));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("should be set to RAW"), std::string::npos);
}
} // namespace
