/*
 * Checks which resources ReloadGraphicsResources rebuilds for a given set of flags. The fixture
 * prepares the class registry, then each case creates its own device, two registered textures and
 * one unregistered one, and clears the render target. After the call the test compares the upload
 * counts, the captured log and the active colour target, one for each kind of resource.
 */
#include "Runtime/BaseClasses/BaseClassesRegistration.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TexturesRegistration.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts upload requests and sends nothing to the device, so the counter alone tells whether a
// reload reached the texture.
struct CountingTexture : Texture
{
    CountingTexture() : Texture(kMemBaseObject, kCreationModeNormal) {}
    int32_t GetDimension() const override { return 2; }
    int32_t GetDataWidth() const override { return 4; }
    int32_t GetDataHeight() const override { return 4; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override { ++uploads; }
    int uploads = 0;
};

// The texture class must be in the class tree for loaded textures to be found.
class GfxDeviceReload : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        // The order matters: a fresh registry first, then the base and texture classes, and
        // SetUpClassRegistry once both are registered.
        FreshObjectRegistry::SetUp();
        RegisterBaseClassesSubsystem();
        RegisterTexturesSubsystem();
        Object::SetUpClassRegistry();
    }
};

TEST_F(GfxDeviceReload, EachFlagRebuildsItsOwnResources)
{
    struct Case
    {
        uint32_t flags;
        int uploads;
        bool shaderMessage;
        bool backBufferBound;
    };
    // The value 7 combines all three flags and must have all three effects. 0xFFFFFFF8 is its
    // complement, which shows that the remaining bits are ignored.
    const Case cases[] = {
        {0, 0, false, false},
        {GfxDevice::kReloadBackBuffer, 0, false, true},
        {GfxDevice::kReloadShaders, 0, true, false},
        {GfxDevice::kReloadTextures, 1, false, false},
        {7, 1, true, true},
        {0xFFFFFFF8u, 0, false, false},
    };
    for (const Case& c : cases)
    {
        ScopedTestDevice device(kGfxRendererNone);
        // Two registered textures and one that was never registered: only
        // the loaded ones upload again.
        CountingTexture* loaded[2] = {new CountingTexture(), new CountingTexture()};
        for (CountingTexture* texture : loaded)
            Object::RegisterWithNewInstanceID(texture);
        CountingTexture unregistered;
        RenderTargetSetup none;
        // With no colour target bound beforehand, a count of 1 after the reload can only come from
        // the back buffer being bound by it.
        none.colorCount = 0;
        device.Device().SetRenderTargets(none);

        LogCapture capture;
        // Set before the callback is registered and cleared after it is removed, since the
        // callback has no other way to reach this capture. The log therefore covers the reload
        // alone.
        LogCapture::Current() = &capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
        device.Device().ReloadGraphicsResources(c.flags);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;

        SCOPED_TRACE(c.flags);
        for (CountingTexture* texture : loaded)
            EXPECT_EQ(texture->uploads, c.uploads);
        EXPECT_EQ(unregistered.uploads, 0);
        EXPECT_EQ(capture.entries.size(), c.shaderMessage ? 1u : 0u);
        // The size check above does not stop the test, so an empty log must be ruled out before
        // its first entry is read.
        if (c.shaderMessage && !capture.entries.empty())
        {
            EXPECT_NE(capture.entries[0].message.find("Cannot reload shaders on this platform"),
                      std::string::npos);
        }
        EXPECT_EQ(device.Device().GetActiveRenderTargetCount(), c.backBufferBound ? 1 : 0);
        if (c.backBufferBound)
        {
            EXPECT_EQ(device.Device().GetActiveRenderColorSurface(0),
                      device.Device().GetBackBufferColorSurface());
        }
        // Destroyed while this case's device still exists, and before the next case, whose reload
        // would otherwise find them among the loaded textures.
        for (CountingTexture* texture : loaded)
            DestroyObjectInstance(texture);
    }
}
} // namespace
