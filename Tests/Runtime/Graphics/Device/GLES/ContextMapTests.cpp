/*
 * Checks that ContextMapGLES keeps separate state for each platform context and that releasing a
 * surface reaches all of them. SwitchContext creates or finds the state for a key, and that state
 * owns the vertex array and the render targets. A release takes effect at once in the current
 * context and is queued for the others until they process it.
 */
#include "Runtime/Graphics/Device/GLES/ContextMapGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kRowRGBA8 = 3;

// Platform contexts are only keys to the map; one real GL context serves
// them all here.
const int kFirst = 0, kSecond = 0;

TEST(ContextMapGL, TheFirstContextSeenIsTheMainOneAndEachKeepsItsState)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    ContextMapGLES map;
    EXPECT_EQ(map.SwitchContext(gl, ContextMapGLES::kMainContext), nullptr) << "no main context yet";
    // The key is the address, so kFirst and kSecond are two contexts although both hold 0.
    ContextStateGLES* first = map.SwitchContext(gl, &kFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->vertexArray, 0u);
    EXPECT_TRUE(gl.IsCaching()) << "switching re-sets the cached state";
    ContextStateGLES* second = map.SwitchContext(gl, &kSecond);
    EXPECT_NE(second, first);
    EXPECT_EQ(map.GetCurrentRenderTargets(), &second->renderTargets);
    EXPECT_EQ(map.SwitchContext(gl, ContextMapGLES::kMainContext), first);
    EXPECT_EQ(map.SwitchContext(gl, &kSecond), second);
    // Asking for the main context found the first one again and added no entry of its own.
    EXPECT_EQ(map.GetCount(), 2u);

    // Deleting through a copy leaves the dead name in second->vertexArray, which is the stale
    // state that GetDefaultVertexArray has to notice.
    uint32_t lost = second->vertexArray;
    gl.DeleteVertexArray(lost);
    const uint32_t remade = map.GetDefaultVertexArray(gl);
    EXPECT_TRUE(gl.IsVertexArray(remade)) << "a vertex array GL no longer knows is made again";
    EXPECT_EQ(second->vertexArray, remade);
    EXPECT_EQ(map.GetDefaultVertexArray(gl), remade) << "and only once";
}

TEST(ContextMapGL, ASurfaceReleasedInOneContextLeavesTheOthersFramebuffersUntilTheyProcessTheirQueue)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    CreateTextureIdMap();
    ContextMapGLES map;
    TextureGLES record;
    int32_t levels = 0;
    record.name = gl.CreateTexture(2, kRowRGBA8, 1, 8, 8, 1, false, levels);
    RenderSurfaceGLES surface;
    surface.textureID = TextureID(7001);
    surface.width = surface.height = 8;
    surface.formatRow = kRowRGBA8;
    surface.colorSurface = 1;
    // Surfaces refer to textures by ID, so the record must be in the map for the framebuffers
    // below to find the GL texture.
    ASSERT_TRUE(GetTextureIdMap()->Set(surface.textureID, &record));

    RenderTargetsGLES& other = map.SwitchContext(gl, &kFirst)->renderTargets;
    other.GetFramebufferForColour(surface);
    RenderTargetsGLES& here = map.SwitchContext(gl, &kSecond)->renderTargets;
    here.GetFramebufferForColour(surface);
    ASSERT_EQ(other.GetFramebufferCount(), 1u);
    ASSERT_EQ(here.GetFramebufferCount(), 1u);

    here.ReleaseSurface(surface, &map);
    EXPECT_EQ(here.GetFramebufferCount(), 0u);
    EXPECT_EQ(other.GetFramebufferCount(), 1u);
    // Framebuffer objects are not shared between GL contexts, so the owner is made current before
    // its queue is processed.
    map.SwitchContext(gl, &kFirst);
    other.ProcessDeferredReleases();
    EXPECT_EQ(other.GetFramebufferCount(), 0u);
    EXPECT_EQ(GetTextureIdMap()->Find(surface.textureID), nullptr) << "the released texture left the map";
}
} // namespace
