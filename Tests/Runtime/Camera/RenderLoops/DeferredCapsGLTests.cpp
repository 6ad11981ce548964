#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
// What the OpenGL ES device of Mesa's software rasteriser offers the two
// deferred paths once its capabilities are finalised, at the level each of
// the player's --gles-api choices starts (level 1 for 2, level 2 for 3).
struct DeferredCapsCase
{
    int32_t level;
    int32_t shaderLevel;
    bool hasHalfTargets;
    bool hasFormat8;
};

class DeferredCapsGL : public testing::TestWithParam<DeferredCapsCase>
{
};

TEST_P(DeferredCapsGL, LightPrePassHoldsAndDeferredShadingStaysOff)
{
    const DeferredCapsCase& c = GetParam();
    GLTestContext context;
    {
        ConsoleCapture quiet;
        ASSERT_TRUE(context.Start(c.level));
    }
    GraphicsCaps& caps = context.caps;
    // A device that claimed deferred shading before finalising loses it.
    caps.hasDeferredShading = true;
    FinalizeGraphicsCaps(caps, 2048);
    EXPECT_EQ(caps.shaderLevel, c.shaderLevel);
    EXPECT_TRUE(caps.hasRenderTextures);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[1]);
    EXPECT_TRUE(caps.hasDepthCubemap);
    EXPECT_TRUE(caps.hasStencilSeparate);
    EXPECT_TRUE(caps.hasLightPrePass);
    EXPECT_FALSE(caps.hasDeferredShading);
    EXPECT_FALSE(caps.hasDeferredHDR);
    // Four G-buffer targets fit in the colour attachments.
    EXPECT_EQ(caps.maxRenderTargets, 8);
    EXPECT_TRUE(caps.hasDepthTextures);
    EXPECT_EQ(caps.supportsRenderTextureFormat[2], c.hasHalfTargets);
    EXPECT_EQ(caps.supportsRenderTextureFormat[8], c.hasFormat8);
    // Too little memory turns the pre-pass off; an unknown amount does not.
    FinalizeGraphicsCaps(caps, 449);
    EXPECT_FALSE(caps.hasLightPrePass);
    FinalizeGraphicsCaps(caps, 0);
    EXPECT_TRUE(caps.hasLightPrePass);
}

INSTANTIATE_TEST_SUITE_P(Levels, DeferredCapsGL,
                         testing::Values(DeferredCapsCase{1, 30, true, false},
                                         DeferredCapsCase{2, 40, true, true}));
} // namespace
