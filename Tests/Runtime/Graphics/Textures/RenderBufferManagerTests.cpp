#include "Runtime/Graphics/Textures/RenderBufferManager.h"

#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using TempBufferPool = RenderTextureFixture;

struct Request
{
    int32_t width = 64, height = 32, depth = 2, color = 7;
    uint32_t flags = 0;
    int32_t readWrite = 0, antiAliasing = 1;

    RenderTexture* Get() const
    {
        return RenderBufferManager::GetTempBuffer(width, height, depth, color, flags, readWrite,
                                                  antiAliasing);
    }
};

TEST_F(TempBufferPool, AReleasedTextureServesOnlyTheSameRequest)
{
    const Request base;
    RenderTexture* first = base.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(first->GetHideFlags(), 61u);
    const std::string name = first->GetName();
    EXPECT_EQ(name.rfind("TempBuffer ", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 6), " 64x32") << name;
    EXPECT_EQ(first->GetDataWidth(), 64);
    EXPECT_EQ(first->GetDepthFormat(), 2);
    // Taken: a second request gets its own texture.
    RenderTexture* second = base.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    RenderBufferManager::ReleaseTempBuffer(first);

    // Every field of the description counts.
    Request differing[7];
    differing[0].width = 65;
    differing[1].height = 33;
    differing[2].depth = 0;
    differing[3].color = 9;
    differing[4].flags = 4;
    differing[5].readWrite = 1;
    differing[6].antiAliasing = 2;
    for (const Request& request : differing)
    {
        RenderTexture* other = request.Get();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
    }
    m_Log.Clear();
    EXPECT_EQ(base.Get(), first);
    EXPECT_EQ(CountCalls("CreateRenderColorSurface"), 0);
}

TEST_F(TempBufferPool, TheDefaultFormatsAreTheDevicesAndSurfacesMayWaitForFirstUse)
{
    Request hdr;
    hdr.color = 9;
    EXPECT_EQ(hdr.Get()->GetColorFormat(), m_Device.Device().GetDefaultHDRRenderTextureFormat());
    Request plain;
    EXPECT_EQ(plain.Get()->GetColorFormat(), m_Device.Device().GetDefaultRenderTextureFormat());
    Request explicitFormat;
    explicitFormat.color = 4;
    EXPECT_EQ(explicitFormat.Get()->GetColorFormat(), 4);

    Request later;
    later.flags = 2;
    RenderTexture* texture = later.Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->IsCreated());
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
}

TEST_F(TempBufferPool, ReleasingTwiceOrWhatThePoolDidNotHandOutChangesNothing)
{
    const Request request;
    RenderTexture* texture = request.Get();
    RenderBufferManager::ReleaseTempBuffer(texture);
    RenderBufferManager::ReleaseTempBuffer(texture);
    RenderBufferManager::ReleaseTempBuffer(nullptr);
    RenderTexture* stranger = MakeTexture(64, 32);
    RenderBufferManager::ReleaseTempBuffer(stranger);
    EXPECT_EQ(request.Get(), texture);
    RenderTexture* another = request.Get();
    EXPECT_NE(another, texture);
    EXPECT_NE(another, stranger);
    DestroyObjectInstance(stranger);
}

TEST_F(TempBufferPool, ATextureDestroyedElsewhereIsNotHandedOut)
{
    const Request request;
    RenderTexture* texture = request.Get();
    const int32_t id = texture->GetInstanceID();
    RenderBufferManager::ReleaseTempBuffer(texture);
    DestroyObjectInstance(texture);
    RenderTexture* next = request.Get();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->GetInstanceID(), id);
}

TEST_F(TempBufferPool, RequestsThatCannotBeMetAnswerNull)
{
    Request cases[4];
    cases[0].width = 0;
    cases[1].height = -1;
    cases[2].depth = 3;
    cases[3].depth = -1;
    for (const Request& request : cases)
        EXPECT_EQ(request.Get(), nullptr);
    EXPECT_EQ(Errors().size(), 4u);
}

TEST_F(TempBufferPool, CleanupDestroysTakenAndFreeTextures)
{
    const Request request;
    const int32_t taken = request.Get()->GetInstanceID();
    RenderTexture* released = request.Get();
    const int32_t free = released->GetInstanceID();
    RenderBufferManager::ReleaseTempBuffer(released);
    m_Log.Clear();
    RenderBufferManager::Cleanup();
    EXPECT_EQ(Find(taken), nullptr);
    EXPECT_EQ(Find(free), nullptr);
    EXPECT_EQ(CountCalls("DestroyRenderSurface"), 4);
}

TEST(TempBufferPoolWithoutDevice, AnswersNull)
{
    ASSERT_EQ(PeekGfxDevice(), nullptr);
    EXPECT_EQ(RenderBufferManager::GetTempBuffer(4, 4, 0, 7, 0, 0, 1), nullptr);
}
} // namespace
