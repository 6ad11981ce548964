/*
 * Checks the decisions taken for a deferred light before it is drawn: which shape covers it, which
 * stencil test it draws with and how its result blends. The tests are tables over free functions
 * and need no device. The kind worked out from the light feeds the shape and the stencil choices,
 * and the layer bits come from a map built over the active lights.
 */
#include "Runtime/Camera/RenderLoops/DeferredLights.h"

#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <gtest/gtest.h>

namespace
{
TEST(DeferredLights, VolumeByTypeAndPlaneCrossing)
{
    struct Case
    {
        const char* what;
        // Kind 0 is a real-time light, 1 a baked one and 2 a light drawn twice.
        int32_t type, kind;
        bool nearPlane, farPlane;
        float height;
        LightShape shape;
        uint8_t cullMode, compare;
        bool marked;
    };
    const Case cases[] = {
        {"directional", kLightDirectional, 0, false, false, 0.1f, LightShape::kQuad, 2, 4, false},
        {"directional crossing", kLightDirectional, 0, true, true, 0.1f, LightShape::kQuad, 2, 4, false},
        {"area", kLightArea, 2, false, false, 0.1f, LightShape::kQuad, 2, 4, false},
        {"point crossing both", kLightPoint, 0, true, true, 0.5f, LightShape::kQuad, 2, 4, false},
        {"spot crossing both", kLightSpot, 0, true, true, 0.5f, LightShape::kQuad, 2, 4, false},
        {"point crossing near", kLightPoint, 0, true, false, 0.5f, LightShape::kIcosphere, 1, 5, false},
        {"spot crossing near", kLightSpot, 0, true, false, 0.5f, LightShape::kPyramid, 1, 5, false},
        {"point crossing far", kLightPoint, 0, false, true, 0.1f, LightShape::kIcosahedron, 2, 4, false},
        {"small point inside", kLightPoint, 0, false, false, 0.25f, LightShape::kIcosahedron, 2, 4, true},
        {"large point inside", kLightPoint, 0, false, false, 0.26f, LightShape::kIcosphere, 2, 4, true},
        {"spot inside", kLightSpot, 0, false, false, 0.1f, LightShape::kPyramid, 2, 4, true},
        {"baked point inside", kLightPoint, 1, false, false, 0.1f, LightShape::kIcosahedron, 2, 4, false},
    };
    // A point or spot light that crosses both planes falls back to the quad. Crossing the near
    // plane alone switches cull mode and depth compare from 2 and 4 to 1 and 5. The height picks
    // the point light's mesh: 0.25 still takes the icosahedron, 0.26 the icosphere. Marking is
    // expected just for real-time volumes that cross neither plane.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const LightVolume volume = ChooseLightVolume(c.type, c.kind, c.nearPlane, c.farPlane, c.height);
        EXPECT_EQ(volume.shape, c.shape);
        EXPECT_EQ(volume.cullMode, c.cullMode);
        EXPECT_EQ(volume.depthCompare, c.compare);
        EXPECT_EQ(volume.marked, c.marked);
    }
}

TEST(DeferredLights, KindFollowsAreaAndBaking)
{
    struct Case
    {
        int32_t type;
        bool baked;
        int32_t lightmapping;
        int32_t kind;
    };
    // A baked light is kind 1 or 2 depending on m_Lightmapping; an area light is kind 2 even when
    // it is not baked.
    const Case cases[] = {{kLightPoint, false, 1, 0},
                          {kLightPoint, true, 1, 1},
                          {kLightSpot, true, 0, 2},
                          {kLightArea, false, 0, 2}};
    for (const Case& c : cases)
    {
        LightDataFields light;
        light.m_Type = c.type;
        light.m_ActuallyLightmapped = c.baked;
        light.m_Lightmapping = c.lightmapping;
        EXPECT_EQ(DeferredLightKind(light), c.kind) << c.type << " " << c.baked;
    }
}

TEST(DeferredLights, StencilOfEachDrawLimitsThePixelsLit)
{
    ActiveLights lights;
    lights.EmplaceBack().cullingMask = ~((1u << 3) | (1u << 7)); // layers 3 and 7 get bits 8 and 4
    const LightLayerStencilMap map = LightLayerStencilMap::Build(lights);
    // Bits are given to the excluded layers from the lowest up, 8 first. A light collects the bits
    // of the layers its mask leaves out: without layer 7 that is 4, without both 8 + 4 = 12.
    EXPECT_EQ(LightLayerBits(map, ~0u), 0);
    EXPECT_EQ(LightLayerBits(map, ~(1u << 7)), 4);
    EXPECT_EQ(LightLayerBits(map, ~((1u << 3) | (1u << 7))), 12);
    struct Case
    {
        const char* what;
        int32_t kind, draw, layerBits;
        bool marked;
        uint8_t readMask, writeMask;
        int32_t reference;
        uint8_t passOp;
    };
    const Case cases[] = {
        {"real-time", 0, 0, 0, false, 0x80, 0xFF, 0x80, 0},
        {"real-time skipping a layer", 0, 0, 4, false, 0x84, 0xFF, 0x80, 0},
        {"baked lights only bits 7 and 6", 1, 0, 0, false, 0xC0, 0xFF, 0xC0, 0},
        {"twice drawn, first", 2, 0, 0, false, 0x80, 0xFF, 0xC0, 0},
        {"twice drawn, second", 2, 1, 0, false, 0x80, 0xFF, 0x80, 0},
        {"marked volume clears its mark", 0, 0, 8, true, 0x98, 0x10, 0x90, 1},
    };
    // A pixel is lit when its stencil equals the reference under the read mask. Skipping the layer
    // of bit 4 makes the read mask 0x84 against reference 0x80, so a pixel carrying bit 4 no
    // longer matches. A marked volume also tests bit 0x10 and writes that bit alone, which leaves
    // the other bits as they were.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const LightStencil stencil = LightDrawStencil(c.kind, c.draw, c.layerBits, c.marked);
        EXPECT_EQ(stencil.state.stencilEnable, 1);
        EXPECT_EQ(stencil.state.stencilFuncFront, 3) << "equal";
        EXPECT_EQ(stencil.state.stencilFuncBack, 3);
        EXPECT_EQ(stencil.state.readMask, c.readMask);
        EXPECT_EQ(stencil.state.writeMask, c.writeMask);
        EXPECT_EQ(stencil.reference, c.reference);
        EXPECT_EQ(stencil.state.stencilPassOpFront, c.passOp);
        EXPECT_EQ(stencil.state.stencilZFailOpBack, c.passOp);
    }
    // Inversion makes the mark a parity: a pixel that fails depth on two faces is flipped back,
    // one that fails on a single face stays marked. Layer bits are added to the reference, 192 + 4
    // = 196.
    const LightStencil plain = LightMarkStencil(0, 192);
    EXPECT_EQ(plain.state.stencilFuncFront, 8) << "always without layer bits";
    EXPECT_EQ(plain.state.stencilZFailOpFront, 5) << "invert where the volume fails depth";
    EXPECT_EQ(plain.state.writeMask, 0x10);
    EXPECT_EQ(plain.reference, 192);
    const LightStencil layered = LightMarkStencil(4, 192);
    EXPECT_EQ(layered.state.stencilFuncBack, 6) << "not-equal with layer bits";
    EXPECT_EQ(layered.reference, 196);
}

TEST(DeferredLights, HDRBlendsAdditivelyAndLDRMultipliesIntoTheLightBuffer)
{
    EXPECT_EQ(DeferredLightBlend(true).source, 1.0f);
    EXPECT_EQ(DeferredLightBlend(true).destination, 1.0f);
    EXPECT_EQ(DeferredLightBlend(false).source, 2.0f);
    EXPECT_EQ(DeferredLightBlend(false).destination, 0.0f);
}
} // namespace
