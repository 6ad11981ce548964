/*
 * Exercises the script side of textures on a recording device: creation, pixel access, PNG
 * encoding, sampler settings, and the textures that Game Center images and the built-in white
 * texture turn into. Most tests create a managed texture, take its native object through the
 * fixture and compare what the two sides report. Taking the native object also hands it to the
 * fixture for destruction. Several tests turn on Apply, whose second argument can make the texture
 * unreadable, after which pixel calls raise.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Platform/iOS/GameCenterImages.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <png.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace
{
using calvex::Ref;

// Scripts' texture calls on the recording device.
class Texture2DScripts : public ScriptFixture
{
protected:
    // The device is only put in place here; each test makes its own textures, and they need it to
    // be current.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
    }
    // Textures are destroyed while the recording device is still current. It is replaced before
    // being deleted, so no pointer to freed memory stays behind as the current device.
    void TearDown() override
    {
        for (Texture2D* texture : m_Made)
            DestroyObjectInstance(texture);
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        ScriptFixture::TearDown();
    }
    // Looking up the native texture also lists it for teardown. Call this once per texture and
    // keep the pointer, since a second call would have it destroyed twice.
    Texture2D* NativeOf(const Ref<OrvelEngine::Texture2D>& managed) { return NativeOf(managed.Get()); }
    Texture2D* NativeOf(ScriptingObjectPtr managed)
    {
        auto* texture = static_cast<Texture2D*>(GetCachedPtrFromScriptingObject(managed));
        m_Made.push_back(texture);
        return texture;
    }

    // Textures that teardown destroys. A test that destroys one itself has to take it off the list
    // first.
    std::vector<Texture2D*> m_Made;

private:
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(Texture2DScripts, AScriptMakesATextureSetsAndSamplesPixelsAndApplies)
{
    Ref<OrvelEngine::Texture2D> managed = calvex::New<OrvelEngine::Texture2D>(4, 2, kTexFormatRGBA32, false);
    Texture2D* texture = NativeOf(managed);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 4);
    managed->SetPixel(1, 0, OrvelEngine::Color{1.0f, 0.5f, 0.0f, 1.0f});
    // On a texture 4 wide, u = 1/4 lands on texel 1 with nothing blended in from its neighbours.
    // The 0.5 written to green was stored in 8 bits: 127.5 rounds to 128, so it reads back as 128
    // / 255.
    const OrvelEngine::Color color = managed->GetPixelBilinear(1.0f / 4, 0.0f);
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 128 / 255.0f);
    // GetPixel reads the texel itself, and wraps (repeat) past the edges.
    for (const int32_t x : {1, 5, -3})
    {
        // With a width of 4, x = 5 wraps to 5 - 4 = 1 and x = -3 to -3 + 4 = 1, so all three reads
        // reach the texel set above.
        const OrvelEngine::Color texel = managed->GetPixel(x, 0);
        EXPECT_EQ(texel.r, 1.0f) << x;
        EXPECT_FLOAT_EQ(texel.g, 128 / 255.0f) << x;
    }
    // Nothing was written to this texel, so the test assumes no value for it and only asks that
    // the script and native reads agree.
    EXPECT_EQ(managed->GetPixel(2, 1).a, texture->GetPixel(0, 2, 1).a);
    // The second argument gives up script access to the pixels; from here on reads and writes
    // raise. The name in the message is empty because the texture was never given one.
    managed->Apply(false, true);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(Raised([&] { managed->SetPixel(0, 0, OrvelEngine::Color{}); }),
              "OrvelEngine.OrvelException: Texture '' is not readable, the texture memory can not be "
              "accessed from scripts. You can make the "
              "texture readable in the Texture Import Settings.");
    EXPECT_NE(Raised([&] { managed->GetPixel(0, 0); }).find("Texture '' is not readable"), std::string::npos);
}

// The bare wrappers the members call through are reflected beside them and reach the same texels.
TEST_F(Texture2DScripts, TheBareWrappersReachTheTextureAsTheirMembers)
{
    Ref<OrvelEngine::Texture2D> managed = calvex::New<OrvelEngine::Texture2D>(4, 2, kTexFormatRGBA32, false);
    const calvex::ClassInfo* textures = calvex::ClassOf<OrvelEngine::Texture2D>();
    // Reflected calls take the addresses of their arguments, so even plain numbers need variables.
    int32_t x = 2, y = 1;
    OrvelEngine::Color color{0.0f, 1.0f, 0.0f, 1.0f};
    CallReflected(textures, "INTERNAL_CALL_SetPixel", nullptr, {managed.Get(), &x, &y, &color});
    OrvelEngine::Color read{};
    CallReflected(textures, "INTERNAL_CALL_GetPixel", nullptr, {managed.Get(), &x, &y, &read});
    EXPECT_TRUE(SameBytes(read, managed->GetPixel(2, 1)));
    EXPECT_EQ(read.g, 1.0f);
    // On the 4 x 2 grid these coordinates fall on texel (2, 1), the one just set.
    float u = 2.0f / 4, v = 1.0f / 2;
    CallReflected(textures, "INTERNAL_CALL_GetPixelBilinear", nullptr, {managed.Get(), &u, &v, &read});
    EXPECT_TRUE(SameBytes(read, managed->GetPixelBilinear(u, v)));

    // The size wrappers are static and belong to the base class, so they are looked up there and
    // handed the derived texture as an argument. Their results come back boxed.
    const calvex::ClassInfo* base = calvex::ClassOf<OrvelEngine::Texture>();
    EXPECT_EQ(UnboxedResult<int32_t>(CallReflected(base, "Internal_GetWidth", nullptr, {managed.Get()})), 4);
    EXPECT_EQ(UnboxedResult<int32_t>(CallReflected(base, "Internal_GetHeight", nullptr, {managed.Get()})), 2);
}

TEST_F(Texture2DScripts, PixelsSetFromAScriptComeBackFromItsPNGBottomRowFirst)
{
    struct Case
    {
        int32_t format;
        int32_t width, height;
        bool alphaKept; // RGB24 stores no alpha: the PNG's is 255
    };
    // One case is wider than tall and one taller than wide, so mixing up rows and columns would
    // show; the 1 x 1 case is the smallest possible.
    for (const Case& c : {Case{kTexFormatRGBA32, 5, 3, true}, Case{kTexFormatRGB24, 3, 5, false},
                          Case{kTexFormatARGB32, 1, 1, true}})
    {
        Ref<OrvelEngine::Texture2D> managed =
            calvex::New<OrvelEngine::Texture2D>(c.width, c.height, c.format, false);
        ASSERT_NE(NativeOf(managed), nullptr);
        const int32_t count = c.width * c.height;
        auto colors = calvex::Array<OrvelEngine::Color32>::New(count);
        // Each colour differs from the others in every channel, so a misplaced texel is caught.
        // The largest count is 15, and at i = 14 the channels are 182, 241, 99 and 114, so none
        // overflows a byte.
        for (int32_t i = 0; i < count; ++i)
            (*colors)[uint32_t(i)] = {uint8_t(i * 13), uint8_t(255 - i), uint8_t(i * 7 + 1),
                                      uint8_t(100 + i)};
        managed->SetPixels32(colors);
        // Colour 0 is the bottom-left texel.
        const OrvelEngine::Color first = managed->GetPixel(0, 0);
        EXPECT_FLOAT_EQ(first.g, 1.0f) << c.format;
        // Passing false as the second argument keeps the pixels readable, which EncodeToPNG needs.
        managed->Apply(false, false);

        Ref<calvex::Array<uint8_t>> png = managed->EncodeToPNG();
        ASSERT_FALSE(png.IsNull()) << c.format;
        // The file's first row is the top one: the last colours set.
        png_image file{};
        // libpng checks the version before it reads, and the rest of the structure must be zero.
        file.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_memory(&file, png->Elements(), png->Length()), 0);
        // Set after the header is read, because that step fills in the file's own format. The
        // buffer size below depends on it: 4 bytes per pixel, so 60 for 5 x 3.
        file.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rows(PNG_IMAGE_SIZE(file));
        ASSERT_NE(png_image_finish_read(&file, nullptr, rows.data(), 0, nullptr), 0);
        // The first colour of the last row set: index (3 - 1) * 5 = 10 for the 5 x 3 case and (5 -
        // 1) * 3 = 12 for the 3 x 5 one.
        const OrvelEngine::Color32 topLeft = (*colors)[uint32_t((c.height - 1) * c.width)];
        EXPECT_EQ(std::make_tuple(rows[0], rows[1], rows[2]),
                  std::make_tuple(topLeft.r, topLeft.g, topLeft.b));

        // The texture starts at 1 x 1, and loading the image must resize it.
        Texture2D* decoded = NativeOf(calvex::New<OrvelEngine::Texture2D>(1, 1, kTexFormatRGBA32, false));
        ASSERT_TRUE(LoadImageIntoTexture(*decoded, png->Elements(), png->Length(), false, false));
        ASSERT_EQ(decoded->GetDataWidth(), c.width) << "not the missing-image picture";
        ASSERT_EQ(decoded->GetDataHeight(), c.height);
        std::vector<ColorRGBA32> read(static_cast<size_t>(count));
        ASSERT_TRUE(decoded->GetPixels32(0, 0, c.width, c.height, 0, read.data(), 0));
        // Index i is compared with index i: decoding turns the rows back, so the native pixels
        // again start at the bottom left.
        for (int32_t i = 0; i < count; ++i)
        {
            const OrvelEngine::Color32 set = (*colors)[uint32_t(i)];
            EXPECT_EQ(std::make_tuple(read[i].r, read[i].g, read[i].b, read[i].a),
                      std::make_tuple(set.r, set.g, set.b, c.alphaKept ? set.a : uint8_t(255)))
                << c.format << " colour " << i;
        }
    }
}

TEST_F(Texture2DScripts, SetPixels32OfAnotherCountOrAnUnreadableTextureRaises)
{
    Ref<OrvelEngine::Texture2D> managed = calvex::New<OrvelEngine::Texture2D>(4, 2, kTexFormatRGBA32, false);
    Texture2D* texture = NativeOf(managed);
    // A red marker texel, checked after the refused calls to show that none of them wrote
    // anything.
    managed->SetPixel(0, 0, OrvelEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    // The texture needs 4 * 2 = 8 colours; 7 is one short, 9 one over, and 0 is an empty array.
    for (const int64_t count : {7, 9, 0})
        EXPECT_EQ(Raised([&] { managed->SetPixels32(calvex::Array<OrvelEngine::Color32>::New(count)); }),
                  "OrvelEngine.OrvelException: SetPixels32 needs 4 x 2 colours for texture '', not " +
                      std::to_string(count))
            << count;
    EXPECT_NE(Raised([&] { managed->SetPixels32(Ref<calvex::Array<OrvelEngine::Color32>>()); }), "");
    EXPECT_EQ(texture->GetPixel(0, 0, 0).r, 1.0f) << "a refused call changes nothing";

    managed->Apply(false, true);
    // The count is the right one here, so only the lost readability can be the cause.
    EXPECT_NE(Raised([&] { managed->SetPixels32(calvex::Array<OrvelEngine::Color32>::New(8)); })
                  .find("is not readable"),
              std::string::npos);
    EXPECT_NE(Raised([&] { managed->EncodeToPNG(); }).find("is not readable"), std::string::npos);
}

TEST_F(Texture2DScripts, AnInvalidSizeRaisesAfterTheTextureSaysWhy)
{
    EXPECT_EQ(Raised([] { calvex::New<OrvelEngine::Texture2D>(20000, 2, kTexFormatRGBA32, false); }),
              "OrvelEngine.OrvelException: Failed to create texture because of invalid parameters.");
    // The exception text is general; the actual reason is in the log, where it must appear exactly
    // once.
    EXPECT_EQ(LogsContaining("Texture has out of range width / height").size(), 1u);
}
TEST_F(Texture2DScripts, TheTextureBaseReadsTheSizeAndSetsTheSamplerOfAnyTexture)
{
    Ref<OrvelEngine::Texture2D> managed = calvex::New<OrvelEngine::Texture2D>(7, 3, kTexFormatRGBA32, false);
    Texture2D* texture = NativeOf(managed);
    // Calls go through a base reference to show that size and sampler members work without knowing
    // the kind of texture.
    OrvelEngine::Texture& base = *managed;
    EXPECT_EQ(base.get_width(), 7);
    EXPECT_EQ(base.get_height(), 3);
    base.set_filterMode(2);
    base.set_anisoLevel(5);
    EXPECT_EQ(texture->GetFilterMode(), 2);
    EXPECT_EQ(texture->GetAnisoLevel(), 5);

    // The list is emptied before the texture is destroyed by hand, or teardown would destroy it
    // again. The managed wrapper lives on, and its getter must raise.
    m_Made.clear();
    DestroyObjectInstance(texture);
    EXPECT_EQ(Raised([&] { base.get_width(); }), "System.NullReferenceException: ");
}
TEST_F(Texture2DScripts, GameCentreImagesBecomeScriptTexturesOfTheirSize)
{
    Texture2D* blank = NativeOf(CreateBlankUserImage());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(std::make_pair(blank->GetDataWidth(), blank->GetDataHeight()), std::make_pair(76, 76));

    // One opaque and one half-transparent pixel, so a lost or premultiplied alpha would change the
    // bytes compared below.
    const ColorRGBA32 pixels[2] = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    appkit::GameKit::Photo photo{2, 1, {}};
    dynamic_array<uint8_t> png(kMemTempAlloc);
    // The row length of 8 is 2 pixels of 4 bytes.
    ASSERT_TRUE(EncodeImageToPNG(
        ImageRef(2, 1, 8, kTexFormatRGBA32, reinterpret_cast<uint8_t*>(const_cast<ColorRGBA32*>(pixels))),
        png));
    photo.png.assign(png.begin(), png.end());
    Texture2D* decoded = NativeOf(TextureFromImage(photo));
    ASSERT_NE(decoded, nullptr);
    ColorRGBA32 read[2] = {};
    ASSERT_TRUE(decoded->GetPixels32(0, 0, 2, 1, 0, read, 0));
    EXPECT_EQ(std::memcmp(read, pixels, sizeof(pixels)), 0);

    // Bytes that are no image still answer a texture: the missing-image picture.
    photo.png = {1, 2, 3};
    // The photo still says 2 x 1, yet the result is 8 wide, so the size comes from the substitute
    // picture and not from the photo's fields.
    Texture2D* missing = NativeOf(TextureFromImage(photo));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetDataWidth(), 8);
}
} // namespace

namespace
{
TEST_F(Texture2DScripts, WhiteTextureIsTheBuiltInOne)
{
    ForgetBuiltinTextures(); // another test's engine start may have made them
    // The IDs of textures alive before the built-in ones are made. Comparing with a second list at
    // the end tells which ones this test brought in.
    dynamic_array<int32_t> before(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Texture::kClassID, before, true);
    InitializeBuiltinTextures();
    ASSERT_NE(GetWhiteTexture(), nullptr);
    Ref<OrvelEngine::Texture2D> white = OrvelEngine::Texture2D::get_whiteTexture();
    EXPECT_EQ(GetCachedPtrFromScriptingObject(white.Get()), GetWhiteTexture());
    EXPECT_EQ(OrvelEngine::Texture2D::get_whiteTexture().Get(), white.Get()) << "one wrapper";

    // The built-in textures are forgotten first, and only then are the objects that were not in
    // the earlier list destroyed. Textures that existed before the test are left alone.
    ForgetBuiltinTextures();
    dynamic_array<int32_t> after(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Texture::kClassID, after, true);
    for (int32_t id : after)
        if (std::find(before.begin(), before.end(), id) == before.end())
            DestroyObjectInstance(DereferenceInstanceID(id));
}
} // namespace
