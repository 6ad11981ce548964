/*
 * Tests the block of lighting data that BuildForwardLightsBlock writes for one object, and
 * AddLightToProbe, which folds a light into spherical harmonics. ForwardLightsScene turns a list
 * of TestLight values into active light records and an object list in the same order, then builds
 * the block into its own buffer. The block tests choose the pixel light count or flags before
 * Build, then check where the lights ended up: main light, per-pixel list, per-vertex list or
 * probe. The lists hold pointers to the scene's records, which the tests turn back into indices.
 */
#include "Runtime/Lighting/ForwardLights.h"

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Utilities/GrowableBuffer.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Lighting/LightCullingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace LightCullingTesting;

// The tests fill this by position, as in {kLightPoint, 5.0f}, so the field order matters and
// omitted fields keep their defaults.
struct TestLight
{
    int32_t type = kLightPoint;
    float importance = 1.0f;
    int32_t renderMode = 0;
    bool cookie = false;
    int32_t lightmapUse = kLightRealtimeOnly;
    bool offScreen = false;
};

// One object at the origin and a camera's active lights, listed in the
// given (importance) order; the first light is the camera's main light when
// asked.
class ForwardLightsScene
{
public:
    ForwardLightsScene(const std::vector<TestLight>& lights, bool firstIsMain = false)
        : m_Renderer(AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}})
    {
        for (size_t i = 0; i < lights.size(); ++i)
        {
            const TestLight& l = lights[i];
            SharedLightData& data = m_Blocks.Make(l.type, {float(i) + 1.0f, 2.0f, 0.0f}, {0, -1, 0}, 10.0f);
            // LightBlocks releases one reference per block in its destructor, so the record takes
            // a second one of its own.
            data.Retain();
            ActiveLight& record = m_Active.EmplaceBack();
            record.light = &data;
            record.type = l.type;
            record.renderMode = l.renderMode;
            record.hasCookie = l.cookie;
            record.lightmapUse = l.lightmapUse;
            record.isOffScreen = l.offScreen;
            record.cullingMask = 0xFFFFFFFFu;
            m_List.push_back({int32_t(i), l.importance});
            m_Object.offScreenLights = l.offScreen ? 1 : m_Object.offScreenLights;
        }
        m_Active.hasMainLight = firstIsMain;
        m_Object.renderer = &m_Renderer;
        m_Object.worldBounds = m_Renderer.GetWorldBounds();
        m_Settings.ambientProbe.AddAmbient(ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f));
    }

    ForwardLightsSettings& Settings() { return m_Settings; }
    const ActiveLight* Light(int32_t i) const { return &m_Active.lights[i]; }
    const CulledRenderer& Object() const { return m_Object; }
    const SharedLightData& Data(int32_t i) const { return *m_Active.lights[i].light; }

    // Appends a block to the buffer and returns a reference into that storage. Finish reading it
    // before the next Build, which appends to the same buffer.
    const ForwardLightsBlock& Build()
    {
        m_Offset = m_Buffer.GetSize();
        EXPECT_TRUE(BuildForwardLightsBlock(m_Buffer, m_List.data(), int32_t(m_List.size()), m_Active,
                                            m_Object, m_Settings));
        const auto& block = *reinterpret_cast<const ForwardLightsBlock*>(m_Buffer.GetData() + m_Offset);
        // The light pointers follow the header directly: per-pixel lights first, then per-vertex
        // lights. With 2 and 4 of them the block is the header plus 6 pointers. The main light has
        // its own field and is not counted.
        EXPECT_EQ(m_Buffer.GetSize() - m_Offset,
                  sizeof(ForwardLightsBlock) +
                      size_t(block.additionalLightCount + block.vertexLightCount) * sizeof(void*));
        return block;
    }

    // The block's list as indices into the active lights.
    std::vector<int32_t> ListedIndices(const ForwardLightsBlock& block) const
    {
        std::vector<int32_t> indices;
        // The block stores addresses of ActiveLight records, so subtracting the array's start
        // gives the index. This relies on m_Active not growing after the constructor.
        for (int32_t i = 0; i < block.additionalLightCount + block.vertexLightCount; ++i)
            indices.push_back(int32_t(block.GetLights()[i] - m_Active.lights.data()));
        return indices;
    }

    bool ProbeIsAmbient(const ForwardLightsBlock& block) const
    {
        // Compares bytes, so it holds when the ambient probe was copied and nothing that changes a
        // coefficient was added.
        return std::memcmp(&block.probe, &m_Settings.ambientProbe, sizeof(SphericalHarmonicsL2)) == 0;
    }

private:
    LightBlocks m_Blocks;
    ActiveLights m_Active;
    TestRenderer m_Renderer;
    CulledRenderer m_Object;
    std::vector<ObjectLightEntry> m_List;
    ForwardLightsSettings m_Settings;
    GrowableBuffer m_Buffer;
    size_t m_Offset = 0;
};

std::vector<TestLight> PointLights(std::initializer_list<float> importances)
{
    std::vector<TestLight> lights;
    for (float importance : importances)
        lights.push_back({kLightPoint, importance});
    return lights;
}

TEST(ForwardLightsBlockTest, NoLightsGiveTheAmbientProbeAndNothingElse)
{
    ForwardLightsScene scene({});
    scene.Settings().pixelLightCount = 4;
    const ForwardLightsBlock& block = scene.Build();
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 0);
    EXPECT_EQ(block.lastAddLightBlend, 1.0f);
    EXPECT_EQ(block.lastVertexLightBlend, 1.0f);
    EXPECT_TRUE(scene.ProbeIsAmbient(block));
}

// Lights 1-2 per pixel, the second fading out (and repeated as the first
// vertex light, which pushes light 6 out); the last vertex light fades too.
TEST(ForwardLightsBlockTest, SixPointLightsWithTwoPixelLightsFadeAtBothBoundaries)
{
    ForwardLightsScene scene(PointLights({5, 4, 3, 2, 1, 0.5f}));
    scene.Settings().pixelLightCount = 2;
    const ForwardLightsBlock& block = scene.Build();
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalLightCount, 2);
    EXPECT_EQ(block.vertexLightCount, 4);
    // The blend is (last - next) / (previous - next + 0.001) over importances. Per pixel that is
    // (4 - 3) / (5 - 3 + 0.001) = 0.49975. For the last vertex light, index 4, it is (1 - 0.5) /
    // (2 - 0.5 + 0.001) = 0.33311.
    EXPECT_NEAR(block.lastAddLightBlend, 0.49975f, 1e-5f);
    EXPECT_NEAR(block.lastVertexLightBlend, 0.33311f, 1e-5f);
    // Index 1 appears twice because the fading pixel light is also the first of the four vertex
    // lights. Index 5 finds no place and is not added to the probe either.
    EXPECT_EQ(scene.ListedIndices(block), (std::vector<int32_t>{0, 1, 1, 2, 3, 4}));
    EXPECT_TRUE(scene.ProbeIsAmbient(block));
}

TEST(ForwardLightsBlockTest, NoPixelLightsMakesVertexAndProbeLightsWithoutABoundaryFade)
{
    ForwardLightsScene scene(PointLights({5, 4, 3, 2, 1, 0.5f}));
    scene.Settings().pixelLightCount = 0;
    const ForwardLightsBlock& block = scene.Build();
    EXPECT_EQ(block.additionalLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 4);
    EXPECT_EQ(block.lastAddLightBlend, 1.0f);
    EXPECT_EQ(scene.ListedIndices(block), (std::vector<int32_t>{0, 1, 2, 3}));
    // The last vertex light (importance 2) fades towards the folded fifth.
    EXPECT_NEAR(block.lastVertexLightBlend, (2.0f - 1.0f) / (3.0f - 1.0f + 0.001f), 1e-6f);

    // Lights 4 and 5 do not fit in the four vertex places and go into the probe at full weight.
    // They are added here in list order so that rounding matches too.
    SphericalHarmonicsL2 expected = scene.Settings().ambientProbe;
    AddLightToProbe(scene.Object(), scene.Data(4), expected, 1.0f);
    AddLightToProbe(scene.Object(), scene.Data(5), expected, 1.0f);
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        EXPECT_FLOAT_EQ(block.probe.sh[i], expected.sh[i]) << i;
}

TEST(ForwardLightsBlockTest, TheCameraMainLightLeadsTheBasePassUnlessItHasACookie)
{
    struct Case
    {
        const char* what;
        bool cookie;
        int32_t pixelLights;
        bool main;
        int32_t additional;
        bool folded;
    };
    // In the first row the point light still gets the single pixel place, so the main light does
    // not use one up. In the second row the cookie light needs a place itself, so the two places
    // hold both lights. In the last row there is no place, and the probe changes instead.
    const Case cases[] = {
        {"main light", false, 1, true, 1, false},
        {"cookie, a pixel light free", true, 2, false, 2, false},
        {"cookie, no pixel light", true, 0, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ForwardLightsScene scene({{kLightDirectional, 10.0f, 0, c.cookie}, {kLightPoint, 2.0f}}, true);
        scene.Settings().pixelLightCount = c.pixelLights;
        const ForwardLightsBlock& block = scene.Build();
        EXPECT_EQ(block.mainLight, c.main ? scene.Light(0) : nullptr);
        EXPECT_EQ(block.additionalLightCount, c.additional);
        EXPECT_EQ(!scene.ProbeIsAmbient(block), c.folded);
        if (c.additional == 2)
        {
            EXPECT_EQ(block.GetLights()[0], scene.Light(0)) << "the cookie light gets its own pass";
        }
    }
}

TEST(ForwardLightsBlockTest, ALightmappedObjectKeepsOnlyTheMainAndPerPixelLights)
{
    std::vector<TestLight> lights = {{kLightDirectional, 10.0f, 0, false, kLightBakedAndRealtime}};
    for (float importance : {5.0f, 4.0f, 3.0f, 2.0f})
        lights.push_back({kLightPoint, importance, 0, false, kLightBakedAndRealtime});
    lights.push_back({kLightDirectional, 1.0f, 0, false, kLightBakedAndRealtime});
    ForwardLightsScene scene(lights, true);
    scene.Settings().pixelLightCount = 2;
    scene.Settings().flags = kForwardLightsLightmapped;
    const ForwardLightsBlock& block = scene.Build();
    EXPECT_EQ(block.mainLight, scene.Light(0));
    EXPECT_EQ(block.additionalLightCount, 2);
    // Lights 3, 4 and 5 got no pixel place. For a lightmapped object they join neither the vertex
    // list nor the probe, and light 2 is not repeated as a fading vertex light.
    EXPECT_EQ(block.vertexLightCount, 0);
    EXPECT_EQ(scene.ListedIndices(block), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(scene.ProbeIsAmbient(block));
}

TEST(ForwardLightsBlockTest, VertexLitDrawingKeepsTheFirstEightLightsAndNoProbe)
{
    ForwardLightsScene scene(PointLights({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    scene.Settings().flags = kForwardLightsVertexLitPass;
    scene.Settings().pixelLightCount = 4;
    const ForwardLightsBlock& block = scene.Build();
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.additionalLightCount, 0);
    // The pixel light count of 4 has no effect here. The last three of the eleven lights are
    // dropped rather than folded into the probe, which is zeroed and holds no ambient term.
    EXPECT_EQ(block.vertexLightCount, 8);
    EXPECT_EQ(scene.ListedIndices(block), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (float coefficient : block.probe.sh)
        EXPECT_EQ(coefficient, 0.0f);
}

TEST(ForwardLightsBlockTest, OffScreenLightsAreDroppedOutsideVertexLitPasses)
{
    std::vector<TestLight> lights = PointLights({3, 2, 1});
    lights[1].offScreen = true;
    ForwardLightsScene scene(lights);
    scene.Settings().pixelLightCount = 4;
    const ForwardLightsBlock& forward = scene.Build();
    EXPECT_EQ(scene.ListedIndices(forward), (std::vector<int32_t>{0, 2}));
    scene.Settings().flags = kForwardLightsVertexLitPass;
    const ForwardLightsBlock& vertexLit = scene.Build();
    EXPECT_EQ(scene.ListedIndices(vertexLit), (std::vector<int32_t>{0, 1, 2}));
}

// A point light 3 units along +x of the bounds centre, range 2: the distance
// term uses the larger of the squared distance and the squared extents, and
// bounds outgrowing the range scale it by r2 / s2.
TEST(AddLightToProbeTest, PointLightsAttenuateByDistanceAndByBoundsLargerThanTheRange)
{
    struct Case
    {
        float extent;
        float attenuation;
    };
    // The squared distance is 9 and the squared range 4. Extent 0.5 gives s2 = 0.75, so 9 counts:
    // 1 / (1 + 56.25) = 0.01747. Extent 2 gives s2 = 12, which replaces 9 and also exceeds 4: 1 /
    // (1 + 75) * 4 / 12 = 0.00439.
    const Case cases[] = {
        {0.5f, 1.0f / (1.0f + 25.0f * 9.0f / 4.0f)},
        {2.0f, 1.0f / (1.0f + 25.0f * 12.0f / 4.0f) * (4.0f / 12.0f)},
    };
    LightBlocks blocks;
    SharedLightData& light = blocks.Make(kLightPoint, {3, 0, 0}, {0, 0, 1}, 2.0f, 0.5f);
    for (const Case& c : cases)
    {
        CulledRenderer object;
        object.worldBounds = AABB{{0, 0, 0}, {c.extent, c.extent, c.extent}};
        SphericalHarmonicsL2 probe;
        AddLightToProbe(object, light, probe, 0.5f);
        const float s = c.attenuation * 0.5f;
        const ColorRGBAf& linear = light.finalColor;
        SphericalHarmonicsL2 expected;
        // The direction added to the probe points from the bounds centre to the light, here along
        // +x, and the weight 0.5 scales the colour linearly.
        expected.AddDirectionalLight({1, 0, 0},
                                     ColorRGBAf(linear.r * s, linear.g * s, linear.b * s, linear.a * s));
        for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
            EXPECT_FLOAT_EQ(probe.sh[i], expected.sh[i]) << c.extent << " " << i;
    }
}

TEST(AddLightToProbeTest, DirectionalLightsShineAgainstTheirForwardAtFullStrength)
{
    LightBlocks blocks;
    SharedLightData& light = blocks.Make(kLightDirectional, {0, 9, 0}, {0, -1, 0});
    CulledRenderer object;
    // The large bounds off to the side and the light's own position must not matter: neither
    // distance nor range scales a directional light.
    object.worldBounds = AABB{{50, 0, 0}, {100, 100, 100}};
    SphericalHarmonicsL2 probe, expected;
    AddLightToProbe(object, light, probe, 1.0f);
    expected.AddDirectionalLight({0, 1, 0}, light.finalColor);
    // Uses a tolerance because the light's forward went through a quaternion and a matrix, which
    // can leave small rounding errors.
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        EXPECT_NEAR(probe.sh[i], expected.sh[i], 1e-6f) << i;
}
} // namespace
