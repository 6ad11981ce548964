#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST(RenderTexture, NoTextureMakesTheBackBufferTheTarget)
{
    EXPECT_TRUE(RenderTexture::SetActive(nullptr)); // no device: nothing to bind
    ScopedTestDevice device(kGfxRendererNone);
    RenderTargetSetup none;
    none.colorCount = 0;
    device.Device().SetRenderTargets(none);
    EXPECT_TRUE(RenderTexture::SetActive(nullptr, 0, -1, 0));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device.Device().GetActiveRenderTargetCount(), 1);
    EXPECT_EQ(device.Device().GetActiveRenderColorSurface(0), device.Device().GetBackBufferColorSurface());
}
} // namespace

namespace
{
using RenderTextureTargets = RenderTextureFixture;

TEST_F(RenderTextureTargets, ATextureIsMadeOnFirstUseAndBoundAsTheTarget)
{
    RenderTexture* texture = MakeTexture(40, 20);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 40);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeY(), 1.0f / 20);

    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), texture);
    GfxDevice& device = m_Device.Device();
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), texture->GetColorSurface());
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), texture->GetDepthSurface());
    EXPECT_EQ(device.GetActiveRenderTargetWidth(), 40);
    // Size and formats are fixed while the surfaces exist.
    EXPECT_FALSE(texture->SetSize(8, 8));
    EXPECT_FALSE(texture->SetColorFormat(2));
    EXPECT_EQ(texture->GetDataWidth(), 40);

    // Releasing the active texture is reported and hands the target back.
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Releasing render texture that is set to be RenderTexture.active!"});
    EXPECT_EQ(CountCalls("DestroyRenderSurface"), 2);
    EXPECT_TRUE(texture->SetSize(8, 8));
    DestroyObjectInstance(texture);
}

TEST_F(RenderTextureTargets, SizesBelowOneAndDepthFormatsOutsideTheRangeAreRefused)
{
    RenderTexture* texture = MakeTexture(16, 16);
    for (auto [width, height] : {std::pair{0, 4}, {4, 0}, {-3, 4}})
        EXPECT_FALSE(texture->SetSize(width, height));
    for (int32_t format : {-1, 3})
        EXPECT_FALSE(texture->SetDepthFormat(format));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    DestroyObjectInstance(texture);
}

TEST_F(RenderTextureTargets, GrabbingCopiesTheRectangleClippedToTheTexture)
{
    struct Case
    {
        int32_t x, y, width, height;
        const char* copied; // null: nothing copied
    };
    const Case cases[] = {
        {0, 0, 40, 20, "0 0 40 20"},  {5, 3, 10, 4, "5 3 10 4"}, {-5, -2, 40, 20, "0 0 35 18"},
        {0, 0, 100, 80, "0 0 40 20"}, {-40, 0, 40, 20, nullptr}, {0, 0, 0, 20, nullptr},
        {2, 2, 1, 1, "2 2 1 1"},
    };
    RenderTexture* texture = MakeTexture(40, 20);
    ASSERT_TRUE(texture->Create());
    for (const Case& c : cases)
    {
        m_Log.Clear();
        RenderTexture::GrabPixels(texture, c.x, c.y, c.width, c.height);
        const std::string text = LogText();
        SCOPED_TRACE(text);
        if (c.copied == nullptr)
        {
            EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), 0);
            continue;
        }
        ASSERT_EQ(CountCalls("GrabIntoRenderTexture"), 1);
        EXPECT_NE(text.find(std::string(" ") + c.copied + "\n"), std::string::npos);
    }
    m_Log.Clear();
    RenderTexture::GrabPixels(nullptr, 0, 0, 4, 4);
    EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), 0);
    DestroyObjectInstance(texture);
}

TEST(RenderTextureWithoutDevice, CreatingFailsAndGrabbingCopiesNothing)
{
    ASSERT_EQ(PeekGfxDevice(), nullptr);
    RenderTexture texture(kMemBaseObject, kCreationModeNormal);
    EXPECT_FALSE(texture.Create());
    EXPECT_FALSE(RenderTexture::SetActive(&texture));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    RenderTexture::GrabPixels(&texture, 0, 0, 4, 4);
    EXPECT_FALSE(texture.IsCreated());
}
} // namespace
