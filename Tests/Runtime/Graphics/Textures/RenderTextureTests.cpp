/*
 * Drives render textures through creation, binding, resolving, discarding, grabbing and release on
 * a device that records its calls instead of drawing. A test usually makes a texture with
 * MakeTexture, changes settings before it is created, then calls Create or lets SetActive create
 * it. Results are read from the texture and its surfaces, from the device's state and frame
 * statistics, from the recorded log through CountCalls, and from captured messages through Errors.
 * Log and messages pile up within a test, so a step that counts or compares exactly clears them
 * first. The last two tests do without the fixture and build their textures on the stack.
 */
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using RenderTextureTargets = RenderTextureFixture;

// Covers three things in turn: the values of a texture nobody has configured, the names and order
// of its stored fields, and a write and read back through both the strict and the tolerant reader.
TEST_F(RenderTextureTargets, ANewTextureHasTheDefaultsAndStoresItsSettingsInOrder)
{
    RenderTexture* texture = MakeTexture(256, 256);
    EXPECT_EQ(texture->GetDataWidth(), 256);
    EXPECT_EQ(texture->GetDataHeight(), 256);
    EXPECT_EQ(texture->GetAntiAliasing(), 1);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_FALSE(texture->GetMipMap());
    EXPECT_EQ(texture->GetWrapMode(), 1);
    EXPECT_TRUE(texture->GetSecondaryTextureID().IsValid());

    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*texture, tree, 0);
    const char* const expected[] = {"m_Name",        "m_Width",          "m_Height", "m_AntiAliasing",
                                    "m_DepthFormat", "m_ColorFormat",    "m_MipMap", "m_GenerateMips",
                                    "m_SRGB",        "m_TextureSettings"};
    // The strict reader below gets only bytes and no names, so the order of the fields is the
    // storage layout. A field moved, renamed or inserted stops the walk at the name where it
    // happens.
    TypeTreeIterator field = tree.Root().FirstChild();
    for (const char* name : expected)
    {
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(field.Name(), name);
        field = field.NextSibling();
    }
    // Null after the tenth name means that no further field follows, so an added field fails here
    // too.
    EXPECT_TRUE(field.IsNull());

    // Each new value differs from the default and from what the reading texture starts with (width
    // 1, anti-aliasing 1, format 0), so a read that changes nothing can't pass.
    texture->SetWidth(64);
    texture->SetAntiAliasing(4);
    texture->SetColorFormat(2);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*texture);
    RenderTexture* read = MakeTexture(1, 1);
    ReadObjectBytes<BinaryStreamReader>(*read, bytes);
    read->AfterLoad(0);
    EXPECT_EQ(read->GetDataWidth(), 64);
    EXPECT_EQ(read->GetAntiAliasing(), 4);
    EXPECT_EQ(read->GetColorFormat(), 2);
    // The tree was generated before the settings changed and still fits, because it describes the
    // fields and not their values.
    RenderTexture* tolerant = MakeTexture(1, 1);
    ReadObjectTolerantly(*tolerant, tree, bytes);
    EXPECT_EQ(tolerant->GetDataWidth(), 64);
    EXPECT_EQ(tolerant->GetDepthFormat(), 2);
}

// Width 0 and height -5 become 1, and 99 samples become 8. Depth format 7 and colour format 1000
// fall back to the defaults 2 and 0.
TEST_F(RenderTextureTargets, DamagedStoredValuesAreBroughtIntoRangeWithAnErrorForFormats)
{
    RenderTexture* texture = MakeTexture(8, 8);
    dynamic_array<uint8_t> bytes = WriteObjectBytes(*texture);
    // Name (length 0) then width, height, anti-aliasing, depth format, colour format.
    const int32_t damaged[] = {0, -5, 99, 7, 1000};
    // Five 4-byte integers replace bytes 4 to 23 in one copy. This holds only while these fields
    // directly follow the name in the order listed by the test above.
    std::memcpy(bytes.data() + 4, damaged, sizeof(damaged));
    ReadObjectBytes<BinaryStreamReader>(*texture, bytes);
    texture->AfterLoad(0);
    EXPECT_EQ(texture->GetDataWidth(), 1);
    EXPECT_EQ(texture->GetDataHeight(), 1);
    EXPECT_EQ(texture->GetAntiAliasing(), 8);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetColorFormat(), 0);
    // Only the two formats report an error; sizes and sample count are corrected silently. Colour
    // is reported before depth, although depth is stored first.
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Invalid RenderTextureFormat!", "Invalid DepthBufferFormat!"}));
    // The repaired values, 1 by 1 with 8 samples, are good enough to create a texture from.
    EXPECT_TRUE(texture->Create());
}

// Runs Create once per row and compares either the single error or the resulting size, samples and
// mips. Some requests are refused, while others are reduced to what the device can do.
TEST_F(RenderTextureTargets, CreationFollowsTheDevicesLimits)
{
    struct Case
    {
        const char* name;
        int32_t width, height, maximum, antiAliasing, dimension;
        bool mipMap;
        const char* error; // null: created
        // These last three members matter only for rows that succeed, so rows with an error leave
        // them at their defaults.
        int32_t createdWidth = 0, samples = 0;
        bool mips = false;
    };
    // With a maximum of 2048, a 4096 square shrinks to 2048, while a 3000 square is an error.
    // Samples fall to 1 on cube maps and volumes. Mips are dropped for 300 by 200 and for a
    // texture that keeps 4 samples.
    const Case cases[] = {
        {"zero width", 0, 4, 2048, 1, 2, false,
         "RenderTexture.Create failed: width & height must be larger than 0"},
        {"too large, not a power of two", 3000, 3000, 2048, 1, 2, false,
         "RenderTexture.Create failed: requested size is too large."},
        {"too large, a power of two", 4096, 4096, 2048, 1, 2, false, nullptr, 2048, 1, false},
        {"maximum of 3", 64, 64, 3, 1, 2, false,
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"cube not square", 256, 128, 2048, 1, 4, false,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"eight samples where four are allowed", 64, 64, 2048, 8, 2, false, nullptr, 64, 4, false},
        {"samples on a cube map", 64, 64, 2048, 8, 4, false, nullptr, 64, 1, false},
        {"mips without a power of two", 300, 200, 2048, 1, 2, true, nullptr, 300, 1, false},
        {"mips with samples", 64, 64, 2048, 4, 2, true, nullptr, 64, 4, false},
        {"mips", 64, 64, 2048, 1, 2, true, nullptr, 64, 1, true},
        {"volume", 16, 16, 2048, 2, 3, false, nullptr, 16, 1, false},
    };
    // Bit n allows n samples, so colour format 0, which these rows use, may have 1, 2 or 4. A
    // request for 8 therefore ends at 4. The fixture's capabilities put the old masks back.
    GetGraphicsCaps().msaaSampleMasks[0] = (1u << 1) | (1u << 2) | (1u << 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Errors returns what has been captured since the last clear, and each row expects exactly
        // its own message or none.
        m_Capture.entries.clear();
        GetGraphicsCaps().maxRenderTextureSize = c.maximum;
        RenderTexture* texture = MakeTexture(1, 1);
        texture->SetDimension(c.dimension);
        texture->SetMipMap(c.mipMap);
        texture->SetAntiAliasing(c.antiAliasing);
        // Through the fields directly: the setters refuse a width of 0.
        if (c.width > 0)
            texture->SetWidth(c.width);
        else
            texture->SetWidth(1), texture->SetHeight(1);
        texture->SetHeight(c.height);
        if (c.width <= 0)
        {
            // Stored bytes get around the setter: the four bytes at offset 4 are the width.
            // AfterLoad is not called here, because it would raise the 0 to 1 and Create would
            // never meet it.
            dynamic_array<uint8_t> bytes = WriteObjectBytes(*texture);
            const int32_t zero = 0;
            std::memcpy(bytes.data() + 4, &zero, 4);
            ReadObjectBytes<BinaryStreamReader>(*texture, bytes);
        }
        const bool created = texture->Create();
        EXPECT_EQ(created, c.error == nullptr);
        if (c.error != nullptr)
        {
            // A refused creation logs one message and leaves neither surface behind.
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
            EXPECT_EQ(texture->GetColorSurface(), nullptr);
            EXPECT_EQ(texture->GetDepthSurface(), nullptr);
        }
        else
        {
            EXPECT_EQ(Errors(), std::vector<std::string>{});
            // Create writes the reduced size back to the texture, so the row asking for 4096 reads
            // 2048 here.
            EXPECT_EQ(texture->GetDataWidth(), c.createdWidth);
            EXPECT_EQ(texture->GetColorSurface()->samples, c.samples);
            // The fixture's device does not resolve by itself, so a separate resolve surface
            // exists exactly when more than one sample remains.
            EXPECT_EQ(texture->GetResolveSurface() != nullptr, c.samples > 1);
            // HasMipMap tells what was created, which can differ from what SetMipMap requested.
            EXPECT_EQ(texture->HasMipMap(), c.mips);
        }
        DestroyObjectInstance(texture);
    }
}

// Colour format 1 is a depth texture and can't do without a depth buffer. Create raises depth
// format 0 to 1, the 16 bit one, and warns instead of failing.
TEST_F(RenderTextureTargets, ADepthTextureWithoutADepthBufferGetsSixteenBitsAndNoColourStorage)
{
    RenderTexture* texture = MakeTexture(32, 32);
    ASSERT_TRUE(texture->SetColorFormat(1));
    ASSERT_TRUE(texture->SetDepthFormat(0));
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetDepthFormat(), 1);
    EXPECT_EQ(
        Messages(kLogTypeWarning),
        std::vector<std::string>{"RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a "
                                 "depth buffer. Changing to a 16 bit depth buffer."});
    // A colour surface object still exists, marked by bit 0x40. The texture's own ID belongs to
    // the depth surface, so whoever samples the texture gets depth.
    EXPECT_NE(texture->GetColorSurface()->flags & 0x40u, 0u);
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetTextureID());
}

// A refused setter returns false, logs one error and keeps the old value. The first half tries
// invalid values, the second valid ones at a time when the texture is already created.
TEST_F(RenderTextureTargets, SettingsAreFixedWhileCreatedAndBadValuesAreRefused)
{
    RenderTexture* texture = MakeTexture(40, 20);
    EXPECT_FALSE(texture->SetAntiAliasing(3));
    EXPECT_FALSE(texture->SetDepthFormat(3));
    EXPECT_FALSE(texture->SetColorFormat(22));
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"Invalid antiAliasing value (must be 1, 2, 4 or 8)",
                                        "Invalid DepthBufferFormat!", "Invalid RenderTextureFormat!"}));
    ASSERT_TRUE(texture->Create());
    // Drops the three messages above so that the next comparison sees only the two that follow.
    m_Capture.entries.clear();
    EXPECT_FALSE(texture->SetWidth(8));
    EXPECT_FALSE(texture->SetColorFormat(2));
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "Setting width of already created render texture is not supported!",
                            "Setting color format of already created render texture is not supported!"}));
    EXPECT_EQ(texture->GetDataWidth(), 40);
    // Release makes the settings changeable again; the same width of 8 that was refused above is
    // now taken.
    texture->Release();
    EXPECT_TRUE(texture->SetWidth(8));
    EXPECT_EQ(texture->GetDataWidth(), 8);
}

TEST_F(RenderTextureTargets, BindingClampsTheMipLevelAndSetsTheViewport)
{
    GfxDevice& device = m_Device.Device();
    RenderTexture* plain = MakeTexture(40, 20);
    // No Create call is needed, since binding creates the texture. It has a single level, so level
    // 3 is clamped to 0 and the viewport covers the full 40 by 20.
    ASSERT_TRUE(RenderTexture::SetActive(plain, 3, -1, 0));
    EXPECT_EQ(RenderTexture::GetActive(0), plain);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), plain->GetColorSurface());
    EXPECT_EQ(device.GetViewport(), (GfxRect{0, 0, 40, 20}));

    RenderTexture* mipped = MakeTexture(64, 64);
    mipped->SetMipMap(true);
    // A side of 64 gives 7 levels (64, 32, 16, 8, 4, 2, 1), so level 9 is clamped to 6, where the
    // viewport is 64 >> 6 = 1 pixel wide and high.
    ASSERT_TRUE(RenderTexture::SetActive(mipped, 9, -1, 0));
    EXPECT_EQ(mipped->CountMipmaps(), 7);
    EXPECT_EQ(device.GetViewport(), (GfxRect{0, 0, 1, 1}));
    EXPECT_NE(LogText().find("SetRenderTargets"), std::string::npos);

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    // With the back buffer bound, the active texture is null, while the device still reports a
    // real surface.
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());

    RenderTexture* volume = MakeTexture(8, 8);
    volume->SetDimension(3);
    // The refused volume leaves the previous target in place, here the back buffer.
    EXPECT_FALSE(RenderTexture::SetActive(volume));
    EXPECT_EQ(Errors(), std::vector<std::string>{"3D RenderTexture cannot be set as active render target"});
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}

// Multisampled contents have to be resolved before they can be sampled. That happens on leaving
// the texture, or on binding it again with bit 3 (value 8) set, but not on a plain second binding.
TEST_F(RenderTextureTargets, AnAntiAliasedTextureIsResolvedWhenAnotherTargetIsBound)
{
    RenderTexture* antiAliased = MakeTexture(32, 32);
    antiAliased->SetAntiAliasing(4);
    RenderTexture* other = MakeTexture(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(antiAliased));
    ASSERT_NE(antiAliased->GetResolveSurface(), nullptr);
    // Creation and first binding are dropped from the log, so the counts cover only the bindings
    // that follow.
    m_Log.Clear();
    ASSERT_TRUE(RenderTexture::SetActive(antiAliased));
    EXPECT_EQ(CountCalls("ResolveColorSurface"), 0) << "bound again";
    ASSERT_TRUE(RenderTexture::SetActive(antiAliased, 0, -1, 8));
    EXPECT_EQ(CountCalls("ResolveColorSurface"), 1) << "bound again with bit 3";
    m_Log.Clear();
    ASSERT_TRUE(RenderTexture::SetActive(other));
    EXPECT_EQ(CountCalls("ResolveColorSurface"), 1);
    m_Log.Clear();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(CountCalls("ResolveColorSurface"), 0) << "a single-sample texture left";
}

// The two flags choose colour and depth separately. Only colour is discarded here, so its load
// action becomes 2 while depth stays at 0.
TEST_F(RenderTextureTargets, DiscardedContentsAreNotLoadedAtTheNextBinding)
{
    RenderTexture* texture = MakeTexture(16, 16);
    ASSERT_TRUE(texture->Create());
    RenderTexture::DiscardContents(texture, true, false);
    EXPECT_EQ(texture->GetColorSurface()->loadAction, 2);
    EXPECT_EQ(texture->GetDepthSurface()->loadAction, 0);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    // A discard lasts for one binding. The action is back at 0 afterwards, so later bindings load
    // the contents again.
    EXPECT_EQ(texture->GetColorSurface()->loadAction, 0) << "taken by the binding";
}

TEST_F(RenderTextureTargets, ReleasingTheActiveTextureHandsTheTargetBack)
{
    GfxDevice& device = m_Device.Device();
    RenderTexture* texture = MakeTexture(40, 20);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const int64_t bytes = device.GetFrameStats().GetRenderTextureBytes();
    // Colour and depth take 4 bytes per pixel each: 3200 + 3200 = 6400 bytes.
    EXPECT_EQ(bytes, 40 * 20 * 4 + 40 * 20 * 4);
    // Releasing the bound texture is reported as an error but still carried out: the back buffer
    // takes over and the byte count returns to 0.
    texture->Release();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Releasing render texture that is set to be RenderTexture.active!"});
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), 0);

    // Device recovery releases every loaded texture; each comes back on its next use.
    texture->AfterLoad(0);
    RenderTexture* second = MakeTexture(8, 8);
    second->AfterLoad(0);
    ASSERT_TRUE(texture->Create() && second->Create());
    // Neither texture is bound at this point. Both keep their settings, so SetActive below can
    // create the second one again without a call to Create.
    ReleaseAllRenderTextures();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    ASSERT_TRUE(RenderTexture::SetActive(second));
    EXPECT_EQ(RenderTexture::GetActive(0), second);
}

// The rectangle is cut to the 64 by 64 texture before the device is called, and an empty remainder
// makes no call.
TEST_F(RenderTextureTargets, GrabbingCopiesTheRectangleClippedToTheTexture)
{
    struct Case
    {
        int32_t x, y, width, height;
        const char* copied; // null: nothing copied
    };
    // A start of -5, -2 with size 64 by 64 covers x up to 59 and y up to 62, which leaves "0 0 59
    // 62". With x = -64 the right edge lies at 0, so nothing is left.
    const Case cases[] = {
        {-10, -10, 100, 100, "0 0 64 64"}, {5, 3, 10, 4, "5 3 10 4"}, {-5, -2, 64, 64, "0 0 59 62"},
        {0, 0, 64, 64, "0 0 64 64"},       {-64, 0, 64, 64, nullptr}, {0, 0, 0, 20, nullptr},
    };
    RenderTexture* texture = MakeTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    for (const Case& c : cases)
    {
        m_Log.Clear();
        RenderTexture::GrabPixels(texture, c.x, c.y, c.width, c.height);
        const std::string text = LogText();
        SCOPED_TRACE(text);
        if (c.copied == nullptr)
        {
            EXPECT_EQ(CountCalls("GrabIntoRenderTexture"), 0);
            continue;
        }
        ASSERT_EQ(CountCalls("GrabIntoRenderTexture"), 1);
        // The leading space and the line end pin the match to the last four numbers, so "5 3 10 4"
        // can't be found inside "15 3 10 4" or "5 3 10 40".
        EXPECT_NE(text.find(std::string(" ") + c.copied + "\n"), std::string::npos);
    }
    // Four of the six rows copy something; the empty ones are not counted. Clearing the log does
    // not touch this statistic.
    EXPECT_EQ(m_Device.Device().GetFrameStats().GetGrabs(), 4);
}

TEST_F(RenderTextureTargets, TheMemoryEstimateCountsColourDepthFacesAndMips)
{
    struct Case
    {
        int32_t width, height, depth, color, depthFormat, dimension;
        bool mips;
        int32_t bytes;
    };
    // Format 0 with depth format 2 takes 4 + 4 bytes per pixel. Mips add a third to colour only:
    // 1024 * 4 / 3 = 1365, plus 512 for 16 bit depth. A depth texture counts depth alone, unknown
    // formats count 0, and 2^40 pixels stop at INT32_MAX instead of overflowing.
    const Case cases[] = {
        {16, 16, 1, 0, 2, 2, false, 16 * 16 * 8},          {16, 16, 1, 0, 0, 4, false, 16 * 16 * 4 * 6},
        {16, 16, 4, 11, 0, 3, false, 16 * 16 * 16 * 4},    {16, 16, 1, 0, 1, 2, true, 1365 + 512},
        {16, 16, 1, 1, 2, 2, false, 16 * 16 * 4},          {16, 16, 1, 99, 9, 2, false, 0},
        {1 << 20, 1 << 20, 1, 17, 2, 2, false, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateRenderTextureMemorySize(c.width, c.height, c.depth, c.color, c.depthFormat,
                                                  c.dimension, c.mips),
                  c.bytes)
            << c.width << " " << c.color;
}

TEST(RenderTextureFiltering, OnlyTheOpenGLESDevicesDropFilteringTheyCannotDo)
{
    struct Case
    {
        int32_t renderer, format;
        bool halfLinear, floatLinear;
        int32_t filter;
    };
    // Formats 2 and 13 depend on the half-float flag, 11 and 14 on the float flag; without it the
    // filter drops to 0. Format 0 needs neither, and the Metal row keeps its filter with both
    // flags off.
    const Case cases[] = {
        {kGfxRendererOpenGLES20, 2, false, true, 0},  {kGfxRendererOpenGLES3x, 13, false, true, 0},
        {kGfxRendererOpenGLES3x, 11, true, false, 0}, {kGfxRendererOpenGLCore, 14, true, false, 0},
        {kGfxRendererOpenGLES3x, 11, false, true, 1}, {kGfxRendererOpenGLES20, 0, false, false, 1},
        {kGfxRendererMetal, 2, false, false, 1},
    };
    ScopedRenderTextureCaps caps;
    GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    // ScopedRenderTextureCaps does not save these two flags, so the test keeps them itself.
    const bool savedHalf = graphicsCaps.gles.hasHalfFloatLinear;
    const bool savedFloat = graphicsCaps.gles.hasFloatLinear;
    for (const Case& c : cases)
    {
        // Each row has its own device. The texture is declared after it and is therefore destroyed
        // first.
        ScopedTestDevice device(c.renderer);
        graphicsCaps.gles.hasHalfFloatLinear = c.halfLinear;
        graphicsCaps.gles.hasFloatLinear = c.floatLinear;
        RenderTexture texture(kMemBaseObject, kCreationModeNormal);
        ASSERT_TRUE(texture.SetColorFormat(c.format));
        texture.ApplySettings();
        EXPECT_EQ(texture.GetFilterMode(), c.filter) << c.renderer << " " << c.format;
    }
    graphicsCaps.gles.hasHalfFloatLinear = savedHalf;
    graphicsCaps.gles.hasFloatLinear = savedFloat;
}

TEST(RenderTextureWithoutDevice, CreatingFailsAndGrabbingCopiesNothing)
{
    // The test means something only while no device exists, so one left behind by an earlier test
    // stops it here.
    ASSERT_EQ(PeekGfxDevice(), nullptr);
    // Full capabilities leave the absent device as the reason for the failure.
    ScopedRenderTextureCaps caps;
    RenderTexture texture(kMemBaseObject, kCreationModeNormal);
    EXPECT_FALSE(texture.Create());
    EXPECT_FALSE(RenderTexture::SetActive(&texture));
    // Binding the back buffer succeeds even without a device, unlike binding a texture.
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    RenderTexture::GrabPixels(&texture, 0, 0, 4, 4);
    EXPECT_FALSE(texture.IsCreated());
}
} // namespace
