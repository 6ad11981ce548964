/*
 * Tests how the environment gets into the float buffer handed to the GI kit, and when the runtime
 * manager sends it. StoreEnvironmentFace is called directly with small images to check scaling,
 * conversion and placement; CaptureGIEnvironment is then run for the trilight, flat and skybox
 * modes, the last on a recording device with a faked read-back. The final tests cover
 * GetGIEnvironmentHash, which is zero when the environment is not wanted, and the manager that
 * compares it between updates. Buffers mostly start at -1, a value no stored colour takes, so
 * untouched texels stand out.
 */
#include "Runtime/GI/Enlighten/GIEnvironmentUpdate.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIEnvironment.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t kSide = 8;
// Six faces of 8 x 8 texels with four floats each, 1536 in all.
constexpr size_t kFloats = size_t(kSide) * kSide * 6 * 4;

// Render and lightmap settings in their slots, real-time lightmaps on, ambient intensity 1.
class GIEnvironmentUpdateTest : public SceneFixture
{
protected:
    // The capture and the hash find both objects through the manager table. Real-time lightmaps
    // are switched on because GetGIEnvironmentHash is zero without them; tests that depend on the
    // ambient mode set it themselves.
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Render = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Render->Reset();
        m_Render->m_AmbientIntensity = 1.0f;
        m_Render->m_SkyboxMaterial = 0;
        GetManagerTable().SetManager(kRenderSettingsSlot, m_Render);
        m_Lightmaps = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Lightmaps->Reset();
        m_Lightmaps->m_GISettings.m_EnableRealtimeLightmaps = true;
        GetManagerTable().SetManager(kLightmapSettingsSlot, m_Lightmaps);
    }
    // Both slots are emptied before the base fixture tears down, so that neither still leads to
    // this test's objects.
    void TearDown() override
    {
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
        SceneFixture::TearDown();
    }
    // The buffer runs face by face, then row by row, four floats to a texel. Texel (5, 6) of face
    // 3 starts at (192 + 48 + 5) * 4 = 980.
    static const float* Texel(const std::vector<float>& buffer, int32_t face, int32_t x, int32_t y)
    {
        return buffer.data() + ((face * kSide * kSide) + y * kSide + x) * 4;
    }
    RenderSettings* m_Render = nullptr;
    LightmapSettings* m_Lightmaps = nullptr;
};

// Follows a byte through the whole path: divided by 255, multiplied by the intensity, then
// converted to linear. Byte 255 at intensity 2 gives 2 and ends as 2^2.2, about 4.59, so values
// above 1 are kept. Byte 10 gives 0.039, which is still on the straight part of the curve and is
// divided by 12.92.
TEST_F(GIEnvironmentUpdateTest, ByteFacesAreScaledThenLinearWithAlphaOne)
{
    struct Case
    {
        uint8_t value;
        float intensity;
        float expected;
    };
    const Case cases[] = {
        {255, 1.0f, 1.0f},
        {255, 2.0f, std::pow(2.0f, 2.2f)},
        {0, 4.0f, 0.0f},
        {10, 1.0f, 10.0f / 255.0f / 12.92f},
        {128, 1.0f, GammaToLinearSpace(128.0f / 255.0f)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(kSide * kSide * 4, c.value);
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i] = 7; // alpha is not stored
        const ImageRef image(kSide, kSide, kSide * 4, kTexFormatARGB32, pixels.data());
        std::vector<float> buffer(kFloats, -1.0f);
        StoreEnvironmentFace(buffer.data(), c.intensity, image, 3);
        // A texel away from the edges, at different x and y.
        const float* texel = Texel(buffer, 3, 5, 6);
        for (int32_t channel = 0; channel < 3; ++channel)
            EXPECT_FLOAT_EQ(texel[channel], c.expected) << int(c.value) << " x " << c.intensity;
        EXPECT_EQ(texel[3], 1.0f);
        // The last texel of face 2 and the first of face 4 border on face 3 in memory, so a write
        // running over either end would show here.
        EXPECT_EQ(Texel(buffer, 2, 7, 7)[0], -1.0f) << "other faces untouched";
        EXPECT_EQ(Texel(buffer, 4, 0, 0)[0], -1.0f);
    }
}

// Uses one marked texel in a black image, with different values per channel, so a wrong row,
// column or channel order is caught. The source holds alpha first, while the buffer holds it last.
TEST_F(GIEnvironmentUpdateTest, FloatFacesStoreTheirTexelAtItsPlaceAndOtherFormatsNothing)
{
    std::vector<float> pixels(kSide * kSide * 4, 0.0f);
    // Texel (2, 5): alpha, red, green, blue.
    const float texel[4] = {0.25f, 0.5f, 1.0f, 0.0f};
    // Row 5, column 2 begins at float (40 + 2) * 4 = 168.
    std::memcpy(&pixels[(5 * kSide + 2) * 4], texel, sizeof(texel));
    const ImageRef image(kSide, kSide, kSide * 16, kTexFormatARGBFloat,
                         reinterpret_cast<uint8_t*>(pixels.data()));
    std::vector<float> buffer(kFloats, -1.0f);
    StoreEnvironmentFace(buffer.data(), 1.0f, image, 1);
    // With a linear colour space the float image already holds linear values and 0.5 is stored as
    // it is; otherwise it is converted. Green 1 and blue 0 come out the same both ways.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const float red = linear ? 0.5f : GammaToLinearSpace(0.5f);
    EXPECT_NEAR(Texel(buffer, 1, 2, 5)[0], red, 1e-5f);
    EXPECT_FLOAT_EQ(Texel(buffer, 1, 2, 5)[1], 1.0f);
    EXPECT_FLOAT_EQ(Texel(buffer, 1, 2, 5)[2], 0.0f);
    EXPECT_EQ(Texel(buffer, 1, 2, 5)[3], 1.0f);
    EXPECT_EQ(Texel(buffer, 1, 0, 0)[3], 1.0f);

    std::vector<float> untouched(kFloats, -1.0f);
    // RGB24 is not a format the function reads, so the buffer must stay as it was. The float
    // pixels merely serve as memory for it: 192 bytes are needed and 1024 are there.
    const ImageRef rgb24(kSide, kSide, kSide * 3, kTexFormatRGB24, reinterpret_cast<uint8_t*>(pixels.data()));
    StoreEnvironmentFace(untouched.data(), 1.0f, rgb24, 0);
    EXPECT_EQ(untouched, std::vector<float>(kFloats, -1.0f));
}

// A NaN or an infinity in the buffer would spread through the lighting computed from it, so such
// channels must be stored as 0. The test covers float images, byte images and the two ambient
// colour modes.
TEST_F(GIEnvironmentUpdateTest, NonFiniteValuesReachTheKitAsBlack)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> pixels(kSide * kSide * 4, 0.5f);
    // Indices 1 and 2 are red and green of the first texel. Its blue stays 0.5 and must survive,
    // which shows that the replacement works by channel and not by texel.
    pixels[1] = nan;
    pixels[2] = infinity;
    const ImageRef image(kSide, kSide, kSide * 16, kTexFormatARGBFloat,
                         reinterpret_cast<uint8_t*>(pixels.data()));
    std::vector<float> buffer(kFloats, -1.0f);
    StoreEnvironmentFace(buffer.data(), 1.0f, image, 0);
    EXPECT_EQ(Texel(buffer, 0, 0, 0)[0], 0.0f);
    EXPECT_EQ(Texel(buffer, 0, 0, 0)[1], 0.0f);
    EXPECT_GT(Texel(buffer, 0, 0, 0)[2], 0.0f);

    // A huge intensity overflows the byte path's product as well.
    std::vector<uint8_t> bytes(kSide * kSide * 4, 255);
    const ImageRef byteImage(kSide, kSide, kSide * 4, kTexFormatARGB32, bytes.data());
    StoreEnvironmentFace(buffer.data(), infinity, byteImage, 2);
    EXPECT_EQ(Texel(buffer, 2, 1, 1)[0], 0.0f);

    // Trilight and flat colours come from the settings and not from an image, so they need the
    // same protection. Negative infinity is included for the ground.
    for (int32_t mode : {1, 3})
    {
        m_Render->m_AmbientMode = mode;
        m_Render->m_AmbientSkyColor = ColorRGBAf(nan, infinity, 0.5f, 1);
        m_Render->m_AmbientEquatorColor = ColorRGBAf(nan, nan, nan, 1);
        m_Render->m_AmbientGroundColor = ColorRGBAf(-infinity, 0, 0, 1);
        std::vector<float> captured(kFloats, -1.0f);
        ASSERT_TRUE(CaptureGIEnvironment(kSide, captured.data()));
        for (float value : captured)
            ASSERT_TRUE(std::isfinite(value)) << mode;
    }
}

// Gives sky, equator and ground different colours and checks all texels, so a face taking the
// wrong colour cannot pass.
TEST_F(GIEnvironmentUpdateTest, TrilightPutsEquatorSkyAndGroundOnTheirFaces)
{
    m_Render->m_AmbientMode = 1;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0, 0, 1, 1);
    m_Render->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    m_Render->m_AmbientGroundColor = ColorRGBAf(0.5f, 0, 0, 1);
    m_Render->m_AmbientIntensity = 1.0f;
    std::vector<float> buffer(kFloats, -1.0f);
    ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
    const float ground = GammaToLinearSpace(128.0f / 255.0f); // 0.5 read back as byte 128
    // Faces 2 and 3 take sky and ground, the other four the equator. The ground expects the linear
    // value of 128/255 and not of 0.5, because the trilight colours pass through bytes: 0.5 * 255
    // = 127.5 is rounded to 128.
    const float expected[6][3] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {ground, 0, 0}, {0, 1, 0}, {0, 1, 0}};
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
            {
                const float* texel = Texel(buffer, face, x, y);
                for (int32_t c = 0; c < 3; ++c)
                    ASSERT_FLOAT_EQ(texel[c], expected[face][c]) << face << " " << x << "," << y;
                ASSERT_EQ(texel[3], 1.0f);
            }
}

// Flat mode stores the linear sky colour with no byte step in between, so the comparison is exact.
// Green goes from 0.25 * 2 = 0.5 to about 0.214, and the colour's alpha of 0.3 is replaced by 1.
TEST_F(GIEnvironmentUpdateTest, FlatWritesTheLinearSkyEverywhere)
{
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.3f);
    m_Render->m_AmbientIntensity = 2.0f;
    std::vector<float> buffer(kFloats, -1.0f);
    ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
    const ColorRGBAf linear = GetLinearAmbientSkyColor();
    for (size_t i = 0; i < kFloats; i += 4)
    {
        ASSERT_EQ(buffer[i], linear.r);
        ASSERT_EQ(buffer[i + 1], linear.g);
        ASSERT_EQ(buffer[i + 2], linear.b);
        ASSERT_EQ(buffer[i + 3], 1.0f);
    }
    EXPECT_FALSE(CaptureGIEnvironment(kSide, nullptr));
    m_Render->m_AmbientMode = 0;
    EXPECT_TRUE(CaptureGIEnvironment(kSide, buffer.data())) << "skybox mode without a material is flat";
}

// A device whose read-back gives every byte of an 8-bit image one value and counts frames.
class ReadbackDevice : public RecordingGfxDevice
{
public:
    explicit ReadbackDevice(const Options& options) : RecordingGfxDevice(options) {}
    // Counts the frame and passes the call on, so that the recording device keeps track of whether
    // a frame is open.
    void BeginFrame() override
    {
        ++frames;
        RecordingGfxDevice::BeginFrame();
    }
    // Ignores the requested rectangle and fills the whole image. The count goes up before the
    // format check, so refused reads count too. Formats other than ARGB32 are refused, which is
    // why the test turns half-float targets off.
    bool ReadbackImage(ImageReference& image, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        ++readbacks;
        if (image.format != kTexFormatARGB32)
            return false;
        // Goes by GetRow so that the image's own row stride is respected; four bytes per texel are
        // written.
        for (int32_t y = 0; y < image.height; ++y)
            std::memset(image.GetRow(y), value, size_t(image.width) * 4);
        return true;
    }
    uint8_t value = 255;
    int32_t frames = 0;
    int32_t readbacks = 0;
};

// Runs the skybox capture without a GPU: what was drawn does not matter, since the read-back
// supplies the bytes. Checked are the frame handling, the return of the temporary target and the
// way the bytes reach the buffer.
TEST_F(GIEnvironmentUpdateTest, SkyboxFacesAreRenderedReadBackAndScaledByTheIntensity)
{
    // The capabilities and the current device are global, so their old values are saved here and
    // put back at the end for the tests that follow.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedRenderTextures = caps.hasRenderTextures;
    const bool savedHalf = caps.supportsRenderTextureFormat[2];
    GfxDevice* previous = PeekGfxDevice();
    RecordingGfxDevice::Options options;
    options.width = 16;
    options.height = 16;
    auto* device = OrvelNew<ReadbackDevice>(kMemGfxDevice, options);
    SetGfxDevice(device);
    CreateRenderBufferManager();

    auto* sky = static_cast<Orvel::Material*>(
        Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    m_Render->m_AmbientMode = 0;
    m_Render->m_SkyboxMaterial = sky->GetInstanceID();
    m_Render->m_AmbientIntensity = 2.0f;
    std::vector<float> buffer(kFloats, -1.0f);

    // The capture has to give up before it opens a frame, so a refusal leaves the device as it
    // was.
    caps.hasRenderTextures = false;
    EXPECT_FALSE(CaptureGIEnvironment(kSide, buffer.data())) << "no render textures";
    EXPECT_EQ(device->frames, 0);

    caps.hasRenderTextures = true;
    caps.supportsRenderTextureFormat[2] = false; // bytes, not half floats
    ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
    // One read-back per face, all six inside a single frame.
    EXPECT_EQ(device->readbacks, 6);
    EXPECT_EQ(device->frames, 1);
    EXPECT_FALSE(device->IsInsideFrame()) << "the frame begun for the capture ends with it";
    EXPECT_EQ(GetRenderBufferManager()->GetTakenCount(), 0u) << "the temporary target went back";
    for (size_t i = 0; i < kFloats; i += 4)
    {
        // Read-back bytes of 255 become 1, the intensity makes that 2, and the conversion 2^2.2.
        ASSERT_FLOAT_EQ(buffer[i], std::pow(2.0f, 2.2f)) << i;
        ASSERT_EQ(buffer[i + 3], 1.0f);
    }

    // Inside a frame the capture neither begins nor ends one.
    device->BeginFrame();
    // Zero bytes differ from the first capture's result, so buffer[0] shows that the second
    // capture really wrote.
    device->value = 0;
    ASSERT_TRUE(CaptureGIEnvironment(kSide, buffer.data()));
    EXPECT_TRUE(device->IsInsideFrame());
    // One frame came from the first capture and one from the BeginFrame call above; the second
    // capture added none.
    EXPECT_EQ(device->frames, 2);
    EXPECT_EQ(buffer[0], 0.0f);
    device->EndFrame();

    // The order matters: the buffer manager goes while the device it worked with is still current,
    // and the old device is back in place before this one is deleted.
    DestroyRenderBufferManager();
    caps.hasRenderTextures = savedRenderTextures;
    caps.supportsRenderTextureFormat[2] = savedHalf;
    SetGfxDevice(previous);
    OrvelDelete(device, kMemGfxDevice);
}

// Turns off one condition at a time. The check against zero at the start is needed, because two
// zero hashes would also be equal.
TEST_F(GIEnvironmentUpdateTest, HashIsZeroUnlessRealtimeWithEnvironmentModeZero)
{
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    EXPECT_TRUE(GetGIEnvironmentHash() == ComputeGIEnvironmentHash());
    EXPECT_FALSE(GetGIEnvironmentHash() == Hash128());
    m_Lightmaps->m_GISettings.m_EnvironmentLightingMode = 1;
    EXPECT_TRUE(GetGIEnvironmentHash() == Hash128());
    m_Lightmaps->m_GISettings.m_EnvironmentLightingMode = 0;
    m_Lightmaps->m_GISettings.m_EnableRealtimeLightmaps = false;
    EXPECT_TRUE(GetGIEnvironmentHash() == Hash128());
}

// Walks the manager through a sequence in which the update count tells whether the environment was
// sent. The steps build on one another, so a new step in the middle shifts the later counts.
TEST_F(GIEnvironmentUpdateTest, ManagerSendsTheEnvironmentOnlyWhenItsHashChanges)
{
    m_Render->m_AmbientMode = 3;
    m_Render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    EnlightenRuntimeManager manager;
    manager.UpdateEnvironment();
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 0) << "no update manager yet";
    manager.UpdateGIData(""); // makes the update manager and forces the environment
    manager.UpdateEnvironment();
    EXPECT_TRUE(manager.GetLastEnvironmentHash() == GetGIEnvironmentHash());
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 1);
    manager.UpdateEnvironment();
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 1) << "unchanged";

    m_Render->m_AmbientIntensity = 3.0f;
    // Taken before the update, so that the manager's stored hash is compared with one computed
    // independently of it.
    const Hash128 brighter = GetGIEnvironmentHash();
    manager.UpdateEnvironment();
    EXPECT_TRUE(manager.GetLastEnvironmentHash() == brighter);
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 2);

    // A mode other than 0: once marked changed with a zero hash, then nothing to do.
    m_Lightmaps->m_GISettings.m_EnvironmentLightingMode = 2;
    manager.UpdateEnvironment();
    EXPECT_TRUE(manager.GetLastEnvironmentHash() == Hash128());
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 3);
    manager.UpdateEnvironment();
    manager.UpdateEnvironment();
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 3);

    // The frame's update runs the step; UpdateGIData forces it again.
    m_Lightmaps->m_GISettings.m_EnvironmentLightingMode = 0;
    manager.GetUpdateManager()->WaitForPendingUpdate();
    // The last hash was zero and the environment is wanted again, so Update finds a difference and
    // the count becomes 4.
    manager.Update();
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 4);
    // Nothing in the settings changed since the last send, so the fifth update comes from the
    // forcing alone and not from the hash.
    manager.UpdateGIData("");
    manager.UpdateEnvironment();
    EXPECT_EQ(manager.GetEnvironmentUpdateCount(), 5);
    // Work queued by the last update is finished here, before the local manager is destroyed at
    // the end of the test.
    manager.GetUpdateManager()->FlushAndWait();
}
} // namespace
