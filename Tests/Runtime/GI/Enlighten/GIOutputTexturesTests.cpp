/*
 * Checks the textures made for GI output: a success is hidden, zero-filled and uploaded to the
 * device, and a refused size gives null, logs an error and leaves no object behind. Leftovers are
 * found by counting registered objects of a class before and after the call. The allocator handed
 * to the kit is held to the same count, since it must create nothing.
 */
#include "Runtime/GI/Enlighten/GIOutputTextures.h"

#include "Runtime/Core/Strings/String.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureAllocator.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <algorithm>

namespace
{
class GIOutputTexturesTest : public Texture2DTest
{
protected:
    static int32_t CountObjects(int32_t classID)
    {
        int32_t count = 0;
        // Matches the exact class id, so objects of a derived class with an id of its own are not
        // counted.
        for (const auto& entry : *GetInstanceIDMap())
            count += entry.second->GetClassID() == classID ? 1 : 0;
        return count;
    }
    static bool AllZero(const SharedTextureData& data)
    {
        // Empty data passes too, so this says nothing about the size.
        return std::all_of(data.GetData(), data.GetData() + data.GetDataSize(),
                           [](uint8_t b) { return b == 0; });
    }
};

TEST_F(GIOutputTexturesTest, AnOutputTextureIsHiddenZeroedAndUploaded)
{
    Texture2D* texture =
        CreateGIOutputTexture2D(256, 128, kTexFormatRGBA32, 2, String("Orvel GI SystemTex RGBM"));
    ASSERT_NE(texture, nullptr);
    m_Textures.push_back(texture);
    ASSERT_NE(texture->GetTextureData(), nullptr);
    // 256 x 128 texels of 4 bytes are 131072 bytes, with a single mip level.
    EXPECT_EQ(texture->GetTextureData()->GetImageSize(), 131072);
    EXPECT_TRUE(AllZero(*texture->GetTextureData()));
    EXPECT_EQ(texture->GetName(), std::string("Orvel GI SystemTex RGBM"));
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_EQ(texture->GetUsageMode(), 2);
    EXPECT_EQ(texture->GetTextureData()->GetMipCount(), 1);
    ASSERT_EQ(m_Device->uploads.size(), 1u);
    // The upload may be larger than the image, but not smaller.
    EXPECT_GE(m_Device->uploads[0].bytes.size(), 131072u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GIOutputTexturesTest, ASizeNoTextureCanHaveLeavesNoObject)
{
    const int32_t before = CountObjects(Texture2D::kClassID);
    EXPECT_EQ(CreateGIOutputTexture2D(-4, 16, kTexFormatRGBA32, 0, String("bad")), nullptr);
    // A null result alone would not show that an object created before the refusal was destroyed
    // again.
    EXPECT_EQ(CountObjects(Texture2D::kClassID), before);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(GIOutputTexturesTest, TheGICubemapHasSixZeroFacesAndRefusesASideNotAPowerOfTwo)
{
    Cubemap* cube = CreateGICubemap(32, kTexFormatRGBA32, 2, Texture2D::kMipMaps);
    ASSERT_NE(cube, nullptr);
    m_Textures.push_back(cube);
    EXPECT_EQ(cube->GetName(), std::string("Orvel GI cubemap"));
    EXPECT_EQ(cube->GetHideFlags(), 61u);
    EXPECT_EQ(cube->GetUsageMode(), 2);
    EXPECT_EQ(cube->GetTextureData()->GetImageCount(), 6);
    EXPECT_GT(cube->GetTextureData()->GetMipCount(), 1);
    EXPECT_TRUE(AllZero(*cube->GetTextureData()));
    EXPECT_EQ(m_Device->cubeUploads.size(), 1u);

    // Counted while the first cubemap is alive, so only an object left by the refused call can
    // change the number.
    const int32_t before = CountObjects(Cubemap::kClassID);
    EXPECT_EQ(CreateGICubemap(48, kTexFormatRGBA32, 2, 1), nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Texture has non-power of two size"});
    EXPECT_EQ(CountObjects(Cubemap::kClassID), before);
}

// The kit would get nothing of a cubemap made for it, so none is made.
TEST_F(GIOutputTexturesTest, TheAllocatorMakesNoTextureForTheKit)
{
    OrvelGPUTextureAllocator allocator;
    const int32_t cubes = CountObjects(Cubemap::kClassID);
    const int32_t textures = CountObjects(Texture2D::kClassID);
    // The sizes asked for here are powers of two, so null is not the refusal of a bad side seen
    // above.
    EXPECT_EQ(allocator.CreateDynamicCubemap(64), nullptr);
    EXPECT_EQ(allocator.CreateIrradianceTexture(8, 8), nullptr);
    EXPECT_EQ(allocator.CreateDirectionalTexture(8, 8), nullptr);
    EXPECT_EQ(allocator.CreateEnvironmentTexture(8), nullptr);
    EXPECT_EQ(allocator.CreateProbeTexture(8, 8), nullptr);
    EXPECT_EQ(CountObjects(Cubemap::kClassID), cubes);
    EXPECT_EQ(CountObjects(Texture2D::kClassID), textures);
    EXPECT_TRUE(m_Device->cubeUploads.empty());
}
} // namespace
