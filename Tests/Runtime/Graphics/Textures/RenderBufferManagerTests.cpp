/*
 * Checks the pool of temporary render textures: which requests a released texture can serve, how
 * long it stays free, which requests are refused and how sizes of zero or less follow the current
 * camera. A texture is either taken or free, and the tests move it between the two with
 * GetTempBuffer and ReleaseTempBuffer while collections age the free ones. The device's call log
 * shows whether a surface was really made, so it is cleared right before the step under test.
 */
#include "Runtime/Graphics/Textures/RenderBufferManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/Textures/GLTextureSettings.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using TempBufferPool = RenderTextureFixture;

// Holds one request with workable defaults, so a test states only the field it varies. The
// defaults give a 256x256 texture with depth and no antialiasing.
struct Request
{
    int32_t width = 256, height = 256, depth = 2, color = 7;
    uint32_t flags = 0;
    int32_t readWrite = 0, antiAliasing = 1;

    // Each call takes another texture from the pool, even on the same Request. Whatever is not
    // released stays taken.
    RenderTexture* Get() const
    {
        return GetRenderBufferManager()->GetTempBuffer(width, height, depth, color, flags, readWrite,
                                                       antiAliasing);
    }
};

// The second request gets a new texture because the first is still taken. After the release, seven
// requests that differ in one field must all pass over the free texture, and only the original
// description gets it back.
TEST_F(TempBufferPool, TexturesAreNamedInOrderAndAReleasedOneServesOnlyTheSameDescription)
{
    const Request base;
    RenderTexture* first = base.Get();
    RenderTexture* second = base.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x256");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2 256x256");
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(first->GetHideFlags(), 61u);
    Pool().ReleaseTempBuffer(first);

    // Each part of the description counts; mip settings do not.
    Request differing[7];
    differing[0].width = 128;
    differing[1].height = 128;
    differing[2].depth = 0;
    differing[3].color = 4;
    differing[4].flags = 4;
    differing[5].antiAliasing = 2;
    differing[6].flags = 1;
    for (const Request& request : differing)
    {
        RenderTexture* other = request.Get();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
    }
    // Changes a setting while the texture is free, so the check below shows that handing it out
    // again resets it.
    first->SetWrapMode(0);
    m_Log.Clear();
    EXPECT_EQ(base.Get(), first);
    // No creation call means the existing surfaces were reused, not made again under the same
    // object.
    EXPECT_EQ(CountCalls("CreateRenderColorSurface"), 0);
    EXPECT_EQ(first->GetWrapMode(), 1) << "settings are reset for reuse";
    EXPECT_EQ(first->GetAnisoLevel(), 0);
}

// A quality level forcing anisotropic filtering leaves temporaries out,
// whether the pool makes them or hands one back: a copy drawn back at its
// size would come out blurred.
TEST_F(TempBufferPool, NewAndReusedTexturesSampleClampedWithoutAnisotropicFiltering)
{
    // The limits are global, so they are remembered here and restored at the end for later tests.
    int32_t minimum = 0, maximum = 0;
    GetGlobalAnisoLimits(minimum, maximum);
    SetGlobalAnisoLimits(9, 16);
    Request request;
    request.depth = 0;
    RenderTexture* texture = request.Get();
    ASSERT_NE(texture, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "new" : "reused");
        EXPECT_EQ(texture->GetAnisoLevel(), 0);
        // The forced minimum of 9 must not apply: with a level of 0 the texture samples with 1,
        // meaning no anisotropy.
        EXPECT_EQ(texture->GetSettings().GetEffectiveAniso(), 1);
        EXPECT_EQ(texture->GetWrapMode(), 1);
        // Spoils the level before the release, so the second round passes only if reuse sets it
        // back to 0.
        texture->SetAnisoLevel(4);
        Pool().ReleaseTempBuffer(texture);
        ASSERT_EQ(request.Get(), texture);
    }
    SetGlobalAnisoLimits(minimum, maximum);
}

// Outside linear colour space the requested sRGB mode is dropped. The lookup has to drop it too,
// or the free texture would not match the same request the second time.
TEST_F(TempBufferPool, TheSRGBFlagOnlyCountsInLinearColourSpace)
{
    ASSERT_NE(GetActiveColorSpace(), kLinearColorSpace);
    Request sRGB;
    sRGB.readWrite = 2;
    RenderTexture* texture = sRGB.Get();
    EXPECT_FALSE(texture->GetSRGBReadWrite());
    Pool().ReleaseTempBuffer(texture);
    EXPECT_EQ(sRGB.Get(), texture);
}

// A free texture goes once its age exceeds the limit passed to the collection: with 15, the
// fifteenth call leaves it and the sixteenth destroys it.
TEST_F(TempBufferPool, AReleasedTextureLivesFifteenCollectionsAndGoesAtTheSixteenth)
{
    struct Case
    {
        int32_t collections;
        bool alive;
    };
    const Case cases[] = {{1, true}, {15, true}, {16, false}, {40, false}};
    for (const Case& c : cases)
    {
        const Request request;
        RenderTexture* texture = request.Get();
        const int32_t id = texture->GetInstanceID();
        Pool().ReleaseTempBuffer(texture);
        for (int32_t i = 0; i < c.collections; ++i)
            Pool().GarbageCollect(15);
        EXPECT_EQ(Find(id) != nullptr, c.alive) << c.collections;
        EXPECT_EQ(Pool().GetFreeCount(), c.alive ? 1u : 0u);
        // Empties the pool between rows, so a surviving texture is not handed to the next row with
        // some age on it.
        Pool().Cleanup();
    }

    // Taken again at the 15th, it is not collected while taken.
    const Request request;
    RenderTexture* texture = request.Get();
    Pool().ReleaseTempBuffer(texture);
    for (int32_t i = 0; i < 15; ++i)
        Pool().GarbageCollect(15);
    ASSERT_EQ(request.Get(), texture);
    // Far more collections than a free texture survives, to show that a taken one does not age
    // out.
    for (int32_t i = 0; i < 40; ++i)
        Pool().GarbageCollect(15);
    EXPECT_EQ(Find(texture->GetInstanceID()), texture);
    // A collection of age 0 (the end of a single scene load) takes every free one.
    Pool().ReleaseTempBuffer(texture);
    Pool().GarbageCollect(0);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

// Three of the four releases are wrong, but just two report: the repeated one and the texture the
// pool never made. Releasing null is ignored silently.
TEST_F(TempBufferPool, ReleasingTwiceOrWhatThePoolDidNotHandOutIsAnError)
{
    const Request request;
    RenderTexture* texture = request.Get();
    Pool().ReleaseTempBuffer(texture);
    Pool().ReleaseTempBuffer(texture);
    Pool().ReleaseTempBuffer(nullptr);
    RenderTexture* stranger = MakeTexture(256, 256);
    Pool().ReleaseTempBuffer(stranger);
    EXPECT_EQ(Errors(), std::vector<std::string>(
                            2, "Attempting to release RenderTexture that were not gotten as a temp buffer"));
    // The repeated release did not enter the texture twice; otherwise two later requests could
    // receive the same one.
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
    EXPECT_EQ(request.Get(), texture);
    EXPECT_NE(request.Get(), stranger);
    // The pool never took this texture over, so the test has to destroy it.
    DestroyObjectInstance(stranger);
}

// The pool can be left with a free entry whose object is gone. A request must step over it and
// make a new texture.
TEST_F(TempBufferPool, ATextureDestroyedElsewhereIsSkipped)
{
    const Request request;
    RenderTexture* texture = request.Get();
    const int32_t id = texture->GetInstanceID();
    Pool().ReleaseTempBuffer(texture);
    DestroyObjectInstance(texture);
    RenderTexture* next = request.Get();
    ASSERT_NE(next, nullptr);
    // Compares IDs and not pointers, because a new object may land at the address of the destroyed
    // one.
    EXPECT_NE(next->GetInstanceID(), id);
}

// The six rows fail for different reasons. With flag 1 the texture is a cube map, so 256x128 fails
// for not being square and 96x96 for not being a power of two. An antialiasing of 3 is refused as
// well.
TEST_F(TempBufferPool, RequestsThatCannotBeMetAnswerNullBeforeTheDeviceIsAsked)
{
    Request cases[6];
    cases[0].width = 256, cases[0].height = 128, cases[0].flags = 1;
    cases[1].antiAliasing = 3;
    cases[2].depth = 3;
    cases[3].color = 22;
    cases[4].width = 0; // no current camera
    cases[5].width = 96, cases[5].height = 96, cases[5].flags = 1;
    m_Log.Clear();
    for (const Request& request : cases)
        EXPECT_EQ(request.Get(), nullptr);
    EXPECT_EQ(CountCalls("CreateRenderColorSurface"), 0);
    // Only the bad depth and colour formats report an error, in request order; the other four
    // answer null quietly.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Invalid DepthBufferFormat!", "Invalid RenderTextureFormat!"}));
}

// With flag 2 the surfaces are not made by the request itself but when the texture first becomes
// active.
TEST_F(TempBufferPool, AScriptRequestIsMadeOnFirstUseAndItsReusedContentsAreDiscarded)
{
    Request script;
    script.flags = 2;
    RenderTexture* texture = script.Get();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->IsCreated());
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // Made inactive again before the release, so the texture goes back to the pool without being
    // the current target.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    Pool().ReleaseTempBuffer(texture);
    m_Log.Clear();
    EXPECT_EQ(script.Get(), texture);
    // Reuse discards the old contents with two calls for this one texture, which was requested
    // with both colour and depth.
    EXPECT_EQ(CountCalls("DiscardContents"), 2);
}

// Cleanup does not wait for releases: a texture still taken is destroyed too, so pointers to it
// are invalid afterwards. Two textures with two surfaces each give the 4 destroy calls.
TEST_F(TempBufferPool, CleanupDestroysTakenAndFreeTextures)
{
    const Request request;
    const int32_t taken = request.Get()->GetInstanceID();
    RenderTexture* released = request.Get();
    const int32_t free = released->GetInstanceID();
    Pool().ReleaseTempBuffer(released);
    m_Log.Clear();
    Pool().Cleanup();
    EXPECT_EQ(Find(taken), nullptr);
    EXPECT_EQ(Find(free), nullptr);
    EXPECT_EQ(CountCalls("DestroyRenderSurface"), 4);
    EXPECT_EQ(Pool().GetTakenCount(), 0u);
}

// Uses no fixture, so no device exists. The manager can still be created, and a request answers
// null instead of reaching for the device.
TEST(TempBufferPoolWithoutDevice, AnswersNull)
{
    ASSERT_EQ(PeekGfxDevice(), nullptr);
    CreateRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager()->GetTempBuffer(4, 4, 0, 7, 0, 0, 1), nullptr);
    DestroyRenderBufferManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
}
} // namespace

namespace
{
// A current camera over the recording device's back buffer.
class TempBufferCameraSize : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
    }
    // Takes the pool down first, in the reverse of the setup order.
    void TearDown() override
    {
        DestroyRenderBufferManager();
        CameraFixture::TearDown();
    }
    // Declared before the device, so the capabilities are set up before it is constructed and
    // outlast it on destruction.
    ScopedRenderTextureCaps m_Caps;
    ScopedTestDevice m_Device{kGfxRendererOpenGLES3x};
};

// Zero in either dimension means the camera's full size for both, so the 100 in {100, 0} is
// ignored. If both are negative, each divides the camera's size: for 1024 wide, -2 gives 512, and
// for 512 high, -3 gives 170 with the fraction dropped.
TEST_F(TempBufferCameraSize, SizesOfZeroOrLessAskForTheCurrentCamerasSize)
{
    RenderBufferManager& pool = *GetRenderBufferManager();
    // Without a current camera there is nothing to derive a size from, so the answer is null.
    EXPECT_EQ(pool.GetTempBuffer(-2, 0, 0, 0, 0, 0, 1), nullptr) << "no current camera";
    Camera* camera = MakeCamera("Main");
    auto* target =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    Object::RegisterWithNewInstanceID(target);
    target->SetWidth(1024);
    target->SetHeight(512);
    camera->SetTargetTexture(target);
    GetRenderManager()->SetCurrentCamera(camera);
    // Expected sizes are computed from the camera's viewport in pixels, which here follows the
    // 1024x512 target and not the back buffer.
    const GfxRect size = RoundRectToPixels(camera->GetScreenViewportRect());
    ASSERT_EQ(size.width, 1024);
    struct Case
    {
        int32_t width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {-2, -2, size.width / 2, size.height / 2},
        {100, 0, size.width, size.height},
        {0, 7, size.width, size.height},
        {-1, -3, size.width, size.height / 3},
    };
    for (const Case& c : cases)
    {
        RenderTexture* texture = pool.GetTempBuffer(c.width, c.height, 0, 0, 0, 0, 1);
        ASSERT_NE(texture, nullptr) << c.width << " " << c.height;
        EXPECT_EQ(texture->GetDataWidth(), c.expectedWidth) << c.width;
        EXPECT_EQ(texture->GetDataHeight(), c.expectedHeight) << c.height;
    }
    // 1024 divided by 100000 leaves a width of 0, which is refused and not raised to one pixel.
    EXPECT_EQ(pool.GetTempBuffer(-100000, 4, 0, 0, 0, 0, 1), nullptr) << "less than a pixel";
    EXPECT_EQ(pool.GetTempBuffer(0, 0, 0, 0, 1, 0, 1), nullptr) << "a cube map needs its size";
    // The camera is unset and its target detached before the target is destroyed, so neither is
    // left referring to a dead object.
    GetRenderManager()->SetCurrentCamera(nullptr);
    camera->SetTargetTexture(nullptr);
    DestroyObjectInstance(target);
}
} // namespace
