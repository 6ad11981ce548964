/*
 * Runs the engine's built-in texture setup once per simulated device and checks the texels,
 * settings and ID tables it leaves behind. The fixture switches two device capabilities, records
 * which textures already exist, then initializes the built-ins, so anything new belongs to the
 * test and is destroyed afterwards. The tests look textures up by name in the object registry and
 * compare raw image bytes with known values. Expectations that depend on the device branch on the
 * test parameter: lookup tables are 16-bit or 8-bit, and volume textures exist or do not.
 */
#include "Runtime/Graphics/Textures/BuiltinTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// What the device offers: the lookup tables' R16 and volume textures.
struct DeviceCase
{
    bool r16;
    bool volumes;
};

// The built-ins made on the capturing device, a full one or a baseline one
// without R16 and volumes; the textures leave with the fixture's registry.
class BuiltinTexturesTest : public Texture2DTest, public ::testing::WithParamInterface<DeviceCase>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the built-ins are made and
        // destroyed while its environment stands.
        Texture2DTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capability table is global, so the old values are kept here and put back in
        // TearDown; otherwise later tests would see this parameter's device.
        m_SavedR16 = caps.supportsTextureFormat[kTexFormatR16];
        m_Saved3D = caps.has3DTextures;
        caps.supportsTextureFormat[kTexFormatR16] = GetParam().r16;
        caps.has3DTextures = GetParam().volumes;
        ForgetBuiltinTextures(); // another test's engine start may have made them
        // Taken after the forget and before the creation, so that whatever is missing from this
        // list in TearDown was made by this fixture.
        Object::FindInstanceIDsOfType(Texture::kClassID, m_Before, true);
        InitializeBuiltinTextures();
    }
    void TearDown() override
    {
        // The getters must drop their textures before the objects behind them are destroyed below.
        ForgetBuiltinTextures();
        // The built-ins live until engine shutdown; this fixture's go with it.
        dynamic_array<int32_t> ids;
        Object::FindInstanceIDsOfType(Texture::kClassID, ids, true);
        for (int32_t id : ids)
            if (std::find(m_Before.begin(), m_Before.end(), id) == m_Before.end())
                DestroyObjectInstance(DereferenceInstanceID(id));
        GetGraphicsCaps().supportsTextureFormat[kTexFormatR16] = m_SavedR16;
        GetGraphicsCaps().has3DTextures = m_Saved3D;
        Texture2DTest::TearDown();
    }
    dynamic_array<int32_t> m_Before;

    // Returns the first live texture with this name, or null. The class given selects which
    // objects are searched, and Texture itself covers 2D, cube and volume textures alike.
    template <typename TextureClass = Texture2D> static TextureClass* Find(const char* name)
    {
        dynamic_array<int32_t> ids;
        Object::FindInstanceIDsOfType(TextureClass::kClassID, ids, true);
        for (int32_t id : ids)
        {
            auto* texture = static_cast<TextureClass*>(DereferenceInstanceID(id));
            if (texture && texture->GetName() == std::string(name))
                return texture;
        }
        return nullptr;
    }
    static const uint8_t* Pixels(const char* name)
    {
        Texture2D* texture = Find(name);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. Callers that index the result at once need their own null check.
        EXPECT_NE(texture, nullptr) << name;
        return texture ? texture->GetTextureData()->GetImageLevel(0, 0) : nullptr;
    }
    // The index counts texels, not bytes. An 8-bit texel is widened, so both formats compare as
    // uint16_t, each on its own scale (255 or 65535).
    static uint16_t Lookup(const uint8_t* pixels, int32_t index, bool r16)
    {
        if (!r16)
            return pixels[index];
        // Copied bytewise, because the image data is a byte pointer and reading it through a
        // uint16_t pointer would break aliasing rules.
        uint16_t value;
        std::memcpy(&value, pixels + 2 * index, 2);
        return value;
    }

    bool m_SavedR16 = false;
    bool m_Saved3D = false;
};

TEST_P(BuiltinTexturesTest, DitherSlicesSetTheirCountOfPositions)
{
    const uint8_t* bytes = Pixels("OrvelDitherMask2D");
    ASSERT_NE(bytes, nullptr);
    // Slice s below 8 sets the positions whose threshold is less than s; 9 marks positions those
    // slices leave clear. Slice 7 therefore sets the seven thresholds 0 to 6. Slice 8 is its
    // inverse, the single 7 and the eight 9s, which makes nine, so the count goes from 7 to 9
    // without passing 8.
    const int32_t threshold[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    struct Case
    {
        int32_t slice;
        int32_t setCount;
    };
    for (const Case& c : {Case{0, 0}, Case{7, 7}, Case{8, 9}, Case{15, 16}})
    {
        int32_t set = 0;
        for (int32_t j = 0; j < 16; ++j)
        {
            // A slice is 4 x 4 one-byte texels, so slice 7 starts at byte 112. The sixteen slices
            // stacked downwards give the 4 x 64 size checked at the end.
            const uint8_t value = bytes[16 * c.slice + j];
            EXPECT_TRUE(value == 0 || value == 255);
            set += value == 255;
            if (c.slice == 7)
            {
                EXPECT_EQ(value == 255, threshold[j] < 7) << j;
            }
            if (c.slice == 8)
            {
                EXPECT_EQ(value == 255, threshold[j] >= 7) << j;
            }
        }
        EXPECT_EQ(set, c.setCount) << "slice " << c.slice;
    }
    const Texture2D* mask = Find("OrvelDitherMask2D");
    EXPECT_EQ(mask->GetFilterMode(), 0);
    EXPECT_EQ(mask->GetDataWidth(), 4);
    EXPECT_EQ(mask->GetDataHeight(), 64);
}

TEST_P(BuiltinTexturesTest, LookupTablesHoldTheirFixedTexels)
{
    const bool r16 = GetParam().r16;
    const uint8_t* halo = Pixels("OrvelHalo");
    ASSERT_NE(halo, nullptr);
    // Row 32, column 32 of a 64-texel-wide image: the middle is full and the corner is empty.
    EXPECT_EQ(halo[32 * 64 + 32], 255);
    EXPECT_EQ(halo[0], 0);
    EXPECT_EQ(GetHaloTexture(), Find("OrvelHalo"));

    Texture2D* attenuation = GetAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetFormat(), r16 ? kTexFormatR16 : kTexFormatAlpha8);
    const uint8_t* ramp = attenuation->GetTextureData()->GetImageLevel(0, 0);
    EXPECT_EQ(Lookup(ramp, 0, r16), r16 ? 65535 : 255);
    // The same small value in both precisions: 7 of 65535 is about 0.03 of 255, which rounds to 0
    // in the 8-bit table.
    EXPECT_EQ(Lookup(ramp, 1023, r16), r16 ? 7 : 0);
    EXPECT_EQ(attenuation->GetWrapMode(), 1);

    const uint8_t* nh = Pixels("OrvelNHxRoughness");
    ASSERT_NE(nh, nullptr);
    // Rows are 256 texels wide, one per roughness step, so index 255 is the end of row 0 and 63 *
    // 256 + 255 the end of row 63.
    EXPECT_EQ(Lookup(nh, 255, r16), 0) << "last column fades out at roughness 0";
    // Row 1 is past full strength at N.H 1 but still inside the fade.
    const uint16_t faded = Lookup(nh, 256 + 255, r16);
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, r16 ? 65535 / 2 : 255 / 2);
    EXPECT_GT(Lookup(nh, 63 * 256 + 255, r16), 0);
}

TEST_P(BuiltinTexturesTest, ColoursRampAndRotationHoldTheirPixels)
{
    struct Case
    {
        const char* name;
        uint8_t rgba[4];
        bool srgb;
    };
    // OrvelGrey holds 127 and OrvelDefault2D 128, so the two are not interchangeable, and OrvelRed
    // has alpha 0. The normal map is the one entry that is not sRGB, as it stores directions
    // rather than colours.
    const Case cases[] = {
        {"OrvelNormalMap", {127, 127, 255, 127}, false},
        {"OrvelWhite", {255, 255, 255, 255}, true},
        {"OrvelBlack", {0, 0, 0, 0}, true},
        {"OrvelRed", {255, 0, 0, 0}, true},
        {"OrvelGrey", {127, 127, 127, 127}, true},
        {"OrvelDefault2D", {128, 128, 128, 128}, true},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = Find(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(std::memcmp(texture->GetTextureData()->GetImageLevel(0, 0), c.rgba, 4), 0) << c.name;
        EXPECT_EQ(texture->GetSRGB(), c.srgb) << c.name;
        EXPECT_EQ(texture->GetHideFlags(), 61u) << c.name;
    }
    EXPECT_TRUE(Find("OrvelRed")->HasMipMap());

    const uint8_t* ramp = Pixels("OrvelGrayscaleRamp");
    for (int32_t x : {0, 1, 128, 255})
        for (int32_t y : {0, 1})
            EXPECT_EQ(ramp[(y * 256 + x) * 4 + 1], x);

    // The first draw of the fixed generator: w = 0x714ACB3F ^ (w >> 19), t = 0.
    const uint32_t w = 0x714ACB3Fu ^ 0x00000E29u;
    // 0x34000001 is the bit pattern of the float just above 2^-23, so the low 23 bits become a
    // fraction of a full turn. Here w is 0x714AC516, its low bits are 4900118, the fraction is
    // about 0.584 and the angle about 3.67 radians.
    const float angle = float(w & 0x7FFFFFu) * std::bit_cast<float>(0x34000001u) * 6.2831855f;
    const uint8_t* rotation = Pixels("OrvelRandomRotation");
    // Cosine and sine are moved from -1..1 to 0..255 and rounded. For this angle the cosine gives
    // 17 and the sine 63. The cosine is stored twice, in bytes 0 and 3, like the diagonal of a
    // rotation matrix.
    EXPECT_EQ(rotation[0], uint8_t((0.5f * std::cos(angle) + 0.5f) * 255.0f + 0.5f));
    EXPECT_EQ(rotation[2], uint8_t((0.5f * std::sin(angle) + 0.5f) * 255.0f + 0.5f));
    EXPECT_EQ(rotation[0], rotation[3]);
}

TEST_P(BuiltinTexturesTest, CubesAndVolumesHoldTheirTexels)
{
    struct Case
    {
        const char* name;
        uint8_t rgba[4];
    };
    for (const Case& c :
         {Case{"OrvelBlackCube", {0, 0, 0, 0}}, Case{"OrvelDefaultCube", {128, 128, 128, 128}}})
    {
        Cubemap* cube = Find<Cubemap>(c.name);
        ASSERT_NE(cube, nullptr) << c.name;
        EXPECT_EQ(cube->GetDataWidth(), 1);
        EXPECT_FALSE(cube->HasMipMap());
        for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
            EXPECT_EQ(std::memcmp(cube->GetTextureData()->GetImageLevel(face, 0), c.rgba, 4), 0) << face;
        EXPECT_TRUE(cube->GetSRGB());
        EXPECT_EQ(cube->GetWrapMode(), 1);
        EXPECT_EQ(cube->GetHideFlags(), 61u);
    }
    EXPECT_EQ(GetBlackCubeTexture(), Find<Cubemap>("OrvelBlackCube"));
    EXPECT_EQ(GetBlackCubeTextureID(), Find<Cubemap>("OrvelBlackCube")->GetTextureID());

    Texture3D* grey = Find<Texture3D>("OrvelDefault3D");
    Texture3D* dither = Find<Texture3D>("OrvelDitherMask3D");
    // Without volume support the two textures must not exist at all, and the checks below would
    // dereference null.
    if (!GetParam().volumes)
    {
        EXPECT_EQ(grey, nullptr);
        EXPECT_EQ(dither, nullptr);
        return;
    }
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(dither, nullptr);
    const uint8_t greyTexel[4] = {128, 128, 128, 128};
    EXPECT_EQ(grey->GetDataSize(), 4u);
    EXPECT_EQ(std::memcmp(grey->GetData(), greyTexel, 4), 0);
    EXPECT_TRUE(grey->GetSRGB());
    EXPECT_TRUE(grey->IsUploaded());
    EXPECT_EQ(dither->GetDepth(), 16);
    EXPECT_EQ(dither->GetFormat(), kTexFormatAlpha8);
    EXPECT_EQ(dither->GetFilterMode(), 0);
    EXPECT_EQ(dither->GetHideFlags(), 61u);
    EXPECT_TRUE(dither->IsUploaded());
    // Depth s of the volume is slice s of the 2D mask.
    EXPECT_EQ(std::memcmp(dither->GetData(), Pixels("OrvelDitherMask2D"), 256), 0);
}

TEST_P(BuiltinTexturesTest, DefaultsAndDeviceTableNameTheTextures)
{
    const TextureID default2D = Find("OrvelDefault2D")->GetTextureID();
    EXPECT_EQ(GetDefaultTextureIDForDimension(2), default2D);
    EXPECT_EQ(GetDefaultTextureIDForDimension(5), default2D);
    EXPECT_EQ(GetBuiltinDefaultTexture(5), default2D);
    EXPECT_EQ(GetDefaultTexEnvForDimension(2).textureID, default2D.m_ID);
    EXPECT_EQ(GetDefaultTexEnvForDimension(2).dimension, 2);
    // Dimension 5 shares the 2D default when asked for an ID, but its texture environment keeps ID
    // 0. Dimension 6 has no default in either form, only the empty TextureID.
    EXPECT_EQ(GetDefaultTexEnvForDimension(5).textureID, 0) << "made before dimension 5 had its texture";
    EXPECT_EQ(GetDefaultTextureIDForDimension(6), TextureID());
    const TextureID defaultCube = Find<Cubemap>("OrvelDefaultCube")->GetTextureID();
    EXPECT_EQ(GetDefaultTextureIDForDimension(4), defaultCube);
    EXPECT_EQ(GetDefaultTexEnvForDimension(4).textureID, defaultCube.m_ID);
    const Texture3D* default3D = Find<Texture3D>("OrvelDefault3D");
    EXPECT_EQ(GetDefaultTextureIDForDimension(3), default3D ? default3D->GetTextureID() : TextureID());
    EXPECT_EQ(GetDefaultTexEnvForDimension(3).textureID, default3D ? default3D->GetTextureID().m_ID : 0);
    EXPECT_EQ(GetBlackTextureID(), GetBlackTexture()->GetTextureID());
    EXPECT_EQ(GetWhiteTexture(), Find("OrvelWhite"));

    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    struct Case
    {
        int32_t index;
        const char* texture; // null: no texture
        int32_t dimension;
    };
    const bool volumes = GetParam().volumes;
    const Case cases[] = {{0, "OrvelWhite", 2},
                          {4, "OrvelGrey", 2},
                          {6, "OrvelGrayscaleRamp", 2},
                          {7, "OrvelNormalMap", 2},
                          {8, "OrvelBlackCube", 4},
                          {14, "OrvelBlack", 2},
                          {15, volumes ? "OrvelDitherMask3D" : nullptr, volumes ? 3 : 0},
                          {16, "OrvelDitherMask2D", 2},
                          {17, "OrvelRandomRotation", 2},
                          {18, "OrvelNHxRoughness", 2},
                          {19, "OrvelBlackCube", 4}};
    for (const Case& c : cases)
    {
        const BuiltinTextureValue& value = values.GetTexture(c.index);
        // Searched as the base class because the table mixes 2D, cube and volume textures. On a
        // device without volumes, entry 15 must hold an empty ID and dimension 0 rather than a
        // stale one.
        EXPECT_EQ(value.texture, c.texture ? Find<Texture>(c.texture)->GetTextureID() : TextureID())
            << c.index;
        EXPECT_EQ(value.dimension, c.dimension) << c.index;
    }
}

TEST_P(BuiltinTexturesTest, SecondCallCreatesNothing)
{
    dynamic_array<int32_t> before;
    Object::FindInstanceIDsOfType(Texture::kClassID, before, true);
    // Twelve 2D textures and two cubes make 14, and the two volumes bring it to 16. Textures that
    // existed before the fixture are subtracted, so the count does not depend on test order.
    EXPECT_EQ(before.size() - m_Before.size(), GetParam().volumes ? 16u : 14u);
    InitializeBuiltinTextures();
    dynamic_array<int32_t> after;
    Object::FindInstanceIDsOfType(Texture::kClassID, after, true);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Devices, BuiltinTexturesTest,
                         ::testing::Values(DeviceCase{true, true}, DeviceCase{false, false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             // The r16 flag alone is enough to name a case while the two devices
                             // differ in both flags. A mixed device would need a new name, since
                             // names within a suite must be unique.
                             return info.param.r16 ? std::string("R16AndVolumes")
                                                   : std::string("Alpha8NoVolumes");
                         });
} // namespace
