/*
 * Checks that visible lists get the capacity of their renderer lists, for cameras and shadows
 * alike, and that culling planes are packed in groups of four with the last plane repeated as
 * padding. Lists go through allocate, fill and free, in that order.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Lighting/ShadowCullingOutput.h"

#include <gtest/gtest.h>

TEST(CullingLists, EachListHasItsRendererListsCapacity)
{
    RendererCullData lists[kCullingListCount];
    const int32_t counts[kCullingListCount] = {3, 0, 7, 1, 0};
    for (int32_t i = 0; i < kCullingListCount; ++i)
        lists[i].count = counts[i];

    CameraCullingOutput camera;
    // A leftover size, which allocation must reset to zero.
    camera.visible[kDynamicRenderers].size = 9;
    camera.InitOcclusion(nullptr);
    camera.AllocateVisibleLists(lists);
    ShadowCullingOutput shadows;
    shadows.AllocateVisibleLists(lists);
    for (int32_t i = 0; i < kCullingListCount; ++i)
    {
        SCOPED_TRACE(i);
        for (const IndexList* list : {&camera.visible[i], &shadows.visible[i]})
        {
            EXPECT_EQ(list->size, 0);
            EXPECT_EQ(list->reservedSize, counts[i]);
            // The index arrays start on 16-byte boundaries. Lists of capacity zero are held to
            // this too.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(list->indices) % 16, 0u);
            for (int32_t k = 0; k < counts[i]; ++k)
                list->indices[k] = k; // writable to the end
        }
    }
    EXPECT_EQ(camera.occlusionQuery, nullptr);
    camera.FreeVisibleLists();
    shadows.FreeVisibleLists();
    EXPECT_EQ(camera.visible[kSceneIntermediateRenderers].indices, nullptr);
    EXPECT_EQ(camera.visible[kSceneIntermediateRenderers].reservedSize, 0);
}

TEST(CullingLists, PlanesArePackedInGroupsRepeatingTheLast)
{
    Plane planes[7];
    for (int i = 0; i < 7; ++i)
        planes[i] = Plane{{float(i), float(10 + i), float(20 + i)}, float(30 + i)};
    CullingParameters parameters;
    parameters.SetCullingPlanes(planes, 7);
    EXPECT_EQ(parameters.cullingPlaneCount, 7);
    EXPECT_EQ(parameters.GetPaddedPlaneCount(), 8);
    EXPECT_EQ(parameters.cullingPlanes[6].distance, 36.0f);
    const PackedPlaneGroup& second = parameters.packedPlanes[1];
    // Seven planes pad to eight, so the second group holds planes 4, 5 and 6, then 6 again. Each
    // distance is 30 plus the plane's number, hence 34, 35, 36 and 36.
    const float expectedX[4] = {4, 5, 6, 6};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(second.x[lane], expectedX[lane]);
        EXPECT_EQ(second.d[lane], 30 + expectedX[lane]);
    }
    EXPECT_EQ(parameters.packedPlanes[0].y[2], 12.0f);

    // Without planes there is no last one to repeat, so the padded count is zero, not four.
    parameters.SetCullingPlanes(planes, 0);
    EXPECT_EQ(parameters.GetPaddedPlaneCount(), 0);
}
