/*
 * Checks how a 2D texture accepts a size and format, what it sends to the device and when it gives
 * up its pixel store. The tests share one pattern: set a capability or global limit, create
 * textures through the fixture, clear the recorded calls, act, and compare what the device or the
 * log received. Capabilities are set before the textures are created, because the size and wrap
 * mode chosen for the device are already checked before an upload. Expected pixels rely on the
 * fixture's pattern, in which red is the column and green the row.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <algorithm>
#include <cstring>

namespace
{
// Matches a whole message, not a part of it, and tolerates other messages beside it. Tests that
// allow no others compare the full list instead.
bool HasError(const std::vector<std::string>& errors, const std::string& text)
{
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

// Works for formats of 4 bytes a pixel and for the top level, which comes first in the bytes. The
// row length is the uploaded width, which can be larger than the texture's own.
const uint8_t* PixelOf(const TextureCapturingDevice::Upload& upload, int32_t x, int32_t y)
{
    return upload.bytes.data() + (size_t(y) * size_t(upload.width) + size_t(x)) * 4;
}

TEST_F(Texture2DTest, InitTextureChecksSidesFormatAndWhatAStoreCanHold)
{
    constexpr const char* kRange = "Texture has out of range width / height";
    const struct
    {
        int32_t width, height, format;
        uint32_t flags;
        // The level count asked for. With -1 the texture counts the levels itself: 256x128 gives
        // 9, from 256x128 down to 1x1.
        int32_t mipCount;
        const char* error; // null: accepted
        int32_t mips;
        // Bytes of one image. Both 4x4 cases with mips expect (16 + 4 + 1) * 4 = 84 although they
        // count 1 and 2 levels, so the store holds the full chain whatever count was asked for.
        // The 5x5 block case rounds 6x6 up to 2x2 blocks of 16 bytes, which is 64.
        int32_t imageSize;
    } cases[] = {
        {16384, 1, kTexFormatRGBA32, 0, -1, nullptr, 1, 16384 * 4},
        {16385, 1, kTexFormatRGBA32, 0, -1, kRange, 0, 0},
        {1, 16385, kTexFormatRGBA32, 0, -1, kRange, 0, 0},
        {-1, 4, kTexFormatRGBA32, 0, -1, kRange, 0, 0},
        {4, 4, kTexFormatRGBFloat, 0, -1, "TextureFormat is invalid!", 0, 0},
        {256, 128, kTexFormatRGBA32, Texture2D::kMipMaps, -1, nullptr, 9, 174764},
        {4, 4, kTexFormatRGBA32, Texture2D::kMipMaps, 20, nullptr, 1, 84},
        {4, 4, kTexFormatRGBA32, Texture2D::kMipMaps, 2, nullptr, 2, 84},
        // A full float chain of the largest side needs more than 4 GiB: no store can hold it.
        {16384, 16384, kTexFormatRGBAFloat, Texture2D::kMipMaps, -1, kRange, 0, 0},
        {6, 6, kTexFormatASTC_RGB_5x5, 0, -1, nullptr, 1, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        // Each case starts from a texture that already has an 8x8 store, so a refused init has
        // something to leave untouched.
        Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
        // Cleared after the setup, so the messages checked below come from the init under test.
        m_Log.entries.clear();
        const bool accepted = texture->InitTexture(c.width, c.height, c.format, c.flags, 1, c.mipCount);
        EXPECT_EQ(accepted, c.error == nullptr);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(HasError(Errors(), c.error));
            EXPECT_EQ(texture->GetDataWidth(), 8) << "a refused init leaves the texture as it was";
            EXPECT_EQ(texture->GetTextureData()->GetWidth(), 8);
            continue;
        }
        EXPECT_TRUE(m_Log.entries.empty());
        EXPECT_EQ(texture->CountMipmaps(), c.mips);
        EXPECT_EQ(texture->GetTextureData()->GetImageSize(), c.imageSize);
        EXPECT_EQ(texture->GetTextureData()->GetData()[0], 0xCD) << "new pixel memory is filled";
    }
}

// A device that samples non-power-of-two textures at a larger size counts more
// levels than the real size's chain holds: the store keeps only those it holds.
TEST_F(Texture2DTest, MipsCountedForTheDevicesSizeNeverExceedTheChainTheStoreHolds)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(texture->InitTexture(6, 4, kTexFormatRGB565, Texture2D::kMipMaps, 1, -1));
    EXPECT_EQ(texture->CountMipmaps(), 3) << "6x4, 3x2, 1x1";
    // The levels hold 24, 6 and 1 pixels of 2 bytes, 62 bytes in all. Rounded up to 8x4 the size
    // would count four levels, one more than this chain has.
    EXPECT_EQ(texture->GetTextureData()->GetImageSize(), (24 + 6 + 1) * 2);
}

TEST_F(Texture2DTest, ANonPowerOfTwoTextureWithoutMipsIsClampedWhereTheDeviceRestrictsSuchTextures)
{
    for (int32_t support : {0, 1, 2})
    {
        GetGraphicsCaps().npotSupport = support;
        Texture2D* odd = NewTexture(100, 60, kTexFormatRGBA32);
        Texture2D* mipped = NewTexture(100, 60, kTexFormatRGBA32, Texture2D::kMipMaps);
        Texture2D* square = NewTexture(64, 64, kTexFormatRGBA32);
        // Only support level 1 clamps the odd size. At 0 the image is brought to a power of two
        // for the device, and at 2 it is sampled as it is, so both leave the wrap mode alone.
        EXPECT_EQ(odd->GetWrapMode(), support == 1 ? 1 : 0) << support;
        EXPECT_EQ(mipped->GetWrapMode(), 0) << support;
        EXPECT_EQ(square->GetWrapMode(), 0) << support;
    }
}

TEST_F(Texture2DTest, WithoutNonPowerOfTwoSupportTheMainIDGetsAScaledCopyAndTheAlternateThePaddedImage)
{
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = NewTexture(100, 100, kTexFormatRGBA32);
    // The next power of two above 100. The uploads below rely on it, so the test stops here if it
    // differs.
    ASSERT_EQ(texture->GetGLWidth(), 128);
    texture->UploadTexture(false);
    ASSERT_EQ(m_Device->uploads.size(), 2u);
    // The main ID is uploaded first and the alternate second. The checks below depend on that
    // order.
    const auto& main = m_Device->uploads[0];
    const auto& alternate = m_Device->uploads[1];
    EXPECT_EQ(main.texture, texture->GetMainTextureID().m_ID);
    EXPECT_EQ(alternate.texture, texture->GetAlternateTextureID().m_ID);
    EXPECT_EQ(texture->GetTextureID(), texture->GetAlternateTextureID()) << "the padded image is sampled";
    for (const auto* upload : {&main, &alternate})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 128);
        EXPECT_EQ(upload->format, kTexFormatRGBA32);
    }
    // The scaled copy keeps the channels that are the same everywhere and spans the source's range.
    for (int32_t y = 0; y < 128; y += 9)
        for (int32_t x = 0; x < 128; x += 9)
        {
            EXPECT_EQ(PixelOf(main, x, y)[2], 7);
            EXPECT_EQ(PixelOf(main, x, y)[3], 255);
        }
    // Columns 0 to 99 are stretched over 128, and filtering may mix neighbours at the edges, so
    // the ends are checked with a tolerance of 1 instead of for exact values.
    EXPECT_LE(PixelOf(main, 0, 0)[0], 1);
    EXPECT_GE(PixelOf(main, 127, 0)[0], 98);
    // The padded image repeats its last column and row out to the edges.
    const struct
    {
        int32_t x, y, sourceX, sourceY;
    } samples[] = {{0, 0, 0, 0}, {99, 99, 99, 99}, {127, 50, 99, 50}, {20, 127, 20, 99}, {127, 127, 99, 99}};
    // Samples inside 100x100 must be unchanged. Outside it the coordinate stops at 99: (127, 50)
    // shows the source pixel (99, 50), and the corner shows (99, 99).
    for (const auto& s : samples)
    {
        EXPECT_EQ(PixelOf(alternate, s.x, s.y)[0], s.sourceX) << s.x << "," << s.y;
        EXPECT_EQ(PixelOf(alternate, s.x, s.y)[1], s.sourceY) << s.x << "," << s.y;
    }
    // The one reference left is the texture's own. A higher count would make the next writer copy
    // the store for nothing.
    EXPECT_EQ(texture->GetTextureData()->GetRefCount(), 1) << "the device gave its references back";
}

TEST_F(Texture2DTest, BlockFootprintsOtherThanFourByFourAreScaledButNeverPadded)
{
    GetGraphicsCaps().npotSupport = 0;
    const struct
    {
        int32_t side, format;
        // One upload means a scaled copy alone. Two mean a scaled copy followed by the padded
        // image.
        size_t uploads;
    } cases[] = {
        {10, kTexFormatASTC_RGB_5x5, 1},
        {12, kTexFormatASTC_RGBA_6x6, 1},
        {12, kTexFormatDXT1, 2},
        {12, kTexFormatETC2_RGB, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        Texture2D* texture = NewTexture(c.side, c.side, c.format);
        m_Device->uploads.clear();
        {
            // Lives in its own scope, so capturing ends before the checks below run.
            ConsoleCapture quiet;
            texture->UploadTexture(false);
        }
        ASSERT_EQ(m_Device->uploads.size(), c.uploads);
        // A compressed image cannot be scaled block by block, so the copy for the main ID arrives
        // as plain RGBA32 at 16x16, the next power of two above 10 and 12.
        EXPECT_EQ(m_Device->uploads[0].format, kTexFormatRGBA32);
        EXPECT_EQ(m_Device->uploads[0].width, 16);
        // The padded image is the one sampled where it exists. Otherwise the scaled copy under the
        // main ID is used.
        EXPECT_EQ(texture->GetTextureID(),
                  c.uploads == 1 ? texture->GetMainTextureID() : texture->GetAlternateTextureID());
        if (c.uploads == 2)
        {
            EXPECT_EQ(m_Device->uploads[1].format, c.format);
            // Padding keeps the format and adds whole blocks: 16x16 in DXT1 is 4x4 blocks of 8
            // bytes, 128 bytes.
            EXPECT_EQ(m_Device->uploads[1].bytes.size(), ComputeTextureLevelSize(16, 16, c.format));
        }
    }
}

TEST_F(Texture2DTest, TheGlobalMipLimitSkipsTopLevelsButNeverBelowEightPixels)
{
    SetGlobalTextureMipLimit(2, false);
    const struct
    {
        // With two levels to skip, 64 goes to 16 and 32 to 8. For 16 the second skip would give 4,
        // so it stops at 8, and a side of 8 skips nothing.
        int32_t side, uploadedSide;
    } cases[] = {{64, 16}, {32, 8}, {16, 8}, {8, 8}};
    for (const auto& c : cases)
    {
        Texture2D* texture = NewTexture(c.side, c.side, kTexFormatRGBA32, Texture2D::kMipMaps);
        m_Device->uploads.clear();
        texture->UploadTexture(false);
        ASSERT_EQ(m_Device->uploads.size(), 1u);
        EXPECT_EQ(m_Device->uploads[0].width, c.uploadedSide) << c.side;
        // The count shrinks with the skipped levels: a 16x16 upload has 5 levels and an 8x8 upload
        // has 4.
        EXPECT_EQ(m_Device->uploads[0].mipCount, ComputeMipCount(c.uploadedSide, c.uploadedSide, 1))
            << c.side;
    }
}

TEST_F(Texture2DTest, ATextureLargerThanTheDeviceTakesAGreyPixelAndOneWithinItsOwnBytes)
{
    GetGraphicsCaps().maxTextureSize = 8;
    Texture2D* large = NewTexture(32, 32, kTexFormatRGBA32);
    large->UploadTexture(false);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    const auto& upload = m_Device->uploads[0];
    // The upload shrinks to a single 4-byte pixel in another format, so none of the 32x32 store
    // reaches the device.
    EXPECT_EQ(upload.width, 1);
    EXPECT_EQ(upload.format, kTexFormatARGB32);
    EXPECT_EQ(upload.bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));

    Texture2D* fitting = NewTexture(8, 8, kTexFormatRGBA32);
    // The device is shared by both halves of the test, so the first upload is cleared to put the
    // next one at index 0.
    m_Device->uploads.clear();
    fitting->UploadTexture(false);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    EXPECT_EQ(m_Device->uploads[0].data, fitting->GetTextureData()->GetData())
        << "the device reads the texture's own store: no bytes copied";
    // A first upload carries 0x02 and a repeated one does not. 0x10 stays set as long as the
    // texture is readable; the next test expects it to be clear for a non-readable one.
    EXPECT_EQ(m_Device->uploads[0].flags, 0x01u | 0x02u | 0x10u);
    m_Device->uploads.clear();
    fitting->UploadTexture(false);
    EXPECT_EQ(m_Device->uploads[0].flags, 0x01u | 0x10u) << "the device texture exists";
}

TEST_F(Texture2DTest, ANonReadableTextureDropsItsStoreAfterUploadingAndRebuildsMipsOnlyWhenItCan)
{
    Texture2D* texture = NewTexture(16, 16, kTexFormatRGBA32);
    // Set after the pixels are filled in and before the upload, because the upload is what drops
    // the store of a non-readable texture.
    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    EXPECT_EQ(texture->GetTextureData(), nullptr);
    EXPECT_EQ(m_Device->uploads[0].flags & 0x10u, 0u);
    m_Log.entries.clear();
    // With the store gone there is nothing to send, so a second upload logs an error.
    texture->UploadTexture(false);
    EXPECT_TRUE(HasError(Errors(), "No texture data available to upload"));

    Texture2D* compressed = NewTexture(16, 16, kTexFormatDXT5, Texture2D::kMipMaps);
    m_Log.entries.clear();
    // A compressed chain is refused with an error, while the same format without mips, further
    // down, returns silently.
    compressed->RebuildMipMap();
    EXPECT_TRUE(HasError(Errors(), "Rebuilding mipmaps of compressed textures is not supported"));
    Texture2D* plain = NewTexture(16, 16, kTexFormatDXT5);
    m_Log.entries.clear();
    plain->RebuildMipMap();
    EXPECT_TRUE(m_Log.entries.empty()) << "no mips: nothing to rebuild";
}

TEST_F(Texture2DTest, DestroyingATextureDeletesItsDeviceTexturesAndLeavesTheRegistry)
{
    // Makes the 100x100 texture use both a main and an alternate ID, so that two deletions can be
    // checked.
    GetGraphicsCaps().npotSupport = 0;
    Texture2D* texture = NewTexture(100, 100, kTexFormatRGBA32);
    texture->UploadTexture(false);
    // Both IDs are copied now because the texture cannot be asked once it is destroyed.
    const TextureID main = texture->GetMainTextureID();
    const TextureID alternate = texture->GetAlternateTextureID();
    EXPECT_EQ(TextureRegistry::Find(main), texture);
    EXPECT_EQ(TextureRegistry::Find(alternate), texture);
    // Takes the texture out of the fixture's list first, or TearDown would destroy it a second
    // time.
    m_Textures.clear();
    DestroyObjectInstance(texture);
    EXPECT_EQ(m_Device->deleted, (std::vector<int32_t>{main.m_ID, alternate.m_ID}));
    EXPECT_EQ(TextureRegistry::Find(main), nullptr);
    EXPECT_EQ(TextureRegistry::Find(alternate), nullptr);
}

// An owner-managed texture (a dynamic font's) keeps its device copy through a
// non-forced unload and a reload: the owner uploads it itself.
TEST_F(Texture2DTest, AnOwnerManagedTextureKeepsItsDeviceCopyUntilAForcedUnload)
{
    Texture2D* texture = NewTexture(16, 16, kTexFormatAlpha8);
    texture->UploadTexture(false);
    // Set after an ordinary upload, so a device copy exists that the unload could delete.
    texture->SetOwnerManaged(true);
    const size_t uploads = m_Device->uploads.size();
    texture->UnloadFromGfxDevice(false);
    texture->UploadToGfxDevice();
    EXPECT_TRUE(m_Device->deleted.empty());
    EXPECT_EQ(m_Device->uploads.size(), uploads) << "no re-upload";
    texture->UnloadFromGfxDevice(true);
    EXPECT_EQ(m_Device->deleted, (std::vector<int32_t>{texture->GetMainTextureID().m_ID}));

    Texture2D* plain = NewTexture(16, 16, kTexFormatAlpha8);
    plain->UploadTexture(false);
    plain->UnloadFromGfxDevice(false);
    // One deletion from the forced unload above and one from this plain unload.
    EXPECT_EQ(m_Device->deleted.size(), 2u) << "without the flag a plain unload deletes";
}

TEST_F(Texture2DTest, SettersApplyOnlyChangesAndTheAnisotropyFollowsTheFilteringMode)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGBA32);
    texture->UploadTexture(false);
    // The upload applies the settings itself, so its records are dropped before the setters are
    // tried.
    m_Device->params.clear();
    texture->SetFilterMode(texture->GetFilterMode());
    texture->SetAnisoLevel(texture->GetAnisoLevel());
    texture->SetWrapMode(texture->GetWrapMode());
    texture->SetLightmapFormat(texture->GetUsageMode());
    texture->SetSRGB(0);
    EXPECT_TRUE(m_Device->params.empty()) << "unchanged values apply nothing";
    texture->SetSRGB(1);
    ASSERT_EQ(m_Device->params.size(), 1u);
    EXPECT_EQ(m_Device->params.back().colorSpace, 0) << "outside linear colour space sRGB is not sent";

    const struct
    {
        // In mode 1 the level is sent only with filter 2 and is held between 1 and 16: 0 becomes
        // 1, 5 stays and 40 becomes 16. Filter 0 sends 1 even for level 9. Mode 0 sends 1 for
        // level 16, and mode 2 raises level 1 to 9.
        int32_t mode, filter, aniso, sent;
    } cases[] = {
        {1, 0, 9, 1}, {1, 2, 0, 1}, {1, 2, 5, 5}, {2, 1, 1, 9}, {0, 2, 16, 1}, {3, 2, 16, 16}, {1, 2, 40, 16},
    };
    for (const auto& c : cases)
    {
        Texture::SetAnisotropicFilteringMode(c.mode, true);
        texture->SetFilterMode(c.filter);
        texture->SetAnisoLevel(c.aniso);
        // The setters skip unchanged values, so settings are applied explicitly to make sure the
        // last record belongs to this case and not to a half-changed state.
        texture->ApplySettings();
        EXPECT_EQ(m_Device->params.back().aniso, c.sent) << c.mode << " " << c.filter << " " << c.aniso;
    }
    m_Log.entries.clear();
    // Both limits are out of range. Each logs an error but is stored as given, as the values read
    // back show.
    SetGlobalAnisoLimits(0, 20);
    int32_t minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
}

TEST_F(Texture2DTest, WritersGetAPrivateCopyOfAStoreSomeoneElseHolds)
{
    Texture2D* texture = NewTexture(8, 4, kTexFormatRGBA32, Texture2D::kMipMaps);
    SharedTextureData* shared = texture->GetTextureData();
    // Brings the count to 2, one for the texture and one for this test, which is what makes the
    // next writer copy the store.
    shared->Retain(); // as a device still reading it would
    ImageRef level;
    ASSERT_TRUE(texture->GetWritableImageRef(level, 0, 1));
    EXPECT_NE(texture->GetTextureData(), shared);
    EXPECT_EQ(shared->GetRefCount(), 1) << "the texture gave its reference to the old store back";
    EXPECT_EQ(level.width, 4);
    EXPECT_EQ(level.height, 2);
    EXPECT_EQ(level.rowBytes, 16);
    // Level 1 follows level 0 directly, 8 * 4 pixels of 4 bytes or 128 bytes into the store.
    EXPECT_EQ(level.data, texture->GetTextureData()->GetData() + 8 * 4 * 4);
    // The copy covers the whole store and not just the level asked for. Nothing has been written
    // through the reference yet, so both must be equal.
    EXPECT_EQ(std::memcmp(texture->GetTextureData()->GetData(), shared->GetData(), shared->GetDataSize()), 0);
    // Gives back the last reference, so shared must not be used after this line.
    shared->Release();
    SharedTextureData* own = texture->GetTextureData();
    ASSERT_TRUE(texture->GetWritableImageRef(level, 0, 0));
    EXPECT_EQ(texture->GetTextureData(), own) << "a private store is written in place";
    // An 8x4 chain has levels 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(texture->GetWritableImageRef(level, 0, 4)) << "past the last level";
    EXPECT_FALSE(texture->GetWritableImageRef(level, 1, 0)) << "past the last image";
    Texture2D* compressed = NewTexture(8, 8, kTexFormatDXT1);
    EXPECT_FALSE(compressed->GetWritableImageRef(level, 0, 0));
}

TEST_F(Texture2DTest, ConsistencyClampsFilterAndWrap)
{
    const struct
    {
        // Values outside the range move to its nearest end: filter to 0 to 2, wrap to 0 to 1.
        int32_t filter, wrap, filterAfter, wrapAfter;
    } cases[] = {{5, 3, 2, 1}, {-1, -2, 0, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_WrapMode = c.wrap;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_FilterMode, c.filterAfter);
        EXPECT_EQ(settings.m_WrapMode, c.wrapAfter);
    }
}

TEST_F(Texture2DTest, AMipLimitChangeReuploadsEveryTextureAndAnUnchangedOneNothing)
{
    Texture2D* first = NewTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipMaps);
    Texture2D* second = NewTexture(32, 32, kTexFormatRGBA32, Texture2D::kMipMaps);
    first->UploadTexture(false);
    second->UploadTexture(false);
    m_Device->uploads.clear();
    SetGlobalTextureMipLimit(GetGlobalTextureMipLimit(), true);
    EXPECT_TRUE(m_Device->uploads.empty());
    // The second argument asks for textures to be uploaded again. One skipped level turns 64 into
    // 32 and 32 into 16.
    SetGlobalTextureMipLimit(1, true);
    ASSERT_EQ(m_Device->uploads.size(), 2u);
    // Matched by texture ID, so the test does not depend on the order in which the textures are
    // visited.
    for (const auto& upload : m_Device->uploads)
        EXPECT_EQ(upload.width, upload.texture == first->GetMainTextureID().m_ID ? 32 : 16);
}
} // namespace
