/*
 * Tests the hidden texture that a screen creates on demand, and how it ties a native texture
 * record to a texture ID. The fixture installs the maker that the screen calls, while the other
 * tests build the texture directly and follow its record in the texture ID map. An ID is handed
 * out only when a test device exists at construction, so the order of the declarations matters.
 */
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

namespace
{
struct TestScreen : ScreenManager
{
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 200; }
};

class LowerResBlitTextureTest : public FreshObjectRegistry
{
protected:
    // The maker is global state and one test clears it, so it is installed again before each test.
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        SetLowerResBlitTextureMaker(&MakeLowerResBlitTexture);
    }
};

TEST_F(LowerResBlitTextureTest, TheScreenMakesOneHiddenTextureAndRemakesItOnceDestroyed)
{
    TestScreen screen;
    Object* texture = screen.GetLowerResBlitTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
    EXPECT_EQ(texture->GetHideFlags(), 61u);
    EXPECT_EQ(Find(texture->GetInstanceID()), texture);

    // The screen has to notice that its texture is gone and make another. The new pointer is not
    // compared with the old one, since the allocator may reuse the address.
    DestroyObjectInstance(texture);
    Object* again = screen.GetLowerResBlitTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), 0);
    DestroyObjectInstance(again);

    // The second texture is already destroyed, so the screen has nothing to return and, without a
    // maker, gives null.
    SetLowerResBlitTextureMaker(nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), nullptr);
}

TEST_F(LowerResBlitTextureTest, ANativeTextureIsRegisteredUnderTheTextureIDUntilUnloaded)
{
    struct Case
    {
        int32_t api, width, height;
        float texelX, texelY;
    };
    // The sign of the vertical texel size depends on the api value: 8 gives 1/200 and 16 gives
    // -1/128. The horizontal one is positive for both.
    const Case cases[] = {{8, 400, 200, 1.0f / 400, 1.0f / 200}, {16, 256, 128, 1.0f / 256, -1.0f / 128}};
    // Only the address is used, as the value the map must return.
    int nativeRecord = 0;
    ScopedTestDevice device(kGfxRendererNone);
    for (const Case& c : cases)
    {
        LowerResBlitTexture texture(kMemBaseObject, kCreationModeNormal);
        EXPECT_TRUE(texture.GetTextureID().IsValid());
        ASSERT_TRUE(texture.SetNativeTexture(c.api, &nativeRecord, c.width, c.height));
        EXPECT_EQ(texture.GetDataWidth(), c.width);
        EXPECT_EQ(texture.GetDataHeight(), c.height);
        EXPECT_EQ(texture.GetDimension(), 2);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), c.texelX);
        EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), c.texelY);
        EXPECT_EQ(GetTextureIdMap()->Find(texture.GetTextureID()), &nativeRecord);
        texture.UnloadFromGfxDevice(true);
        EXPECT_EQ(GetTextureIdMap()->Find(texture.GetTextureID()), nullptr);
    }
}

TEST_F(LowerResBlitTextureTest, ASizeOfZeroAndATextureWithoutIDAreRefused)
{
    LogCapture capture;
    // The capture is set before the callback is registered and cleared after it is unregistered,
    // so the callback never runs without one. The checks between are EXPECTs, which do not return
    // early and skip that cleanup.
    LogCapture::Current() = &capture;
    GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    int nativeRecord = 0;
    // Built before the device, so it gets no ID and refuses even valid arguments.
    LowerResBlitTexture withoutID(kMemBaseObject, kCreationModeNormal);
    EXPECT_FALSE(withoutID.GetTextureID().IsValid());
    EXPECT_FALSE(withoutID.SetNativeTexture(8, &nativeRecord, 100, 100));
    ScopedTestDevice device(kGfxRendererNone);
    LowerResBlitTexture texture(kMemBaseObject, kCreationModeNormal);
    EXPECT_FALSE(texture.SetNativeTexture(8, &nativeRecord, 0, 100));
    EXPECT_FALSE(texture.SetNativeTexture(8, &nativeRecord, 100, 0));
    EXPECT_FALSE(texture.SetNativeTexture(8, nullptr, 100, 100));
    GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
    LogCapture::Current() = nullptr;
    // One message for each refusal: no ID, zero width, zero height and a null record. The refused
    // calls also leave the size at 0 and the texel size at 1.
    EXPECT_EQ(capture.entries.size(), 4u);
    EXPECT_EQ(texture.GetDataWidth(), 0);
    EXPECT_EQ(texture.GetTexelSizeX(), 1.0f);
}
} // namespace
