/*
 * Writes textures to bytes, reads them back through the plain, byte-swapped and tolerant readers,
 * and checks what arrives. The fixture numbers the pixel bytes so that a shifted or swapped byte
 * shows at once, and it supplies the type tree that the tolerant reader and the conversions need.
 * Other tests patch single words of good bytes and expect the read to refuse them with one error
 * and no store. The last one follows a loaded texture on to the device. The word offsets used for
 * patching hold for the name \"Stored\" and for the field order that the first test pins down.
 */
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstring>

namespace
{
class Texture2DSerialization : public Texture2DTest
{
protected:
    // A written texture: RGB565 or RGBA32 pixels numbered 0, 1, 2, ... byte by byte.
    dynamic_array<uint8_t> Written(int32_t width, int32_t height, int32_t format, uint32_t flags = 0)
    {
        // The texture stays the last entry of m_Textures, where the tests fetch it to build its
        // type tree.
        Texture2D* texture = NewTexture(width, height, format, flags);
        texture->SetName("Stored");
        SharedTextureData* store = texture->GetTextureData();
        // Runs over the bytes of every image and level, and the value wraps after 255.
        for (uint64_t i = 0; i < store->GetImagesSize(); ++i)
            store->GetData()[i] = uint8_t(i);
        return WriteObjectBytes(*texture);
    }
    TypeTree TreeOf(Object& object)
    {
        TypeTree tree(kMemTypeTree);
        GenerateObjectTypeTree(object, tree, 0);
        return tree;
    }
    // Where a field's 32-bit value lies in written bytes of a texture named "Stored".
    static size_t FieldOffset(int32_t index) { return 12 + size_t(index) * 4; }
};

TEST_F(Texture2DSerialization, TheTypeTreeIsTheStoredLayoutOfVersionTwo)
{
    Texture2D* texture = NewTexture();
    const TypeTree tree = TreeOf(*texture);
    const char* const expected[] = {"m_Name",
                                    "m_Width",
                                    "m_Height",
                                    "m_CompleteImageSize",
                                    "m_TextureFormat",
                                    "m_MipCount",
                                    "m_IsReadable",
                                    "m_ReadAllowed",
                                    "m_ImageCount",
                                    "m_TextureDimension",
                                    "m_TextureSettings",
                                    "m_LightmapFormat",
                                    "m_ColorSpace",
                                    "image data",
                                    "m_StreamData"};
    // The names are compared in order, and the null check after the loop makes sure no further
    // field follows. A new, moved or renamed field therefore fails here, and would also shift the
    // offsets used further down.
    TypeTreeIterator field = tree.Root().FirstChild();
    for (const char* name : expected)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(field.Name(), name);
        field = field.NextSibling();
    }
    EXPECT_TRUE(field.IsNull());
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    EXPECT_STREQ(TypeTree::FindChildByPath(tree.Root(), "m_TextureSettings").TypeName(), "GLTextureSettings");
    EXPECT_STREQ(TypeTree::FindChildByPath(tree.Root(), "image data").TypeName(), "TypelessData");
    EXPECT_STREQ(TypeTree::FindChildByPath(tree.Root(), "m_StreamData").TypeName(), "StreamingInfo");
}

TEST_F(Texture2DSerialization, ATextureWithoutAStoreWritesZerosAndReadsBackEmpty)
{
    Texture2D* empty = NewTexture();
    empty->SetName("Stored");
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*empty);
    // The name takes 12 bytes: a 4-byte length, then six characters padded to eight. The words
    // after it are width, height, image size, format and mip count. The last is 1 even without a
    // store, the other four are 0.
    for (int32_t field = 0; field < 5; ++field)
    {
        int32_t value = -1;
        std::memcpy(&value, bytes.data() + FieldOffset(field), 4);
        EXPECT_EQ(value, field == 4 ? 1 : 0) << "field " << field;
    }
    Texture2D* read = NewTexture();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    EXPECT_EQ(read->GetTextureData(), nullptr);
    EXPECT_TRUE(m_Log.entries.empty()) << "an empty texture is not damaged";
}

TEST_F(Texture2DSerialization, EveryReadPassGivesTheStoreBackAndTheSwappedOnesSwapSixteenBitPixels)
{
    const struct
    {
        int32_t format;
        bool swapsPairs;
    } formats[] = {{kTexFormatRGBA32, false}, {kTexFormatRGB565, true}, {kTexFormatARGB4444, true}};
    for (const auto& f : formats)
    {
        SCOPED_TRACE(f.format);
        const dynamic_array<uint8_t> bytes = Written(8, 4, f.format, Texture2D::kMipMaps);
        // Must be fetched before the next NewTexture, which would become the last entry in its
        // place.
        Texture2D* writer = m_Textures.back();
        const TypeTree tree = TreeOf(*writer);
        // A copy is reversed in place, guided by the tree, so the same object can be read from
        // both byte orders.
        dynamic_array<uint8_t> swapped(bytes);
        ASSERT_LE(ReverseStoredBytes(tree.Root(), swapped.data(), swapped.size(), 0), swapped.size());

        Texture2D* plain = NewTexture();
        ReadObjectBytes<BinaryStreamReader>(*plain, bytes);
        Texture2D* tolerant = NewTexture();
        ReadObjectTolerantly(*tolerant, tree, bytes);
        Texture2D* bigEndian = NewTexture();
        ReadObjectBytes<SwappedBinaryStreamReader>(*bigEndian, swapped);
        Texture2D* tolerantBigEndian = NewTexture();
        ReadObjectTolerantly(*tolerantBigEndian, tree, swapped, kSwapEndianess);
        for (Texture2D* read : {plain, tolerant, bigEndian, tolerantBigEndian})
        {
            ASSERT_NE(read->GetTextureData(), nullptr);
            const SharedTextureData& store = *read->GetTextureData();
            EXPECT_STREQ(read->GetName(), "Stored");
            EXPECT_EQ(store.GetWidth(), 8);
            EXPECT_EQ(store.GetHeight(), 4);
            // 8x4, 4x2, 2x1 and 1x1 make four levels. That is 43 pixels: 172 bytes in RGBA32 and
            // 86 in the 16-bit formats.
            EXPECT_EQ(store.GetMipCount(), 4);
            EXPECT_EQ(read->CountMipmaps(), 4);
            EXPECT_EQ(store.GetImageSize(), int32_t(ComputeMipChainSize(8, 4, f.format, 4)));
            const bool swappedRead = read == bigEndian || read == tolerantBigEndian;
            for (uint64_t i = 0; i < store.GetImagesSize(); ++i)
            {
                // Flipping the lowest bit of the index names the other byte of the pair: byte 6 is
                // expected to hold 7 and byte 7 to hold 6. RGBA32 is stored byte by byte and keeps
                // its order in all four reads.
                const uint64_t source = swappedRead && f.swapsPairs ? (i ^ 1) : i;
                ASSERT_EQ(store.GetData()[i], uint8_t(source)) << "byte " << i;
            }
        }
        EXPECT_TRUE(m_Log.entries.empty());
    }
}

TEST_F(Texture2DSerialization, AVersionOneFileGivesTheFullChainForItsMipMapFlag)
{
    for (const bool mipMap : {true, false})
    {
        SCOPED_TRACE(mipMap);
        const dynamic_array<uint8_t> current =
            Written(64, 64, kTexFormatRGBA32, mipMap ? uint32_t(Texture2D::kMipMaps) : 0u);
        // Taken from the texture just written, before another one is created.
        TypeTree tree = TreeOf(*m_Textures.back());
        const dynamic_array<uint8_t> old = ToVersionOne(current, tree, mipMap);
        Texture2D* read = NewTexture();
        ReadObjectTolerantly(*read, tree, old);
        // The old layout has a flag where the new one has a count, so the reader must work the
        // count out: 64, 32, 16, 8, 4, 2 and 1 give 7 levels, or 1 without the flag.
        EXPECT_EQ(read->CountMipmaps(), mipMap ? 7 : 1);
        ASSERT_NE(read->GetTextureData(), nullptr);
        EXPECT_EQ(read->GetTextureData()->GetData()[100], 100);
        EXPECT_TRUE(m_Log.entries.empty());
    }
}

TEST_F(Texture2DSerialization, EachDamagedCountGivesOneErrorAndNoStore)
{
    const dynamic_array<uint8_t> good = Written(8, 8, kTexFormatRGBA32, Texture2D::kMipMaps);
    // 64 + 16 + 4 + 1 = 85 pixels of 4 bytes, so 340. The patched sizes below are 344 and 336, one
    // pixel off on either side.
    const int32_t imageSize = int32_t(ComputeFullMipChainSize(8, 8, kTexFormatRGBA32));
    // Each case overwrites one word and leaves the others as they were, so the read has to notice
    // that they no longer agree. A width of 9, for example, needs a 372-byte chain while 340 is
    // stored, and an 8x8 image has four levels, not five. Word 5 holds the two bool fields
    // together, which is why the image count is word 6; the pixel byte count is word 14, and the
    // pixels start at word 15.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"width", FieldOffset(0), 9},
        {"width above the largest side", FieldOffset(0), 16385},
        {"negative height", FieldOffset(1), uint32_t(-8)},
        {"image size", FieldOffset(2), uint32_t(imageSize + 4)},
        {"format", FieldOffset(3), 23},
        {"mip count", FieldOffset(4), 5},
        {"mip count zero", FieldOffset(4), 0},
        {"image count", FieldOffset(6), 2},
        {"image count zero", FieldOffset(6), 0},
        {"byte count", FieldOffset(14), uint32_t(imageSize - 4)},
        {"no pixel bytes and no stream file", FieldOffset(14), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<uint8_t> damaged(good);
        std::memcpy(damaged.data() + c.offset, &c.value, 4);
        // With a count of 0 the pixels must go too, or the reader would take the first of them for
        // the stream fields that come next. What is left names neither bytes nor a file.
        if (c.offset == FieldOffset(14) && c.value == 0)
            damaged.erase(damaged.begin() + FieldOffset(15), damaged.begin() + FieldOffset(15) + imageSize);
        // The target already owns a 4x4 store, so the null check below shows that a failed read
        // drops the old pixels instead of keeping them.
        Texture2D* read = NewTexture(4, 4, kTexFormatRGBA32);
        m_Log.entries.clear();
        ReadObjectBytes<BinaryStreamReader>(*read, damaged);
        EXPECT_EQ(read->GetTextureData(), nullptr);
        ASSERT_EQ(m_Log.entries.size(), 1u);
        EXPECT_NE(m_Log.entries[0].message.find("has damaged image data"), std::string::npos);
        m_Device->uploads.clear();
        // Loading continues after a refused read, so this step has to cope with a texture that has
        // no store.
        read->AfterLoad(0);
        EXPECT_TRUE(m_Device->uploads.empty()) << "nothing reaches the device";
    }
    // The offsets above point at the fields they name.
    Texture2D* read = NewTexture();
    // The undamaged bytes must load, otherwise the cases above could fail for a reason of their
    // own.
    ReadObjectBytes<BinaryStreamReader>(*read, good);
    ASSERT_NE(read->GetTextureData(), nullptr);
    uint32_t byteCount = 0;
    std::memcpy(&byteCount, good.data() + FieldOffset(14), 4);
    EXPECT_EQ(byteCount, uint32_t(imageSize));
}

TEST_F(Texture2DSerialization, AfterLoadUploadsTheStoreUnlessAskedNotTo)
{
    const dynamic_array<uint8_t> bytes = Written(8, 8, kTexFormatRGBA32);
    Texture2D* read = NewTexture();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    // Called first, while the store is still there: the empty list is then due to the argument and
    // not to missing pixels, and the second call still has something to upload.
    read->AfterLoad(0x20);
    EXPECT_TRUE(m_Device->uploads.empty());
    read->AfterLoad(0);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    EXPECT_EQ(m_Device->uploads[0].texture, read->GetMainTextureID().m_ID);
    EXPECT_EQ(m_Device->uploads[0].bytes[5], 5);
}
} // namespace
