/*
 * Drives a light through its whole life in a small scene: value clamping, derived constants, old
 * stored layouts, the light list, halos and animated attributes. The tests mostly write the
 * light's data block directly, then call the method that reacts to it, such as CheckConsistency,
 * Precalc or OnTransformChanged, and read the result back through GetLightData. Several of them
 * touch process-wide state (halo manager, halo strength, player settings, graphics caps, log
 * callback), which the fixture puts back in TearDown. Blocks kept with RetainLightData must be
 * released by the test that took them.
 */
#include "Runtime/Lighting/Light.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Extras/HaloManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Lighting/LightHalo.h"
#include "Runtime/Lighting/LightPropertyBinding.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
// A 2D texture of a given size, as a cookie.
class TestCookie : public Texture
{
public:
    static constexpr int32_t kClassID = 231;
    TestCookie(int32_t label, CreationMode mode) : Texture(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // A dimension of 2 is what makes this cookie acceptable to a spot light and wrong for a point
    // light, which needs a cube map.
    int32_t GetDimension() const override { return 2; }
    int32_t GetDataWidth() const override { return width; }
    int32_t GetDataHeight() const override { return height; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    // Both sizes start equal, so a cookie is square unless a test changes one of them after
    // production.
    int32_t width = 64;
    int32_t height = 64;
};

void RegisterTestCookie()
{
    Object::RegisterClass(TestCookie::kClassID, Texture::kClassID, "TestCookie", sizeof(TestCookie),
                          &ProduceObject<TestCookie>, false);
}

class LightTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        // The class has to be registered before MakeCookie can produce it by class ID, so its
        // registration is added ahead of the base SetUp.
        Object::AddClassRegistration(TestCookie::kClassID, &RegisterTestCookie, nullptr, nullptr, nullptr);
        SceneFixture::SetUp();
        // The capture is made current before the callback is registered, so a message logged
        // during the test finds a place to go.
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        // Undone in the opposite order to SetUp: the callback goes first, so it cannot run once
        // there is no current capture.
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        // From here on the globals that single tests change are put back, whether or not this test
        // changed them, so that the next test does not inherit a halo manager, a strength or a
        // colour space.
        HaloManager::Destroy();
        SetLightHaloStrength(0.0f);
        GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
        GetGraphicsCaps().hasSRGBReadWrite = m_SRGB;
        SceneFixture::TearDown();
    }

    // Gives a light that sits on a game object, which the tests of the list, the halo, the
    // transform and destruction need. ProduceLight makes one without an object, enough for tests
    // of the data block alone.
    Light* MakeLight(const char* name = "Lamp")
    {
        Orvel::GameObject* object = MakeObject(name);
        Light* light = Add<Light>(*object);
        light->Reset();
        return light;
    }
    static Light* ProduceLight()
    {
        auto* light =
            static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // Reset is called by hand so that each test starts from the default values before it
        // changes a few of them.
        light->Reset();
        return light;
    }
    // Installs fresh player settings with the given colour space in the manager slot. The sRGB
    // capability is switched on for both spaces, so cases differ in the setting alone; TearDown
    // restores the capability and empties the slot.
    void UseColorSpace(int32_t space)
    {
        auto* settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        settings->m_ActiveColorSpace = space;
        GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
        GetGraphicsCaps().hasSRGBReadWrite = true;
    }
    TestCookie* MakeCookie(int32_t width, int32_t height)
    {
        auto* cookie = static_cast<TestCookie*>(
            Object::Produce(TestCookie::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        cookie->width = width;
        cookie->height = height;
        return cookie;
    }
    // The list is a ring whose head carries no light. The walk starts after the head and ends on
    // reaching it again, so an empty list, where the head points to itself, gives an empty vector.
    static std::vector<Light*> ListedLights()
    {
        std::vector<Light*> lights;
        for (LightListNode* node = GetLightList()->next; node != GetLightList(); node = node->next)
            lights.push_back(node->light);
        return lights;
    }
    // Counts captured messages that contain the text, whatever their severity. A message counts
    // once even if the text occurs in it twice, and the count runs over the whole test, so a
    // repeated check has to expect a growing number.
    int CountErrors(const std::string& text) const
    {
        int count = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    LogCapture m_Capture;
    // Read while the fixture is constructed, before SetUp and the test body, so it holds the value
    // from before UseColorSpace changed it.
    bool m_SRGB = GetGraphicsCaps().hasSRGBReadWrite;
};

TEST_F(LightTest, ConsistencyClampsEveryValueToItsRange)
{
    // One row changes one field and reads it back. The getter returns a float even for integer
    // fields, so that a single comparison serves the whole table.
    struct Case
    {
        const char* what;
        std::function<void(SharedLightData&)> set;
        std::function<float(const SharedLightData&)> get;
        float expected;
    };
    // For lightmapping, a value with exactly one low bit stays, as 2 does, and the others become
    // 4: 6 has two of the bits set (4 and 2), 8 has only a higher bit, and 0 has none. The
    // remaining rows step just outside a limit and expect that limit.
    const Case cases[] = {
        {"two lightmapping bits", [](SharedLightData& d) { d.m_Lightmapping = 6; },
         [](const SharedLightData& d) { return float(d.m_Lightmapping); }, 4},
        {"no low lightmapping bit", [](SharedLightData& d) { d.m_Lightmapping = 8; },
         [](const SharedLightData& d) { return float(d.m_Lightmapping); }, 4},
        {"lightmapping 0", [](SharedLightData& d) { d.m_Lightmapping = 0; },
         [](const SharedLightData& d) { return float(d.m_Lightmapping); }, 4},
        {"lightmapping 2 stays", [](SharedLightData& d) { d.m_Lightmapping = 2; },
         [](const SharedLightData& d) { return float(d.m_Lightmapping); }, 2},
        {"spot angle below 1", [](SharedLightData& d) { d.m_SpotAngle = 0.5f; },
         [](const SharedLightData& d) { return d.m_SpotAngle; }, 1},
        {"spot angle above 179", [](SharedLightData& d) { d.m_SpotAngle = 200; },
         [](const SharedLightData& d) { return d.m_SpotAngle; }, 179},
        {"type above 3", [](SharedLightData& d) { d.m_Type = 7; },
         [](const SharedLightData& d) { return float(d.m_Type); }, 3},
        {"negative type", [](SharedLightData& d) { d.m_Type = -2; },
         [](const SharedLightData& d) { return float(d.m_Type); }, 0},
        {"negative range", [](SharedLightData& d) { d.m_Range = -1; },
         [](const SharedLightData& d) { return d.m_Range; }, 0},
        {"negative cookie size", [](SharedLightData& d) { d.m_CookieSize = -3; },
         [](const SharedLightData& d) { return d.m_CookieSize; }, 0},
        {"negative bias", [](SharedLightData& d) { d.m_Shadows.m_Bias = -1; },
         [](const SharedLightData& d) { return d.m_Shadows.m_Bias; }, 0},
        {"bias above 10", [](SharedLightData& d) { d.m_Shadows.m_Bias = 11; },
         [](const SharedLightData& d) { return d.m_Shadows.m_Bias; }, 10},
        {"normal bias above 3", [](SharedLightData& d) { d.m_Shadows.m_NormalBias = 4; },
         [](const SharedLightData& d) { return d.m_Shadows.m_NormalBias; }, 3},
        {"near plane 0", [](SharedLightData& d) { d.m_Shadows.m_NearPlane = 0; },
         [](const SharedLightData& d) { return d.m_Shadows.m_NearPlane; }, 0.1f},
    };
    for (const Case& c : cases)
    {
        // A new light for each row keeps a value clamped in one row from affecting the next.
        Light* light = ProduceLight();
        c.set(light->GetWritableLightData());
        light->CheckConsistency();
        EXPECT_FLOAT_EQ(c.get(light->GetLightData()), c.expected) << c.what;
    }
}

TEST_F(LightTest, CookiesOfTheWrongKindAreDropped)
{
    Light* point = ProduceLight();
    // The block refers to the cookie by instance ID, so a dropped cookie reads back as 0.
    point->GetWritableLightData().m_Cookie = MakeCookie(64, 64)->GetInstanceID();
    point->CheckConsistency();
    EXPECT_EQ(point->GetLightData().m_Cookie, 0) << "a point light needs a cube map";
    // The squareness message belongs to spot lights; a point light loses its flat cookie without
    // it.
    EXPECT_EQ(CountErrors("Spotlight cookies"), 0);

    Light* spot = ProduceLight();
    SharedLightData& data = spot->GetWritableLightData();
    data.m_Type = kLightSpot;
    const int32_t square = MakeCookie(64, 64)->GetInstanceID();
    data.m_Cookie = square;
    spot->CheckConsistency();
    EXPECT_EQ(spot->GetLightData().m_Cookie, square);

    const int32_t wide = MakeCookie(128, 64)->GetInstanceID();
    // The check runs twice to show that the message is logged each time and not just once: the
    // count is 1 after the first pass and 2 after the second. The cookie must be set again in each
    // pass because the previous check cleared it.
    for (int check = 1; check <= 2; ++check)
    {
        spot->GetWritableLightData().m_Cookie = wide;
        spot->CheckConsistency();
        EXPECT_EQ(spot->GetLightData().m_Cookie, 0);
        EXPECT_EQ(CountErrors("Spotlight cookies must be square (width and height must be equal)"), check);
    }
}

TEST_F(LightTest, PrecalcDerivesSpotConstantsAndLinearColour)
{
    struct Case
    {
        float spotAngle;
        float cotangent;
        float inverseCosine;
    };
    // Both constants come from half the spot angle. For 60 degrees the half angle is 30, so the
    // cotangent is 1.7320508 and one over the cosine is 1.1547005; for 90 the half angle is 45,
    // giving 1 and the square root of 2.
    for (const Case& c :
         {Case{90, 1.0f, 1.4142135f}, Case{30, 3.7320508f, 1.0352762f}, Case{60, 1.7320508f, 1.1547005f}})
    {
        Light* light = ProduceLight();
        light->GetWritableLightData().m_SpotAngle = c.spotAngle;
        light->Precalc();
        EXPECT_NEAR(light->GetLightData().spotCotangent, c.cotangent, 2e-6f) << c.spotAngle;
        EXPECT_NEAR(light->GetLightData().spotInverseCosine, c.inverseCosine, 2e-6f) << c.spotAngle;
    }

    Light* light = ProduceLight();
    // The final colour is the colour times the intensity, then converted to linear channel by
    // channel. Green gives 0.6 x 2 = 1.2, which lies above 1 and is raised to the power 2.2, while
    // values up to 1 follow the sRGB curve. Alpha is multiplied too, 0.25 x 2 = 0.5, but left
    // unconverted.
    light->SetColor(ColorRGBAf(0.5f, 0.6f, 0.0f, 0.25f));
    light->SetIntensity(2.0f);
    const ColorRGBAf& final = light->GetLightData().finalColor;
    EXPECT_EQ(final.r, 1.0f) << "0.5 x 2 is exactly 1";
    EXPECT_FLOAT_EQ(final.g, std::pow(1.2f, 2.2f));
    EXPECT_EQ(final.b, 0.0f);
    EXPECT_EQ(final.a, 0.5f) << "alpha is not converted";

    // A colour set last, with no other setter after it, still reaches the final colour.
    light->SetColor(ColorRGBAf(0.25f, 0.0f, 0.5f, 1.0f));
    // The intensity of 2 is still in force: blue gives 0.5 x 2 = 1, and alpha gives 1 x 2 = 2, so
    // alpha is not limited to 1 either.
    const ColorRGBAf& recoloured = light->GetLightData().finalColor;
    EXPECT_NEAR(recoloured.r, 0.214041f, 1e-5f) << "0.25 x 2 through the sRGB curve";
    EXPECT_EQ(recoloured.g, 0.0f);
    EXPECT_EQ(recoloured.b, 1.0f);
    EXPECT_EQ(recoloured.a, 2.0f);
}

TEST_F(LightTest, VertexRecordFollowsTheLightType)
{
    Light* light = MakeLight();
    TransformOf(light->GetGameObject()).SetPosition(Vector3f(1, 2, 3));
    SharedLightData& data = light->GetWritableLightData();
    data.m_Range = 10;
    data.m_SpotAngle = 60;
    for (int32_t type : {kLightSpot, kLightDirectional, kLightPoint})
    {
        light->GetWritableLightData().m_Type = type;
        // The type was written straight into the block, so the record is still that of the
        // previous type until this call rebuilds it.
        light->OnTransformChanged();
        const VertexLightRecord& record = light->GetLightData().vertexLight;
        EXPECT_EQ(record.type, type);
        EXPECT_EQ(record.range, 10.0f);
        if (type == kLightDirectional)
        {
            // A directional light stores a direction with w = 0, so the object's position (1, 2,
            // 3) does not show up. The other types store that position with w = 1.
            EXPECT_EQ(record.position, (Vector4f{0, 0, 1, 0}));
            EXPECT_EQ(record.attenuation, 0.0f);
            EXPECT_EQ(record.spotAngle, -1.0f);
        }
        else
        {
            EXPECT_EQ(record.position, (Vector4f{1, 2, 3, 1}));
            EXPECT_FLOAT_EQ(record.attenuation, 0.25f);
            // Only a spot light carries its angle in the record; -1 stands for a light without a
            // cone, although the block still holds 60.
            EXPECT_EQ(record.spotAngle, type == kLightSpot ? 60.0f : -1.0f);
        }
    }
}

TEST_F(LightTest, SettersClampAndWriteInPlaceOnlyWhileUnshared)
{
    Light* light = ProduceLight();
    // Intensity is kept between 0 and 8: 9 is stored as 8, -1 as 0, and 3.5 passes unchanged.
    for (auto [value, stored] : {std::pair{9.0f, 8.0f}, {-1.0f, 0.0f}, {3.5f, 3.5f}})
    {
        light->SetIntensity(value);
        EXPECT_EQ(light->GetLightData().m_Intensity, stored) << value;
    }

    const SharedLightData* before = &light->GetLightData();
    light->SetColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(&light->GetLightData(), before) << "an unshared block is written in place";

    // The extra reference makes the block shared, so the next setter has to give the light a block
    // of its own and leave this one as it was.
    SharedLightData* held = light->RetainLightData();
    // Two buffers go under the same key before the copy is made, so that the checks below can also
    // see that their order is kept.
    held->commandBuffers.Add(2, RenderingCommandBuffer::Create("cb"));
    held->commandBuffers.Add(2, RenderingCommandBuffer::Create("second"));
    light->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_NE(&light->GetLightData(), held);
    EXPECT_EQ(held->m_Color, ColorRGBAf(0.1f, 0.2f, 0.3f, 1)) << "the job's snapshot does not change";
    EXPECT_EQ(light->GetLightData().m_Color, ColorRGBAf(1, 0, 0, 1));
    const auto& copied = light->GetLightData().commandBuffers.Get(2);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_NE(copied[0], held->commandBuffers.Get(2)[0]) << "buffers are copied, not shared";
    EXPECT_EQ(copied[0]->GetName(), "cb");
    EXPECT_EQ(copied[1]->GetName(), "second");
    // A count of 1 means that the new block is the sole owner of the copied buffer, with no
    // reference left over from copying.
    EXPECT_EQ(copied[0]->GetRefCount(), 1);
    // Balances RetainLightData; the held block must not be touched after this.
    held->Release();
}

// The old layouts the project's writer produced.
struct StoredBitField
{
    uint32_t m_Bits = 0;
    // An ordinary member, not a constant, so that a test can choose which version is written in
    // front of the bits.
    int16_t version = 2;
    static const char* GetTypeString() { return "BitField"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

struct StoredLight
{
    // The version also decides which fields are written, so it must be set before both the bytes
    // and the type tree are made, or the two would not match.
    int16_t version = 6;
    float m_Intensity = 1;
    float m_SpotAngle = 40;
    float m_CookieSize = 7;
    float m_IndirectIntensity = 0.5f;
    StoredBitField m_CullingMask;
    static const char* GetTypeString() { return "Light"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_SpotAngle, "m_SpotAngle");
        // Layouts up to version 2 have no cookie size, so the light has to work one out when it
        // loads them.
        if (version > 2)
            transfer.Transfer(m_CookieSize, "m_CookieSize");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_IndirectIntensity, "m_IndirectIntensity");
    }
};

TEST_F(LightTest, OldVersionsLoadUpgraded)
{
    struct Case
    {
        int16_t version;
        int32_t colorSpace;
        float intensity;
        float expectedIntensity;
        float expectedCookieSize;
    };
    // Versions before 6 have their intensity doubled, and in linear space the doubled value is
    // then raised to 1/2.2: 1 gives 2 in gamma space and 1.370351 in linear, while 0.5 gives 1 in
    // both. Version 6 is taken as it is. The cookie size of 80 in the version 2 row is twice the
    // stored spot angle of 40; the later versions read the stored 7.
    const Case cases[] = {
        {2, kGammaColorSpace, 1.0f, 2.0f, 80.0f},       {5, kGammaColorSpace, 1.0f, 2.0f, 7.0f},
        {5, kLinearColorSpace, 1.0f, 1.3703510f, 7.0f}, {5, kLinearColorSpace, 0.5f, 1.0f, 7.0f},
        {5, kGammaColorSpace, 0.5f, 1.0f, 7.0f},        {6, kLinearColorSpace, 1.0f, 1.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        // The colour space has to be active before the read, because the upgrade of the intensity
        // during loading depends on it.
        UseColorSpace(c.colorSpace);
        StoredLight stored;
        stored.version = c.version;
        stored.m_Intensity = c.intensity;
        Light* light = ProduceLight();
        dynamic_array<uint8_t> bytes = WriteToBytes(stored);
        // The tree describes the fields actually written, which lets the tolerant reader load a
        // layout that differs from the light's present one.
        TypeTree tree;
        GenerateTypeTree(stored, "Light", tree, 0);
        ASSERT_TRUE(ReadTolerantFromBytes(*light, "Light", tree, bytes));
        const SharedLightData& data = light->GetLightData();
        EXPECT_NEAR(data.m_Intensity, c.expectedIntensity, 1e-6f) << c.version << " space " << c.colorSpace;
        EXPECT_EQ(data.m_CookieSize, c.expectedCookieSize) << c.version;
        EXPECT_EQ(light->GetBounceIntensity(), 0.5f) << "the old bounce name maps onto the new one";
    }
}

TEST_F(LightTest, VersionOneLayerMasksReachTheUpperLayers)
{
    struct Case
    {
        int16_t version;
        uint32_t stored;
        uint32_t expected;
    };
    // A version 1 mask of 0x20 gains all upper 16 bits and becomes 0xFFFF0020, whereas 0x1F,
    // without that bit, stays as it is. The same 0x20 under version 2 is not widened.
    for (const Case& c : {Case{1, 0x20, 0xFFFF0020}, Case{1, 0x1F, 0x1F}, Case{2, 0x20, 0x20}})
    {
        // The light's own version stays at 6, so the version of the mask is the only one that
        // varies here.
        StoredLight stored;
        stored.m_CullingMask.version = c.version;
        stored.m_CullingMask.m_Bits = c.stored;
        Light* light = ProduceLight();
        dynamic_array<uint8_t> bytes = WriteToBytes(stored);
        TypeTree tree;
        GenerateTypeTree(stored, "Light", tree, 0);
        ASSERT_TRUE(ReadTolerantFromBytes(*light, "Light", tree, bytes));
        EXPECT_EQ(light->GetLightData().m_CullingMask, c.expected) << c.version << " " << c.stored;
    }
}

TEST_F(LightTest, CurrentFormatRoundTrips)
{
    Light* light = ProduceLight();
    // The values differ from the defaults where that matters and lie inside the ranges that
    // CheckConsistency allows, so clamping cannot account for a mismatch after loading.
    SharedLightData& data = light->GetWritableLightData();
    data.m_Type = kLightSpot;
    data.m_CullingMask = 0x00F0F0F0;
    data.m_Lightmapping = 2;
    data.m_Shadows.m_NearPlane = 0.7f;
    light->SetIntensity(3);
    Light* copy = ProduceLight();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(*light)));
    const SharedLightData& read = copy->GetLightData();
    EXPECT_EQ(read.m_Type, kLightSpot);
    EXPECT_EQ(read.m_CullingMask, 0x00F0F0F0u);
    EXPECT_EQ(read.m_Lightmapping, 2);
    EXPECT_EQ(read.m_Intensity, 3.0f);
    EXPECT_EQ(read.m_Shadows.m_NearPlane, 0.7f);
}

TEST_F(LightTest, ListedInAttachmentOrderWhileEnabled)
{
    // An empty list is a head linked to itself both ways. This also shows that no earlier test
    // left a light behind.
    EXPECT_EQ(GetLightList()->next, GetLightList());
    EXPECT_EQ(GetLightList()->previous, GetLightList());
    Light* first = MakeLight("First");
    Light* second = MakeLight("Second");
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{first, second}));

    // Adding a light that is already linked moves it to the end and does not create a second
    // entry.
    first->AddToManager();
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{second, first}))
        << "attached twice: listed once, at the end";

    second->SetEnabled(false);
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{first}));
    // Disabling has already unlinked this light, so the removal meets a light outside the list and
    // must leave the others' links alone.
    LightList::Remove(*GetLightList(), *second);
    EXPECT_EQ(ListedLights(), (std::vector<Light*>{first})) << "removing an unlinked light changes nothing";
}

TEST_F(LightTest, HaloFollowsEnabledStateAndStrength)
{
    HaloManager::Destroy();
    SetLightHaloStrength(0.5f);
    Light* light = MakeLight();
    light->SetEnabled(false);
    light->GetWritableLightData().m_DrawHalo = true;
    light->GetWritableLightData().m_Range = 4;
    light->Precalc();
    EXPECT_EQ(light->GetHaloHandle(), 0) << "without a halo manager there is no halo";
    HaloManager::Create();
    // The reference stays bound to the manager's own vector, so the checks below see records come
    // and go without fetching it again.
    const std::vector<HaloRecord>& records = HaloManager::Get()->GetRecords();
    light->Precalc();
    EXPECT_EQ(light->GetHaloHandle(), 0) << "a disabled light has no halo";

    // Enabling creates the halo by itself, with no Precalc call in between. Its size is 0.5 x 4 =
    // 2.
    light->SetEnabled(true);
    EXPECT_EQ(light->GetHaloHandle(), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size, 2.0f) << "halo strength x range";
    EXPECT_EQ(records[0].layerMask, 1);

    // Strength 0 keeps the record and its handle and only turns the colour black; it is disabling
    // the light that removes the record.
    SetLightHaloStrength(0.0f);
    light->Precalc();
    EXPECT_EQ(records[0].color, ColorRGBA32(0, 0, 0, 0)) << "strength 0 gives black";

    light->SetEnabled(false);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(light->GetHaloHandle(), 0);
}

TEST_F(LightTest, ThreadedDestroyKeepsTheJobsBlockAndBuffers)
{
    Light* light = MakeLight();
    light->GetWritableLightData().commandBuffers.Add(0, RenderingCommandBuffer::Create("shadow"));
    // The job gets its reference on this thread, before it starts, so the block cannot go away
    // between the start of the thread and its first read.
    SharedLightData* held = light->RetainLightData();
    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    // Written by the job alone and read here after the join, so it need not be atomic.
    size_t seen = 0;
    std::thread job(
        [&]
        {
            started = true;
            while (!stop)
                seen += held->commandBuffers.Get(0).front()->GetName().size();
            // Read once more after the stop, so that the total is above 0 even if the loop body
            // never ran.
            seen += held->commandBuffers.Get(0).size();
            // The job lets go of the block only after its last read, since its reference is what
            // keeps the block and its buffers alive once the light is destroyed.
            held->Release();
        });
    // Waits until the job is running, so that the destruction can overlap with its reads.
    while (!started)
        std::this_thread::yield();
    DestroyObjectImmediate(light->GetGameObject(), true);
    stop = true;
    job.join();
    EXPECT_GT(seen, 0u);
}
} // namespace

namespace
{
// Binds one attribute path of the light the way the animation module does.
BoundCurve BindLightAttribute(const LightPropertyBinding& binding, Light& light, const char* path,
                              int32_t* valueType = nullptr)
{
    // GenerateBinding turns the path into an attribute hash, and BindValueType completes the bound
    // curve from it. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding(path, false, generic)) << path;
    BoundCurve bound{&light};
    const int32_t type = binding.BindValueType(generic, bound);
    if (valueType != nullptr)
        *valueType = type;
    return bound;
}

// A legacy clip's curve of a light goes through the binding registered for
// lights: the light keeps its values apart from the object, where no
// stored-field offset reaches, and must refresh what it derives from them.
TEST_F(LightTest, LegacyClipCurvesWriteThroughTheLightsBinding)
{
    // The cache is created only if there is none, and only a cache created here is destroyed at
    // the end.
    const bool ownCache = GetGenericAnimationBindingCache() == nullptr;
    if (ownCache)
        GenericAnimationBindingCache::Create();
    GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
    // The binding that held this slot is remembered because the one registered below lives on the
    // stack and must be out of the cache before the test returns.
    auto* before = const_cast<IAnimationBinding*>(cache.GetCustomBinding(25));
    LightPropertyBinding binding;
    cache.RegisterIAnimationBinding(Light::kClassID, 25, &binding);
    Light* light = MakeLight();
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindLegacyCurve(Light::kClassID, *light, "m_Intensity", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kCustom);
    EXPECT_TRUE(WriteBoundFloat(bound, 0.5f));
    EXPECT_FLOAT_EQ(light->GetLightData().m_Intensity, 0.5f);
    // The same curve object is bound again, this time to a single channel of the colour.
    ASSERT_TRUE(BindLegacyCurve(Light::kClassID, *light, "m_Color.g", bound));
    EXPECT_TRUE(WriteBoundFloat(bound, 0.25f));
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.25f);
    cache.RegisterIAnimationBinding(Light::kClassID, 25, before);
    if (ownCache)
        GenericAnimationBindingCache::Destroy();
}

TEST_F(LightTest, AnimatedAttributesGoThroughTheLightsClamps)
{
    const LightPropertyBinding binding;
    const struct
    {
        const char* path;
        float value;
        float stored;
        int32_t valueType;
    } cases[] = {
        {"m_Range", -3.0f, 0.0f, 100002},         {"m_Range", 5.0f, 5.0f, 100002},
        {"m_SpotAngle", 200.0f, 179.0f, 100002},  {"m_SpotAngle", 0.5f, 1.0f, 100002},
        {"m_Intensity", 12.0f, 8.0f, 100002},     {"m_Intensity", 0.5f, 0.5f, 100002},
        {"m_Color.g", 0.25f, 0.25f, 100002},      {"m_Color.a", 0.75f, 0.75f, 100002},
        {"m_DrawHalo", 0.5f, 1.0f, 100001},       {"m_DrawHalo", 0.0f, 0.0f, 100001},
        {"m_CookieSize", 3.0f, 3.0f, 100002},     {"m_Shadows.m_Strength", 0.3f, 0.3f, 100002},
        {"m_Shadows.m_Bias", 0.2f, 0.2f, 100002}, {"m_Shadows.m_NormalBias", 1.5f, 1.5f, 100002},
    };
    Light* light = MakeLight();
    // Makes the light a spot light, the type that the spot angle rows are about.
    light->GetWritableLightData().m_Type = kLightSpot;
    for (const auto& c : cases)
    {
        int32_t type = 0;
        const BoundCurve bound = BindLightAttribute(binding, *light, c.path, &type);
        EXPECT_EQ(type, c.valueType) << c.path;
        // The value goes in through the binding and is read back through it, so the expected
        // number is the clamped one: 200 degrees reads 179, an intensity of 12 reads 8. The halo
        // switch reads 1 for any non-zero value, here 0.5.
        binding.SetFloatValue(bound, c.value);
        EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), c.stored) << c.path << " " << c.value;
    }
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.25f);
    // The last spot angle row wrote 0.5, stored as 1, and the later rows for other attributes left
    // it alone.
    EXPECT_FLOAT_EQ(light->GetLightData().m_SpotAngle, 1.0f);
}

TEST_F(LightTest, AnimatedValuesRefreshTheLightExceptShadowValues)
{
    HaloManager::Create();
    SetLightHaloStrength(0.5f);
    const LightPropertyBinding binding;
    Light* light = MakeLight();
    light->GetWritableLightData().m_Range = 4;
    const BoundCurve halo = BindLightAttribute(binding, *light, "m_DrawHalo");
    binding.SetFloatValue(halo, 0.5f);
    EXPECT_NE(light->GetHaloHandle(), 0) << "any non-zero value draws the halo";
    binding.SetFloatValue(halo, 0.0f);
    EXPECT_EQ(light->GetHaloHandle(), 0);

    // A colour written behind the light's back shows whether it was refreshed.
    const ColorRGBAf before = light->GetLightData().finalColor;
    // Written directly, so the final colour keeps its old red until something recalculates it; red
    // 0 in the new colour makes that visible.
    light->GetWritableLightData().m_Color = ColorRGBAf(0, 1, 0, 1);
    for (const char* path : {"m_Shadows.m_Bias", "m_Shadows.m_Strength", "m_Shadows.m_NormalBias"})
    {
        binding.SetFloatValue(BindLightAttribute(binding, *light, path), 0.1f);
        EXPECT_EQ(light->GetLightData().finalColor.r, before.r) << path << ": nothing refreshed";
    }
    // The range has nothing to do with colour, but setting it recalculates all derived values, so
    // the green written earlier now shows up as red 0.
    binding.SetFloatValue(BindLightAttribute(binding, *light, "m_Range"), 5.0f);
    EXPECT_EQ(light->GetLightData().finalColor.r, 0.0f) << "the range refreshes the derived values";
}

TEST_F(LightTest, OnlyTheTwelveLightPathsBind)
{
    const LightPropertyBinding binding;
    GenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding("m_Color.x", false, generic));
    EXPECT_EQ(generic.attribute, CRC32("m_Color.x", 9)) << "the hash is written all the same";
    BoundCurve bound;
    EXPECT_EQ(binding.BindValueType(generic, bound), -1);
    EXPECT_TRUE(binding.GenerateBinding("m_Intensity", true, generic)) << "the reference flag is not read";
    // The path is a valid one this time, so the refusal comes from the reference flag alone.
    generic.isPPtrCurve = 1;
    EXPECT_EQ(binding.BindValueType(generic, bound), -1) << "a reference curve";
    Light* light = MakeLight();
    bound.targetObject = light;
    // With a real light but an unknown attribute, reading gives 0 and writing does nothing.
    bound.targetAttribute = CRC32("m_Color.x", 9);
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
    binding.SetFloatValue(bound, 3.0f); // ignored
    EXPECT_EQ(binding.GetPPtrValue(bound), 0);
}
} // namespace
