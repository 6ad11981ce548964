/*
 * Checks who owns the shadow maps handed to the cache: the pool's taken count shows when a map
 * goes back, and Find shows which entry was kept.
 */
#include "Runtime/Lighting/ShadowCache.h"

#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ShadowCacheTest = RenderTextureFixture;

RenderTexture* TakeMap()
{
    return GetRenderBufferManager()->GetTempBuffer(16, 16, 1, 0, 0, 0, 1);
}

TEST_F(ShadowCacheTest, ALightCachedTwiceKeepsItsFirstMapAndTheSecondGoesBackToThePool)
{
    ShadowCache cache;
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTexture* first = TakeMap();
    RenderTexture* second = TakeMap();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ShadowMapData data;
    // The cascade count tells the two inserts apart: 2 must survive with the first map, so texture
    // and data stay a matching pair.
    data.cascadeCount = 2;
    cache.Insert(7, first, data);
    data.cascadeCount = 4;
    cache.Insert(7, second, data);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->texture, first);
    EXPECT_EQ(cache.Find(7)->data.cascadeCount, 2);
    EXPECT_EQ(pool.GetTakenCount(), 1u) << "the second map is free again at once";
    EXPECT_EQ(cache.Find(8), nullptr) << "a light never cached: the loop draws a new map";

    // An entry may have no map. Inserting it twice and clearing must not disturb the count, which
    // falls from 1 to 0 for light 7's map.
    cache.Insert(8, nullptr, data);
    cache.Insert(8, nullptr, data);
    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(cache.Find(7), nullptr);
}
} // namespace
