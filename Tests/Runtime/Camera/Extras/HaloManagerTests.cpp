/*
 * Checks halos from the record list down to the vertices of a draw: how handles are given out, how
 * color fades near the camera, how one halo becomes 21 strip vertices, and which halos a camera
 * draws. The first three tests work on the manager's records or on single functions. The render
 * tests start from a fresh manager with a material, place halos by view-space position and inspect
 * the recorded draws after Render.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Extras/FlareManager.h"
#include "Runtime/Camera/Extras/HaloManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/ViewSpaceDrawTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(HaloHandles, FollowTheLastRecord)
{
    // A fresh manager, as the render manager's creation makes it.
    CreateRenderManager();
    HaloManager& halos = *HaloManager::Get();
    EXPECT_EQ(halos.AddHalo(), 1);
    EXPECT_EQ(halos.AddHalo(), 2);
    EXPECT_EQ(halos.AddHalo(), 3);
    // A new handle is the last record's handle plus one. Without 3 the list is 1, 2, so 3 is given
    // again; without 2 it is 1, 3, so the next is 4.
    halos.DeleteHalo(3);
    EXPECT_EQ(halos.AddHalo(), 3) << "the last record went: its handle comes back";
    halos.DeleteHalo(2);
    EXPECT_EQ(halos.AddHalo(), 4) << "a middle record went: one more than the last";
    halos.DeleteHalo(99);
    halos.UpdateHalo(99, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 2, 5.0f);
    ASSERT_EQ(halos.GetRecords().size(), 3u) << "unknown handles change nothing";
    EXPECT_EQ(halos.GetRecords()[0].handle, 1);
    EXPECT_EQ(halos.GetRecords()[1].handle, 3);
    EXPECT_EQ(halos.GetRecords()[2].handle, 4);
    const HaloRecord& fresh = halos.GetRecords()[2];
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1);
    halos.UpdateHalo(3, Vector3f(1, 2, 3), ColorRGBA32(1, 2, 3, 4), 2, 5.0f);
    EXPECT_EQ(halos.GetRecords()[1].size, 5.0f);
    EXPECT_EQ(halos.GetRecords()[1].color, ColorRGBA32(1, 2, 3, 4));

    // The manager has one entry in the render manager's list. Destroy must take it out again, as
    // the end of the test checks.
    ASSERT_EQ(GetRenderManager()->GetCustomRenderables().size(), 1u);
    EXPECT_EQ(GetRenderManager()->GetCustomRenderables()[0].queue, 3000);
    RenderNodeQueue queue;
    halos.AddCustomRenderNode(queue, 7);
    ASSERT_EQ(queue.GetNodeCount(), 1u);
    EXPECT_EQ(queue.GetNode(0).listIndex, 7u);
    EXPECT_EQ(queue.GetNode(0).reserved, 1u);
    EXPECT_EQ(queue.GetNode(0).custom, &halos);
    HaloManager::Destroy();
    EXPECT_EQ(HaloManager::Get(), nullptr);
    EXPECT_TRUE(GetRenderManager()->GetCustomRenderables().empty());
}

TEST(HaloFade, ScalesColourBytesWithinTwoRadii)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    struct Case
    {
        float z;
        uint32_t factor; // 256: unchanged
    } cases[] = {{-3.0f, 129}, {-4.0f, 256}, {-10.0f, 256}, {-2.0f, 1}, {-3.99f, 255}};
    // With a radius of 2 the fade runs from distance 2 to distance 4. At z = -3 the halo is half
    // way, which gives 129 of 256, and 200 * 129 / 256 drops its fraction to 100. At z = -2 the
    // factor is 1, and every byte comes to 0.
    for (const Case& c : cases)
    {
        const ColorRGBA32 faded = FadeHaloColor(color, c.z, 2.0f);
        if (c.factor == 256)
        {
            EXPECT_EQ(faded, color) << c.z;
            continue;
        }
        EXPECT_EQ(faded, ColorRGBA32(uint8_t(200 * c.factor / 256), uint8_t(100 * c.factor / 256),
                                     uint8_t(50 * c.factor / 256), uint8_t(255 * c.factor / 256)))
            << c.z;
    }
}

TEST(HaloGeometry, OneFanAsAStripWithRepeatedCentres)
{
    HaloRecord halo;
    halo.viewPosition = Vector3f(1, 2, -10);
    halo.size = 2.0f;
    halo.color = ColorRGBA32(10, 20, 30, 40);
    FlareVertex v[HaloManager::kVerticesPerHalo];
    WriteHaloVertices(halo, false, v);
    // The centre takes both end vertices and the odd places, 12 of 21 in all; the rim takes the
    // even places 2 to 18. The centre also lies 0.666 nearer to the camera than the rim.
    for (int32_t i : {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 20})
    {
        EXPECT_FLOAT_EQ(v[i].position.z, -10.0f + 0.666f) << i;
        EXPECT_EQ(v[i].u, 0.5f) << i;
    }
    // Rim points are the position plus or minus the size: 1 - 2 = -1 here. Vertex 18 comes back to
    // the place of vertex 2, which closes the fan.
    EXPECT_FLOAT_EQ(v[2].position.x, -1.0f);
    EXPECT_FLOAT_EQ(v[2].position.y, 2.0f);
    EXPECT_EQ(v[2].u, 0.0f);
    EXPECT_EQ(v[4].v, 0.0f);
    EXPECT_FLOAT_EQ(v[12].position.x, 3.0f); // (x + s, y + s)
    EXPECT_FLOAT_EQ(v[12].position.y, 4.0f);
    EXPECT_FLOAT_EQ(v[18].position.x, -1.0f); // back to (x - s, y)
    EXPECT_FLOAT_EQ(v[18].position.z, -10.0f);
    for (const FlareVertex& vertex : v)
        EXPECT_EQ(vertex.color, halo.color);
}

class HaloRenderTest : public ViewSpaceDrawTest
{
protected:
    void SetUp() override
    {
        ViewSpaceDrawTest::SetUp();
        // The manager is shared by all tests, so records of an earlier one would be drawn too; a
        // new manager starts without any.
        HaloManager::Destroy();
        HaloManager::Create();
        HaloManager::Get()->SetMaterial(material);
    }
    void TearDown() override
    {
        HaloManager::Destroy();
        ViewSpaceDrawTest::TearDown();
    }
    // A halo at a view-space position of the camera.
    void AddHalo(const Vector3f& view, float size, int32_t layerMask = 1)
    {
        HaloManager& halos = *HaloManager::Get();
        const Vector3f world = camera->GetCameraToWorldMatrix().MultiplyPoint3(view);
        // UpdateHalo takes a world position, so the camera must already stand where it will
        // render.
        halos.UpdateHalo(halos.AddHalo(), world, ColorRGBA32(255, 255, 255, 255), layerMask, size);
    }
    void Render()
    {
        CameraCullingOutput culling;
        HaloManager::Get()->Render(culling, GetGlobalPassContext());
    }
};

TEST_F(HaloRenderTest, SixtyFiveHalosAreOneDrawOfTwoJobs)
{
    // x = i gives each halo its own place, so the last one can be told from the others.
    for (int32_t i = 0; i < 65; ++i)
        AddHalo(Vector3f(float(i), 0, -10), 1.0f);
    Render();
    ASSERT_EQ(drawDevice->draws.size(), 1u);
    EXPECT_EQ(drawDevice->draws[0].range.vertexCount, 65u * 21u);
    EXPECT_EQ(drawDevice->draws[0].range.topology, 1u);
    EXPECT_EQ(drawDevice->draws[0].view.Get(2, 2), 1.0f) << "the vertices are in view space: no flip";
    // The last halo, written by the second job, sits at x = 64.
    const std::vector<uint8_t>& bytes = drawDevice->GetBufferBytes(drawDevice->draws[0].vertices);
    // Halo 64 starts after 64 * 21 = 1344 vertices, and its first vertex is the centre.
    const size_t last = (size_t(drawDevice->draws[0].range.firstVertex) + 64 * 21) * sizeof(FlareVertex);
    ASSERT_GE(bytes.size(), last + sizeof(FlareVertex));
    FlareVertex centre;
    std::memcpy(&centre, bytes.data() + last, sizeof(centre));
    EXPECT_FLOAT_EQ(centre.position.x, 64.0f);
}

TEST_F(HaloRenderTest, HalosTooNearOrOffTheCullingMaskOrUnderReplacementAreNotDrawn)
{
    // 1.9 is less than the radius of 2, so this halo is too near to be drawn.
    AddHalo(Vector3f(0, 0, -1.9f), 2.0f);
    // ~2u clears only bit 1: a halo with layer mask 2 drops out, and one with mask 1 still passes.
    camera->SetCullingMask(~2u);
    AddHalo(Vector3f(0, 0, -10), 1.0f, 2);
    Render();
    EXPECT_TRUE(drawDevice->draws.empty());
    // This halo can be drawn, so the empty result below comes from the replacement shader alone.
    // The last Render proves it with 21 vertices, one halo of the three.
    AddHalo(Vector3f(0, 0, -10), 1.0f, 1);
    CameraCullingOutput replaced;
    replaced.replacementShader = material->GetShader();
    HaloManager::Get()->Render(replaced, GetGlobalPassContext());
    EXPECT_TRUE(drawDevice->draws.empty());
    Render();
    ASSERT_EQ(drawDevice->draws.size(), 1u);
    EXPECT_EQ(drawDevice->draws[0].range.vertexCount, 21u);
}
} // namespace
