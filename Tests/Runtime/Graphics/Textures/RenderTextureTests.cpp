#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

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
