/*
 * Pins down the two hashes by which the GI code notices a changed environment:
 * ComputeGIEnvironmentHash, which reads the render settings, and ComputeMaterialGIHash, which
 * covers one material. The fixtures put a RenderSettings object in its manager slot, the tests
 * change a field, hash again and compare with an earlier hash or with one chained by hand. A
 * default Hash128 means there is no environment light to follow. The later tests turn to the cache
 * behind the material hash: it relies on the material's change stamp, so they check stamps and
 * hashes together and compare the kept value with one computed on a fresh copy.
 */
#include "Runtime/GI/Enlighten/GIEnvironment.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// The material's saved maps are keyed by FastPropertyName, so test keys go through Init as well.
// The order in which texts first reach it matters to the insertion-order test below.
FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// Continues a hash: SpookyHash takes its two 64-bit words as seeds and overwrites them with the
// result, so passing the previous hash in makes the outcome depend on all earlier blocks and on
// their order. Hashing a and then b is Chain(Chain(Hash128(), a, 4), b, 4).
Hash128 Chain(Hash128 start, const void* data, size_t length)
{
    uint64_t words[2];
    std::memcpy(words, start.bytes, 16);
    SpookyHash::Hash128(data, length, &words[0], &words[1]);
    std::memcpy(start.bytes, words, 16);
    return start;
}

// Render settings in their slot, ambient intensity 1, no skybox.
class GIEnvironmentTest : public SceneFixture
{
protected:
    // The hash functions take no settings argument and find them through the manager table, so the
    // object has to be in its slot before a test body runs. Intensity and skybox are set after
    // Reset so that the tests don't depend on its defaults for them.
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Settings->Reset();
        m_Settings->m_AmbientIntensity = 1.0f;
        m_Settings->m_SkyboxMaterial = 0;
        GetManagerTable().SetManager(kRenderSettingsSlot, m_Settings);
    }
    // The slot is emptied before the base fixture tears the scene down, so that no later lookup
    // reaches this test's settings.
    void TearDown() override
    {
        GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
        SceneFixture::TearDown();
    }
    static Orvel::Material* MakeMaterial()
    {
        return static_cast<Orvel::Material*>(
            Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }
    // The saved values a loaded material holds; the setters only change existing ones.
    static OrvelPropertySheet& Saved(Orvel::Material& material) { return material.EditSavedProperties(); }
    RenderSettings* m_Settings = nullptr;
};

// Zero intensity must give the default hash in all three modes, and intensity 1 must not. A
// missing settings object counts as no environment too.
TEST_F(GIEnvironmentTest, ZeroIntensityGivesZeroWhateverTheColoursAndMode)
{
    m_Settings->m_AmbientSkyColor = ColorRGBAf(1, 0.5f, 0.25f, 1);
    // Mode 0 is the skybox mode, but the fixture sets no skybox material, so it takes the sky
    // colour here just as mode 3 does.
    for (int32_t mode : {0, 1, 3})
    {
        m_Settings->m_AmbientMode = mode;
        m_Settings->m_AmbientIntensity = 0.0f;
        EXPECT_TRUE(ComputeGIEnvironmentHash() == Hash128()) << mode;
        m_Settings->m_AmbientIntensity = 1.0f;
        EXPECT_FALSE(ComputeGIEnvironmentHash() == Hash128()) << mode;
    }
    GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
    EXPECT_TRUE(ComputeGIEnvironmentHash() == Hash128());
}

// Rebuilds the expected hash block by block, which fixes the order and size of what is hashed. A
// change to either in the real function breaks this test even if the hash still reacts to the same
// settings.
TEST_F(GIEnvironmentTest, FlatBlackSkyChainsOnlyIntensityAndTag)
{
    m_Settings->m_AmbientMode = 3;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0, 0, 0, 1);
    m_Settings->m_AmbientIntensity = 1.5f;
    // Black is judged by red, green and blue: the alpha of 1 does not make the sky lit. The colour
    // and flag blocks are then left out and the chain starts at the four bytes of the intensity.
    Hash128 expected = Chain(Hash128(), &m_Settings->m_AmbientIntensity, 4);
    expected = Chain(expected, &kGIEnvironmentTag, 4);
    EXPECT_TRUE(ComputeGIEnvironmentHash() == expected);

    // A lit sky starts the chain over the linear colour and the colour-space flag.
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    // The linear colour already contains the intensity, since it is scaled before conversion. It
    // is hashed as 16 bytes, four floats, followed by the flag as a 4-byte integer; the intensity
    // and the tag then follow as in the black case.
    const ColorRGBAf linear = GetLinearAmbientSkyColor();
    const int32_t flag = GetActiveColorSpace() == kLinearColorSpace ? 1 : 0;
    Hash128 lit = Chain(Hash128(), &linear, 16);
    lit = Chain(lit, &flag, 4);
    lit = Chain(lit, &m_Settings->m_AmbientIntensity, 4);
    lit = Chain(lit, &kGIEnvironmentTag, 4);
    EXPECT_TRUE(ComputeGIEnvironmentHash() == lit);
}

// Changes one colour at a time through a pointer to member, so a colour missing from the hash
// would show up as an unchanged result.
TEST_F(GIEnvironmentTest, TrilightFollowsEachOfItsThreeColours)
{
    m_Settings->m_AmbientMode = 1;
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.3f, 0.4f, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0.05f, 0.04f, 0.03f, 1);
    const Hash128 before = ComputeGIEnvironmentHash();
    for (ColorRGBAf RenderSettings::*member :
         {&RenderSettings::m_AmbientSkyColor, &RenderSettings::m_AmbientEquatorColor,
          &RenderSettings::m_AmbientGroundColor})
    {
        // The colour is put back from a copy and not by subtracting 0.25, because the hash works
        // on exact bits and a rounding difference in the green channel would keep it from
        // returning to its first value.
        const ColorRGBAf saved = m_Settings->*member;
        (m_Settings->*member).g += 0.25f;
        EXPECT_FALSE(ComputeGIEnvironmentHash() == before);
        m_Settings->*member = saved;
        EXPECT_TRUE(ComputeGIEnvironmentHash() == before);
    }
    m_Settings->m_AmbientIntensity = 2.0f;
    EXPECT_FALSE(ComputeGIEnvironmentHash() == before);
}

// Fixes the order of the two steps, scaling by the intensity and then converting to linear.
// Converting first would give other numbers: equator 0.25 at intensity 2 must become 0.5 and then
// about 0.214, not twice the linear value of 0.25.
TEST_F(GIEnvironmentTest, AmbientColoursAreScaledThenLinear)
{
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.01f, 1.0f, 0.5f);
    m_Settings->m_AmbientEquatorColor = ColorRGBAf(0.25f, 0.25f, 0.25f, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 1);
    m_Settings->m_AmbientIntensity = 2.0f;
    // Scaling covers alpha as well, 0.5 * 2 = 1, and does not clamp, so blue reaches 2.
    const ColorRGBAf scaled = GetScaledAmbientSkyColor();
    EXPECT_FLOAT_EQ(scaled.r, 1.0f);
    EXPECT_FLOAT_EQ(scaled.g, 0.02f);
    EXPECT_FLOAT_EQ(scaled.b, 2.0f);
    EXPECT_FLOAT_EQ(scaled.a, 1.0f);
    const ColorRGBAf linear = GetLinearAmbientSkyColor();
    // The three channels take different parts of the curve: red is exactly 1 and stays 1, green at
    // 0.02 lies on the straight part near black and is divided by 12.92, and blue at 2 is above 1,
    // where a plain power of 2.2 applies.
    EXPECT_FLOAT_EQ(linear.r, 1.0f);
    EXPECT_FLOAT_EQ(linear.g, 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(linear.b, std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(linear.a, 1.0f) << "alpha is never converted";
    EXPECT_FLOAT_EQ(GetScaledAmbientEquatorColor().r, 0.5f);
    EXPECT_FLOAT_EQ(GetLinearAmbientEquatorColor().r, std::pow((0.5f + 0.055f) / 1.055f, 2.4f));
    EXPECT_FLOAT_EQ(GetScaledAmbientGroundColor().b, 0.6f);
    EXPECT_FLOAT_EQ(GetLinearAmbientGroundColor().b, std::pow((0.6f + 0.055f) / 1.055f, 2.4f));
}

// Two materials with equal contents must hash alike however their maps were filled. Texture scale
// and offset count, while the texture reference does not.
TEST_F(GIEnvironmentTest, MaterialFingerprintIgnoresTheTextureAndTheInsertionOrder)
{
    EXPECT_TRUE(ComputeMaterialGIHash(nullptr) == Hash128());
    Orvel::Material* first = MakeMaterial();
    Orvel::Material* second = MakeMaterial();
    EXPECT_TRUE(ComputeMaterialGIHash(first) == ComputeMaterialGIHash(second));
    EXPECT_FALSE(ComputeMaterialGIHash(first) == Hash128()) << "flags and keywords are still hashed";

    // Names met in a different order get other identifiers, so the maps hold them in other orders.
    Saved(*first).m_Floats[Name("_EnvAlpha")] = 0.5f;
    Saved(*first).m_Floats[Name("_EnvBeta")] = 2.0f;
    Saved(*first).m_Colors[Name("_EnvTint")] = ColorRGBAf(1, 0.5f, 0.25f, 1);
    Saved(*second).m_Colors[Name("_EnvTint")] = ColorRGBAf(1, 0.5f, 0.25f, 1);
    Saved(*second).m_Floats[Name("_EnvBeta")] = 2.0f;
    Saved(*second).m_Floats[Name("_EnvAlpha")] = 0.5f;
    const Hash128 same = ComputeMaterialGIHash(first);
    EXPECT_TRUE(ComputeMaterialGIHash(second) == same);

    // Each edit asks for the sheet again: an edit counts as a change when it is asked for.
    const auto texture = [&]() -> OrvelTexEnv& { return Saved(*first).m_TexEnvs[Name("_EnvTex")]; };
    // The call alone creates the _EnvTex entry, since operator[] inserts a missing key. The new
    // entry changes the hash even before anything is assigned to it, so the later checks compare
    // with withTexture and not with same.
    texture();
    const Hash128 withTexture = ComputeMaterialGIHash(first);
    EXPECT_FALSE(withTexture == same);
    texture().m_Texture.SetInstanceID(12345);
    EXPECT_TRUE(ComputeMaterialGIHash(first) == withTexture) << "the texture reference is not hashed";
    texture().m_Offset.x = 0.5f;
    EXPECT_FALSE(ComputeMaterialGIHash(first) == withTexture);
    // The offset goes back to 0 first, so that the scale is what the next check sees.
    texture().m_Offset.x = 0.0f;
    texture().m_Scale.y = 2.0f;
    EXPECT_FALSE(ComputeMaterialGIHash(first) == withTexture);

    Saved(*second).m_Floats[Name("_EnvAlpha")] = 0.75f;
    EXPECT_FALSE(ComputeMaterialGIHash(second) == same);
}

// With a skybox that resolves, the hash follows the material and the intensity, and the sky colour
// drops out. Changes are undone along the way so that each check has one cause.
TEST_F(GIEnvironmentTest, SkyboxFingerprintFollowsItsMaterialIntensityAndRoundedSun)
{
    Orvel::Material* sky = MakeMaterial();
    Saved(*sky).m_Floats[Name("_Exposure")] = 1.0f;
    // Creates the texture entry before the base hash is taken. Otherwise the swap below would also
    // add an entry, which does change the hash.
    Saved(*sky).m_TexEnvs[Name("_Tex")];
    m_Settings->m_AmbientMode = 0;
    m_Settings->m_SkyboxMaterial = sky->GetInstanceID();
    // The flat fallback's colour plays no part while the skybox resolves.
    const Hash128 base = ComputeGIEnvironmentHash();
    m_Settings->m_AmbientSkyColor = ColorRGBAf(0.9f, 0.1f, 0.1f, 1);
    EXPECT_TRUE(ComputeGIEnvironmentHash() == base);

    Saved(*sky).m_TexEnvs[Name("_Tex")].m_Texture.SetInstanceID(777);
    EXPECT_TRUE(ComputeGIEnvironmentHash() == base) << "texture swapped";
    Saved(*sky).m_Floats[Name("_Exposure")] = 1.25f;
    EXPECT_FALSE(ComputeGIEnvironmentHash() == base) << "float changed";
    Saved(*sky).m_Floats[Name("_Exposure")] = 1.0f;
    m_Settings->m_AmbientIntensity = 1.5f;
    EXPECT_FALSE(ComputeGIEnvironmentHash() == base) << "intensity changed";
    m_Settings->m_AmbientIntensity = 1.0f;
    // Confirms that the float and the intensity are really back at their first values; without
    // this, the inequality after removing the skybox could come from a leftover change.
    ASSERT_TRUE(ComputeGIEnvironmentHash() == base);

    // Without a resolving material skybox mode falls back to the sky colour.
    m_Settings->m_SkyboxMaterial = 0;
    EXPECT_FALSE(ComputeGIEnvironmentHash() == base);
}

// The sun direction enters the skybox hash rounded, so tiny movements do not count as a new
// environment. The three rotations show an equal direction, a difference below the rounding step
// and a clear turn.
TEST_F(GIEnvironmentTest, SunDirectionsEqualToAThousandthShareAFingerprint)
{
    Orvel::Material* sky = MakeMaterial();
    m_Settings->m_AmbientMode = 0;
    m_Settings->m_SkyboxMaterial = sky->GetInstanceID();
    // Without a sun the direction falls back to (0, 0, -1). That is also what an unrotated light
    // gives, which is why adding the sun below leaves the hash alone.
    EXPECT_FLOAT_EQ(GetGISunDirection().z, -1.0f) << "no sun";
    const Hash128 noSun = ComputeGIEnvironmentHash();

    Orvel::GameObject* object = MakeObject("Sun");
    Light* sun = Add<Light>(*object);
    sun->Reset();
    sun->GetWritableLightData().m_Type = kLightDirectional;
    m_Settings->m_Sun = sun->GetInstanceID();
    Transform& transform = TransformOf(object);
    transform.SetRotation(Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(ComputeGIEnvironmentHash() == noSun) << "an unturned sun looks down -z too";

    // A turn of 1e-5 rad moves components far less than a thousandth.
    transform.SetRotation(Quaternionf(0.000005f, 0, 0, 1));
    EXPECT_TRUE(ComputeGIEnvironmentHash() == noSun);
    // A quaternion holds the sine and cosine of half the angle, so x = 0.1 and w = 0.99498744 is a
    // turn of about 0.2 rad around x. The y component becomes 2 * 0.1 * 0.99498744 = 0.19899, far
    // above a thousandth.
    transform.SetRotation(Quaternionf(0.1f, 0, 0, 0.99498744f));
    EXPECT_FALSE(ComputeGIEnvironmentHash() == noSun);
    const Vector3f turned = GetGISunDirection();
    EXPECT_NEAR(turned.y, 0.19899f, 1e-4f);
}

// The material fingerprint is kept under the material's change stamp: every
// write of what it covers must move the stamp, or the kept value goes stale.
class GIMaterialFingerprintTest : public ShaderAssetTesting::ShaderAssetTest
{
public:
    // The shader is loaded on the first call and shared by later ones, while the material is new
    // each time, so materials from here start with equal contents.
    Orvel::Material* FlatMaterial()
    {
        if (m_Flat == nullptr)
            m_Flat = LoadFlatShader();
        return Keep(Orvel::Material::CreateMaterial(m_Flat, 0));
    }
    // The flat shader with one more float property.
    Shader* WiderShader()
    {
        // Adds _Extra right behind the _Cutoff declaration in the source text. The declared text
        // must match the source exactly: if it is not found, replace gets npos as its position and
        // throws.
        std::string source = ShaderAssetTesting::kFlatSource;
        const std::string declared = "_Cutoff (\"Cut\", Float) = 0.5";
        source.replace(source.find(declared), declared.size(), declared + " _Extra (\"E\", Float) = 3");
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        return LoadShader(StoredShaderBytes(source, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    }
    // A new material read from the stored bytes: its fingerprint is computed afresh.
    Hash128 FreshFingerprintOf(Orvel::Material& material)
    {
        // The copy is a different object with its own stamp, so a value kept for the original
        // cannot answer for it. EXPECT_TRUE is used because gtest's ASSERT macros need a function
        // that returns void.
        Orvel::Material* copy = Produce<Orvel::Material>();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(material)));
        copy->AfterLoad(0);
        return ComputeMaterialGIHash(copy);
    }
    Shader* m_Flat = nullptr;
};

// Runs one kind of write per case on a new material and checks three things: the stamp moved, the
// hash changed or stayed as the case says, and the hash equals a freshly computed one. The last
// check catches a stale kept value. A new way of writing to a material needs a case here.
TEST_F(GIMaterialFingerprintTest, EveryWriteMovesTheStampAndTheKeptFingerprintFollows)
{
    using Write = std::function<void(GIMaterialFingerprintTest&, Orvel::Material&)>;
    struct Case
    {
        const char* what;
        // Gets the fixture as well as the material, since some writes need a second material or
        // another shader from it.
        Write write;
        // False where the write touches nothing the hash covers, or where the contents end as they
        // began. The stamp must move in those cases too.
        bool changesFingerprint;
    };
    const Case cases[] = {
        {"float", [](auto&, Orvel::Material& m) { m.SetFloatProperty(Name("_Cutoff"), 0.25f); }, true},
        {"colour",
         [](auto&, Orvel::Material& m) { m.SetColorProperty(Name("_Color"), ColorRGBAf(0, 1, 0, 1)); }, true},
        {"colour component", [](auto&, Orvel::Material& m) { m.SetColorComponent(Name("_Color"), 1, 0.5f); },
         true},
        {"vector component", [](auto&, Orvel::Material& m) { m.SetVectorComponent(Name("_Color"), 3, 0.5f); },
         true},
        {"texture scale and offset",
         [](auto&, Orvel::Material& m)
         { m.SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2, 2), Vector2f(0.5f, 0)); },
         true},
        {"texture scale-offset component",
         [](auto&, Orvel::Material& m) { m.SetTextureScaleOffsetComponent(Name("_MainTex"), 2, 0.25f); },
         true},
        {"texture reference (not covered)",
         [](auto&, Orvel::Material& m) { m.SetTextureProperty(Name("_MainTex"), nullptr); }, false},
        {"keyword on", [](auto&, Orvel::Material& m) { m.EnableKeywordByName("TESTS_ON"); }, true},
        {"keyword off",
         [](auto& test, Orvel::Material& m)
         {
             // Switches the keyword on and asks for the hash, so that a value for that state has
             // been computed before the keyword goes off again. The contents then match the
             // starting ones, and the hash must return to the first value instead of staying at
             // the one with the keyword.
             m.EnableKeywordByName("TESTS_ON");
             ComputeMaterialGIHash(&m);
             ComputeMaterialGIHash(test.FlatMaterial()); // another material in between
             ComputeMaterialGIHash(&m);
             m.DisableKeywordByName("TESTS_ON");
         },
         false},
        {"lightmap flags", [](auto&, Orvel::Material& m) { m.SetLightmapFlags(2); }, true},
        {"shader with another property",
         [](auto& test, Orvel::Material& m) { m.SetShader(test.WiderShader()); }, true},
        {"settings copied",
         [](auto& test, Orvel::Material& m)
         {
             Orvel::Material* other = test.FlatMaterial();
             other->SetLightmapFlags(1);
             m.CopySettingsFrom(*other);
         },
         true},
        {"properties copied",
         [](auto& test, Orvel::Material& m)
         {
             // The other material carries 0.125 where the tested one has 0.75, so the copy has
             // something to change.
             Orvel::Material* other = test.FlatMaterial();
             other->SetFloatProperty(Name("_Cutoff"), 0.125f);
             m.CopyPropertiesFrom(*other);
         },
         true},
        {"reset", [](auto&, Orvel::Material& m) { m.Reset(); }, true},
        {"read from stored bytes",
         [](auto& test, Orvel::Material& m)
         {
             Orvel::Material* other = test.FlatMaterial();
             other->SetFloatProperty(Name("_Cutoff"), 0.875f);
             // Reads over a live material whose hash was already computed. Loading replaces the
             // contents without going through the setters, yet it has to move the stamp as well.
             EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(m, WriteToBytes(*other)));
             m.AfterLoad(0);
         },
         true},
        {"direct edit",
         [](auto&, Orvel::Material& m) { m.EditSavedProperties().m_Floats[Name("_Loaded")] = 1; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Orvel::Material* material = FlatMaterial();
        // 0.75 differs from the 0.5 the shader declares and from the values the cases write, so
        // writes to _Cutoff really change it.
        material->SetFloatProperty(Name("_Cutoff"), 0.75f);
        // Asking for the hash before the write is essential: it makes sure a value could have been
        // kept, which a write that fails to move the stamp would then leave stale.
        const Hash128 before = ComputeMaterialGIHash(material);
        const uint64_t stamp = material->GetChangeStamp();
        c.write(*this, *material);
        EXPECT_NE(material->GetChangeStamp(), stamp);
        const Hash128 after = ComputeMaterialGIHash(material);
        EXPECT_EQ(after == before, !c.changesFingerprint);
        EXPECT_TRUE(after == FreshFingerprintOf(*material))
            << "the kept fingerprint is the one computed afresh";
    }
}

// If a copy or a renderer's instance took over its source's stamp, a hash kept under that stamp
// could be returned for the wrong material once their contents differ. All three pairs are
// therefore compared.
TEST_F(GIMaterialFingerprintTest, StampsAreNeverSharedBetweenMaterials)
{
    Orvel::Material* source = FlatMaterial();
    source->SetFloatProperty(Name("_Cutoff"), 0.25f);
    Orvel::Material* copy = Keep(Orvel::Material::CreateCopy(*source, 0));
    Orvel::Material* instance = Keep(Orvel::Material::GetInstanceForRenderer(source, 42));
    const uint64_t stamps[] = {source->GetChangeStamp(), copy->GetChangeStamp(), instance->GetChangeStamp()};
    EXPECT_NE(stamps[0], stamps[1]);
    EXPECT_NE(stamps[0], stamps[2]);
    EXPECT_NE(stamps[1], stamps[2]);
    // Equal contents give equal fingerprints, each material's own kept in turn.
    const Hash128 hash = ComputeMaterialGIHash(source);
    EXPECT_TRUE(ComputeMaterialGIHash(copy) == hash);
    // Editing the instance must change its own hash and leave that of the source as it was.
    instance->SetFloatProperty(Name("_Cutoff"), 0.5f);
    EXPECT_FALSE(ComputeMaterialGIHash(instance) == hash);
    EXPECT_TRUE(ComputeMaterialGIHash(source) == hash);
}
} // namespace
