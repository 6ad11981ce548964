/*
 * Checks cube map creation, upload, mip rebuilding and serialization against the texture fixture's
 * capturing device and log. Cubes are built through the object factory, and their faces are
 * usually filled with numbered bytes so that a swapped or mixed face shows up. Most tests then
 * compare the complete list of logged errors, so an extra message fails as surely as a missing
 * one. Several cover a cube whose image data is gone or malformed, where upload and rebuild must
 * not touch the faces.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <cstring>

namespace
{
class CubemapTest : public Texture2DTest
{
protected:
    Cubemap* NewCubemap()
    {
        auto* cube =
            static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        cube->Reset();
        cube->SetName("Cube");
        m_Textures.push_back(cube);
        return cube;
    }
    // Every byte of the store numbered: byte i of face f is f * 40 + i.
    Cubemap* NewFilledCubemap(int32_t side, int32_t format, uint32_t flags)
    {
        Cubemap* cube = NewCubemap();
        EXPECT_TRUE(cube->InitTexture(side, side, format, flags));
        SharedTextureData* store = cube->GetTextureData();
        for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
            for (int32_t i = 0; i < store->GetImageSize(); ++i)
                store->GetData()[size_t(face) * size_t(store->GetImageSize()) + size_t(i)] =
                    uint8_t(face * 40 + i);
        return cube;
    }
};

TEST_F(CubemapTest, CreationRefusesSidesNoCubeCanHaveAndLeavesTheCubeUnchanged)
{
    const struct
    {
        int32_t width, height;
        const char* error;
    } cases[] = {
        {64, 32, "Cubemap faces must be square"},
        {48, 48, "Texture has non-power of two size"},
        {32, 48, "Texture has non-power of two size"},
        {0, 0, "Texture has non-power of two size"},
        {-16, -16, "Texture has non-power of two size"},
        {32768, 32768, "Texture has out of range width / height"},
    };
    for (const auto& c : cases)
    {
        Cubemap* cube = NewCubemap();
        ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0));
        const SharedTextureData* before = cube->GetTextureData();
        m_Log.entries.clear();
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32, 0)) << c.width << "x" << c.height;
        EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.width << "x" << c.height;
        // The same store pointer shows that the refusal came before the existing 4 x 4 data was
        // released.
        EXPECT_EQ(cube->GetTextureData(), before);
    }
}

TEST_F(CubemapTest, CreationMakesSixSquareFacesWhateverImageCountIsGiven)
{
    Cubemap* cube = NewCubemap();
    // The last argument asks for one image, yet six must come out. Side 16 with mips gives the
    // five levels 16, 8, 4, 2 and 1.
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGB24, Texture2D::kMipMaps, 1));
    const SharedTextureData* store = cube->GetTextureData();
    EXPECT_EQ(store->GetImageCount(), 6);
    EXPECT_EQ(store->GetWidth(), 16);
    EXPECT_EQ(store->GetHeight(), 16);
    EXPECT_EQ(store->GetMipCount(), 5);
    EXPECT_EQ(uint64_t(store->GetImagesSize()), 6 * ComputeMipChainSize(16, 16, kTexFormatRGB24, 5));
    EXPECT_EQ(cube->GetDimension(), 4);
    // Serialized data identifies the class by this number, so it must stay fixed.
    EXPECT_EQ(cube->GetClassID(), 89);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CubemapTest, UploadSendsAllSixFacesWithEveryLevelAndClampsTheWrapMode)
{
    // Set so that a cube which wrongly honoured the limit would upload fewer than its six levels.
    SetGlobalTextureMipLimit(2, false);
    Cubemap* cube = NewFilledCubemap(32, kTexFormatRGBA32, Texture2D::kMipMaps);
    cube->SetWrapMode(0);
    cube->UploadTexture(false);
    cube->UploadTexture(false);
    cube->UploadTexture(true);

    // The levels 32, 16, 8, 4, 2 and 1 hold 1365 texels per face. The device gets one block of six
    // such faces plus the size of one face as the stride.
    const int32_t faceSize = int32_t(ComputeMipChainSize(32, 32, kTexFormatRGBA32, 6));
    ASSERT_EQ(m_Device->cubeUploads.size(), 3u);
    // The first upload reports 3 although its argument is false, a repeat with false reports 1,
    // and a repeat with true reports 3 again.
    const uint32_t expectedFlags[] = {3, 1, 3};
    for (size_t i = 0; i < 3; ++i)
    {
        const TextureCapturingDevice::CubeUpload& upload = m_Device->cubeUploads[i];
        EXPECT_EQ(upload.texture, cube->GetMainTextureID().m_ID);
        EXPECT_EQ(upload.dataSize, 6 * faceSize);
        EXPECT_EQ(upload.faceDataSize, faceSize);
        EXPECT_EQ(upload.size, 32);
        EXPECT_EQ(upload.format, kTexFormatRGBA32);
        EXPECT_EQ(upload.mipCount, 6) << "the global mip limit never skips cube levels";
        EXPECT_EQ(upload.flags, expectedFlags[i]);
    }
    EXPECT_TRUE(m_Device->uploads.empty());
    // The upload changes the wrap mode stored on the cube, not just the value sent to the device.
    EXPECT_EQ(cube->GetWrapMode(), 1);
    ASSERT_FALSE(m_Device->params.empty());
    EXPECT_EQ(m_Device->params.back().wrap, 1);
    EXPECT_EQ(m_Device->params.back().dimension, 4);
    EXPECT_TRUE(cube->IsUploaded());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CubemapTest, AnUnreadableCubeGivesItsFacesUpAfterUploadAndCannotUploadAgain)
{
    Cubemap* cube = NewFilledCubemap(4, kTexFormatRGBA32, 0);
    cube->SetIsReadable(false);
    cube->UploadTexture(false);
    // Uploading a cube that is not readable releases the CPU copy, so the second call has no faces
    // to send. It must log its failed condition and leave the device alone.
    EXPECT_EQ(cube->GetTextureData(), nullptr);
    cube->UploadTexture(false);
    EXPECT_EQ(m_Device->cubeUploads.size(), 1u);
    EXPECT_EQ(Errors(), std::vector<std::string>{"GetGLWidth() != GetGLHeight() || GetImageCount() != 6"});
}

TEST_F(CubemapTest, RebuildingMipsHalvesEachFaceOnItsOwn)
{
    Cubemap* cube = NewCubemap();
    ASSERT_TRUE(cube->InitTexture(2, 2, kTexFormatAlpha8, Texture2D::kMipMaps));
    SharedTextureData* store = cube->GetTextureData();
    for (int32_t face = 0; face < 6; ++face)
    {
        uint8_t* level0 = store->GetImageLevel(face, 0);
        // The four texels average to the base plus 6, as (0 + 4 + 8 + 12) / 4 = 6. Bases are 40
        // apart and the largest texel is 212, so nothing wraps and a texel from a neighbouring
        // face would shift the result.
        const uint8_t texels[4] = {uint8_t(face * 40), uint8_t(face * 40 + 4), uint8_t(face * 40 + 8),
                                   uint8_t(face * 40 + 12)};
        std::memcpy(level0, texels, 4);
    }
    cube->RebuildMipMap();
    for (int32_t face = 0; face < 6; ++face)
        EXPECT_EQ(*store->GetImageLevel(face, 1), uint8_t(face * 40 + 6)) << "face " << face;

    Cubemap* compressed = NewCubemap();
    ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT5, Texture2D::kMipMaps));
    compressed->RebuildMipMap();
    // The log is not cleared in between, so this also shows that the Alpha8 rebuild logged
    // nothing.
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"});
}

TEST_F(CubemapTest, TheStoredFormIsTheTextureFollowedBySixSourceTextures)
{
    Cubemap* cube = NewFilledCubemap(4, kTexFormatRGBA32, Texture2D::kMipMaps);
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*cube, tree, 0);
    EXPECT_STREQ(tree.Root().TypeName(), "Cubemap");
    const TypeTreeIterator sources = TypeTree::FindChildByPath(tree.Root(), "m_SourceTextures");
    ASSERT_FALSE(sources.IsNull());
    EXPECT_STREQ(sources.TypeName(), "vector");
    // The source textures must be the last field of the object; the byte offsets counted from the
    // end below depend on it.
    EXPECT_TRUE(sources.NextSibling().IsNull());
    const TypeTreeIterator array = sources.FirstChild();
    ASSERT_FALSE(array.IsNull());
    EXPECT_STREQ(array.Name(), "Array");
    // An Array node has two children, the size and then the element template, so the element is
    // the second.
    const TypeTreeIterator data = array.FirstChild().NextSibling();
    ASSERT_FALSE(data.IsNull());
    EXPECT_STREQ(data.Name(), "data");
    EXPECT_STREQ(data.TypeName(), "PPtr<Texture2D>");

    // A new cube map writes six null entries: the count, then (file ID, path ID) pairs.
    const dynamic_array<uint8_t> fresh = WriteObjectBytes(*cube);
    int32_t count = 0;
    // Each entry is 12 bytes, a 4-byte file ID and an 8-byte path ID. With the 4-byte count, the
    // field is the last 76 bytes of the object.
    const size_t countAt = fresh.size() - 4 - 6 * 12;
    std::memcpy(&count, fresh.data() + countAt, 4);
    EXPECT_EQ(count, 6);
    for (size_t i = countAt + 4; i < fresh.size(); ++i)
        EXPECT_EQ(fresh[i], 0) << "byte " << i;

    // The cube's own ID is used because it belongs to a live object; the test needs only that the
    // reference comes back in slot 2.
    cube->SetSourceTexture(2, PPtr<Texture2D>(cube->GetInstanceID()));
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*cube);
    Cubemap* read = NewCubemap();
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    ASSERT_NE(read->GetTextureData(), nullptr);
    EXPECT_EQ(read->GetTextureData()->GetImageCount(), 6);
    EXPECT_EQ(std::memcmp(read->GetTextureData()->GetData(), cube->GetTextureData()->GetData(),
                          size_t(cube->GetTextureData()->GetImagesSize())),
              0);
    ASSERT_EQ(read->GetSourceTextures().size(), 6u);
    EXPECT_EQ(read->GetSourceTextures()[2].GetInstanceID(), cube->GetInstanceID());
    EXPECT_EQ(read->GetDimension(), 4);
    EXPECT_TRUE(Errors().empty());
}

// Texture bytes whose store is not six square faces, read as a cube map (no source textures after them).
TEST_F(CubemapTest, AStoreOtherThanSixSquareFacesGivesOneErrorAndNoData)
{
    const struct
    {
        // The first three have square faces but the wrong count; 8 x 4 with six images has the
        // right count and the wrong shape.
        int32_t width, height, imageCount;
    } cases[] = {{4, 4, 5}, {4, 4, 1}, {4, 4, 7}, {8, 4, 6}};
    for (const auto& c : cases)
    {
        Texture2D* texture = NewTexture();
        texture->SetName("Cube");
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, c.imageCount));
        dynamic_array<uint8_t> bytes = WriteObjectBytes(*texture);
        // A plain texture's bytes end where a cube's source list begins, so an empty list, a count
        // of zero, is appended to complete the object.
        const uint8_t noSources[4] = {0, 0, 0, 0};
        bytes.insert(bytes.end(), noSources, noSources + 4);

        Cubemap* read = NewCubemap();
        m_Log.entries.clear();
        ReadObjectBytes<BinaryStreamReader>(*read, bytes);
        const std::string shape = std::to_string(c.imageCount) + " faces of " + std::to_string(c.width) +
                                  " x " + std::to_string(c.height);
        EXPECT_EQ(Errors(), std::vector<std::string>{"Cubemap 'Cube' has damaged image data: " + shape});
        EXPECT_EQ(read->GetTextureData(), nullptr) << shape;
        read->UploadTexture(true);
        EXPECT_TRUE(m_Device->cubeUploads.empty()) << shape;
        // Cleared after the upload attempt so that the last check sees only what the rebuild logs.
        m_Log.entries.clear();
        read->RebuildMipMap();
        EXPECT_TRUE(Errors().empty()) << "no mips: nothing to rebuild";
    }
}

TEST_F(CubemapTest, RebuildingMipsOfACubeWithoutItsFacesIsRefused)
{
    // This cube has mip levels, unlike the damaged ones above, so the rebuild does not return
    // early and must notice the missing faces itself.
    Cubemap* cube = NewFilledCubemap(4, kTexFormatRGBA32, Texture2D::kMipMaps);
    cube->SetIsReadable(false);
    cube->UploadTexture(false);
    m_Log.entries.clear();
    cube->RebuildMipMap();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cubemap must have 6 faces"});
}
} // namespace
