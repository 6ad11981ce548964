/*
 * Checks volume textures: which sizes and formats they accept, how their levels are laid out, when
 * they are uploaded, and how they are written and read. The fixture extends the 2D one, adding
 * support for volumes to the device capabilities and a list of volumes it owns. Tests of reading
 * write a volume to bytes, change single numbers at fixed offsets, and read the result into a
 * fresh volume. Those offsets hold only for the name the fixture gives its volumes.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <cstring>

namespace
{
class Texture3DTest : public Texture2DTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because volumes need its class registry and capturing
        // device.
        Texture2DTest::SetUp();
        m_Saved3D = GetGraphicsCaps().has3DTextures;
        GetGraphicsCaps().has3DTextures = true;
    }
    void TearDown() override
    {
        // Volumes are destroyed before the base TearDown, which removes the device and the class
        // registry they still depend on.
        for (Texture3D* volume : m_Volumes)
            DestroyObjectInstance(volume);
        GetGraphicsCaps().has3DTextures = m_Saved3D;
        Texture2DTest::TearDown();
    }
    Texture3D* NewVolume()
    {
        auto* volume = static_cast<Texture3D*>(
            Object::Produce(Texture3D::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Puts the volume into its default state before use. An object from Produce is not
        // initialized by the constructor alone.
        volume->Reset();
        // The offsets below depend on this name: a 4-byte length and 6 letters pad to 12 bytes, so
        // the width starts at byte 12. The sizes follow in 4-byte steps, 16 bytes of settings
        // start at 36, and the byte count is at 52.
        volume->SetName("Stored");
        m_Volumes.push_back(volume);
        return volume;
    }
    // A volume whose bytes are numbered 0, 1, 2, ...
    Texture3D* NewFilledVolume(int32_t width, int32_t height, int32_t depth, int32_t format, bool mips)
    {
        Texture3D* volume = NewVolume();
        EXPECT_TRUE(volume->InitTexture(width, height, depth, format, mips));
        // Covers every level, not just the first. Values wrap after 255, so larger volumes repeat
        // the sequence.
        for (uint32_t i = 0; i < volume->GetDataSize(); ++i)
            volume->GetData()[i] = uint8_t(i);
        return volume;
    }
    // Overwrites 4 bytes in the machine's own byte order, which is the order BinaryStreamReader
    // expects. The position must leave room for all four.
    static void Put(dynamic_array<uint8_t>& bytes, size_t at, int32_t value)
    {
        std::memcpy(&bytes[at], &value, 4);
    }

    // Field offsets in the written bytes of a volume named "Stored".
    static constexpr size_t kWidthAt = 12, kHeightAt = 16, kDepthAt = 20, kFormatAt = 24, kMipCountAt = 28,
                            kDataSizeAt = 32, kByteCountAt = 52;

    std::vector<Texture3D*> m_Volumes;
    bool m_Saved3D = false;
};

TEST_F(Texture3DTest, CreationRefusesWhatNoVolumeCanBeAndLeavesTheVolumeUnchanged)
{
    const struct
    {
        int32_t width, height, depth, format;
        // Zero and negative sides count as no power of two. 4096 is one but exceeds the side
        // limit. 1024 * 1024 * 512 texels of 4 bytes are 2 GiB, just past a signed 32-bit size,
        // and 2048 cubed at 16 bytes is 2^37, which would wrap to 0 in 32 bits.
        const char* error;
    } cases[] = {
        {32, 32, 3, kTexFormatARGB32, "Texture3D has non-power of two size"},
        {0, 4, 4, kTexFormatARGB32, "Texture3D has non-power of two size"},
        {4, -4, 4, kTexFormatARGB32, "Texture3D has non-power of two size"},
        {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4, 4, 4, 0, "Invalid texture format for Texture3D"},
        {4, 4, 4, -1, "Invalid texture format for Texture3D"},
        {4096, 1, 1, kTexFormatARGB32, "Texture3D has out of range width / height / depth"},
        {1, 1, 4096, kTexFormatAlpha8, "Texture3D has out of range width / height / depth"},
        {1024, 1024, 512, kTexFormatARGB32, "Texture3D is too large"},
        {2048, 2048, 2048, kTexFormatARGBFloat, "Texture3D is too large"},
    };
    for (const auto& c : cases)
    {
        Texture3D* volume = NewFilledVolume(2, 2, 2, kTexFormatRGBA32, true);
        // The address is compared later, so a volume that freed its data and allocated an equal
        // block elsewhere would be noticed.
        const uint8_t* before = volume->GetData();
        m_Log.entries.clear();
        EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, true)) << c.error;
        // The whole list is compared, so a refusal must log exactly one message.
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(volume->GetData(), before);
        // 2x2x2 texels of 4 bytes give 32, and the single texel of level 1 adds 4.
        EXPECT_EQ(volume->GetDataSize(), 32u + 4u);
        EXPECT_EQ(volume->GetDepth(), 2);
        EXPECT_EQ(volume->GetFormat(), kTexFormatRGBA32);
        EXPECT_EQ(volume->CountMipmaps(), 2);
    }
}

TEST_F(Texture3DTest, CreationSumsEveryLevelDownToOneTexel)
{
    const struct
    {
        int32_t width, height, depth, format;
        bool mips;
        int32_t levels;
        // Sides halve separately and stop at 1, and the longest one sets the number of levels:
        // 8x2x1 goes to 4x1x1, 2x1x1 and 1x1x1, which is 16 + 4 + 2 + 1 bytes in Alpha8.
        uint32_t size;
    } cases[] = {
        {4, 4, 4, kTexFormatARGB32, true, 3, 256 + 32 + 4},
        {4, 4, 4, kTexFormatARGB32, false, 1, 256},
        {8, 2, 1, kTexFormatAlpha8, true, 4, 16 + 4 + 2 + 1},
        {1, 1, 16, kTexFormatR16, true, 5, 2 * (16 + 8 + 4 + 2 + 1)},
        {2048, 1, 1, kTexFormatRGB24, false, 1, 2048 * 3},
    };
    for (const auto& c : cases)
    {
        Texture3D* volume = NewVolume();
        ASSERT_TRUE(volume->InitTexture(c.width, c.height, c.depth, c.format, c.mips));
        EXPECT_EQ(volume->CountMipmaps(), c.levels);
        EXPECT_EQ(volume->GetDataSize(), c.size);
        EXPECT_EQ(volume->GetMemorySize(), c.size);
        EXPECT_EQ(volume->GetData()[0], 0xCD);
        // The last byte is checked too, so the fill must reach the end of the smallest level.
        EXPECT_EQ(volume->GetData()[c.size - 1], 0xCD);
        EXPECT_FLOAT_EQ(volume->GetTexelSizeX(), 1.0f / float(c.width));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Texture3DTest, UploadSendsTheWholeVolumeOnlyWhereTheDeviceHasVolumes)
{
    Texture3D* volume = NewFilledVolume(4, 2, 8, kTexFormatRGBA32, true);
    volume->Apply(false);
    volume->Apply(false);
    volume->UploadToGfxDevice();
    ASSERT_EQ(m_Device->volumeUploads.size(), 3u);
    // The first Apply sends 2 and the second, for a device texture that exists, sends 0.
    // UploadToGfxDevice sends 2 again even though the volume is already uploaded.
    const uint32_t expectedFlags[] = {2, 0, 2};
    for (size_t i = 0; i < 3; ++i)
    {
        const TextureCapturingDevice::VolumeUpload& upload = m_Device->volumeUploads[i];
        EXPECT_EQ(upload.texture, volume->GetTextureID().m_ID);
        EXPECT_EQ(uint32_t(upload.dataSize), volume->GetDataSize());
        EXPECT_EQ(upload.width, 4);
        EXPECT_EQ(upload.height, 2);
        EXPECT_EQ(upload.depth, 8);
        EXPECT_EQ(upload.format, kTexFormatRGBA32);
        // The depth of 8 is the longest side, so it sets the count: 8, 4, 2, 1.
        EXPECT_EQ(upload.mipCount, 4);
        EXPECT_EQ(upload.flags, expectedFlags[i]);
    }
    EXPECT_TRUE(volume->IsUploaded());
    ASSERT_FALSE(m_Device->params.empty());
    EXPECT_EQ(m_Device->params.back().dimension, 3);
    volume->UnloadFromGfxDevice(false);
    EXPECT_FALSE(volume->IsUploaded());
    EXPECT_EQ(m_Device->deleted, std::vector<int32_t>{volume->GetTextureID().m_ID});

    GetGraphicsCaps().has3DTextures = false;
    // Creating the volume still succeeds without device support. It is the upload that is left
    // out, both from Apply and after loading.
    Texture3D* unsupported = NewFilledVolume(2, 2, 2, kTexFormatAlpha8, false);
    unsupported->Apply(false);
    unsupported->AfterLoad(0);
    EXPECT_FALSE(unsupported->IsUploaded());
    // Still the three uploads from the first half, so nothing was sent for the unsupported volume.
    EXPECT_EQ(m_Device->volumeUploads.size(), 3u);
}

TEST_F(Texture3DTest, RebuildingMipsAveragesTexelsAndSlices)
{
    Texture3D* volume = NewVolume();
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    const uint8_t level0[8] = {0, 8, 16, 24, 32, 40, 48, 56};
    // Only level 0 is written. The byte after it still holds the fill value until the mips are
    // rebuilt.
    std::memcpy(volume->GetData(), level0, 8);
    volume->Apply(true);
    // The eight texels sum to 224, and 224 / 8 = 28. Averaging the first slice alone would give
    // 12.
    EXPECT_EQ(volume->GetData()[8], 28);
    ASSERT_EQ(m_Device->volumeUploads.size(), 1u);
}

TEST_F(Texture3DTest, EveryReadPassGivesTheVolumeBack)
{
    Texture3D* written = NewFilledVolume(4, 2, 2, kTexFormatRGB565, true);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*written);
    // The image bytes start after the byte count and are padded to 4. Here the levels hold 16 + 2
    // + 1 texels of 2 bytes, so 38 bytes pad to 40 and the total is 96.
    ASSERT_EQ(bytes.size(), kByteCountAt + 4 + ((written->GetDataSize() + 3) & ~3u));

    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*written, tree, 0);
    const char* const expected[] = {"m_Name",     "m_Width",    "m_Height",          "m_Depth",   "m_Format",
                                    "m_MipCount", "m_DataSize", "m_TextureSettings", "image data"};
    TypeTreeIterator field = tree.Root().FirstChild();
    // Walks the fields in order, since the order in the tree is also the order of the bytes. The
    // check after the loop makes sure no further field follows.
    for (const char* name : expected)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(field.Name(), name);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsNull());
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_STREQ(tree.Root().TypeName(), "Texture3D");

    // The first pass reads the bytes directly and the second through the type tree. Each uses a
    // fresh volume, so nothing left from the first can hide a failure in the second.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        Texture3D* read = NewVolume();
        if (pass == 0)
            ReadObjectBytes<BinaryStreamReader>(*read, bytes);
        else
            ReadObjectTolerantly(*read, tree, bytes);
        EXPECT_EQ(read->GetDataWidth(), 4);
        EXPECT_EQ(read->GetDataHeight(), 2);
        EXPECT_EQ(read->GetDepth(), 2);
        EXPECT_EQ(read->GetFormat(), kTexFormatRGB565);
        EXPECT_EQ(read->CountMipmaps(), 3);
        // Stops the test on a difference, because the comparison below reads that many bytes from
        // both volumes.
        ASSERT_EQ(read->GetDataSize(), written->GetDataSize());
        EXPECT_EQ(std::memcmp(read->GetData(), written->GetData(), written->GetDataSize()), 0);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Texture3DTest, TheDataSizeReadIsTheStoredByteCount)
{
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*NewFilledVolume(2, 2, 2, kTexFormatAlpha8, false));
    // Only the m_DataSize field is changed. The byte count stored with the image data still says
    // 8, and that one decides.
    Put(bytes, kDataSizeAt, 1000);
    Texture3D* read = NewVolume();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    EXPECT_EQ(read->GetDataSize(), 8u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Texture3DTest, EachDamagedNumberGivesOneErrorAndNoData)
{
    const struct
    {
        size_t at;
        int32_t value;
        // The good volume has two levels and 36 bytes, and the numbers must fit those bytes
        // exactly: Alpha8 would need 8 + 1 = 9, a single level 32, and a third level does not
        // exist for 2x2x2.
        const char* what;
    } cases[] = {
        {kWidthAt, 8, "a width the bytes do not hold"},
        {kWidthAt, 3, "a width not a power of two"},
        {kHeightAt, 0, "no height"},
        {kDepthAt, -4, "a negative depth"},
        {kDepthAt, 4096, "a depth out of range"},
        {kFormatAt, kTexFormatDXT5, "a compressed format"},
        {kFormatAt, 1000, "an unknown format"},
        {kFormatAt, kTexFormatAlpha8, "a smaller format than the bytes"},
        {kMipCountAt, 0, "no levels"},
        {kMipCountAt, 3, "more levels than the sides allow"},
        {kMipCountAt, 1, "fewer levels than the bytes"},
        {kByteCountAt, 40, "a byte count beyond the levels"},
    };
    const dynamic_array<uint8_t> good = WriteObjectBytes(*NewFilledVolume(2, 2, 2, kTexFormatRGBA32, true));
    for (const auto& c : cases)
    {
        // Each case damages its own copy, so one changed number does not carry over into the next.
        dynamic_array<uint8_t> bytes = good;
        Put(bytes, c.at, c.value);
        if (c.at == kByteCountAt)
        {
            // The stream is extended to hold the 40 bytes it now claims. The read then fails
            // because 40 does not match the levels, not because the input ends early.
            const uint8_t more[4] = {0, 0, 0, 0};
            bytes.insert(bytes.end(), more, more + 4);
        }
        Texture3D* read = NewVolume();
        m_Log.entries.clear();
        ReadObjectBytes<BinaryStreamReader>(*read, bytes);
        ASSERT_EQ(m_Log.entries.size(), 1u) << c.what;
        EXPECT_NE(m_Log.entries[0].message.find("Texture3D 'Stored' has damaged image data"),
                  std::string::npos)
            << m_Log.entries[0].message;
        EXPECT_EQ(read->GetData(), nullptr) << c.what;
        EXPECT_EQ(read->GetDataWidth(), 0) << c.what;
        EXPECT_EQ(read->GetDepth(), 0) << c.what;
        // A volume emptied by a failed read must accept Apply, even with a mip rebuild, and send
        // nothing.
        read->Apply(true);
        EXPECT_TRUE(m_Device->volumeUploads.empty()) << c.what;
    }
}

TEST_F(Texture3DTest, ANewVolumeWritesNothingAndReadsBackEmpty)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*NewVolume());
    Texture3D* read = NewVolume();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    EXPECT_EQ(read->GetData(), nullptr);
    // The default format survives the round trip, and a volume without data is not reported as
    // damaged.
    EXPECT_EQ(read->GetFormat(), kTexFormatARGB32);
    EXPECT_TRUE(Errors().empty());
}
} // namespace
