/*
 * Runs materials on a small flat shader through their setters, serialization, cached data and
 * shadow-caster hash. A set can reach two places: the saved values, which are written to storage,
 * and the built sheet, which can be dropped and rebuilt. Many checks therefore look at both, or at
 * what is left after a reload or a release. MaterialTest loads the flat shader on first use and
 * makes new materials on it; everything goes through Produce or Keep, so the base fixture destroys
 * it after the test. Tests that watch sharing or the hash take the shared data by a counted
 * reference and must release it.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Runtime/Transfer/GenerateIDFunctor.h"
#include "Runtime/Transfer/PPtrRemapper.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace ShaderAssetTesting;

// Called inside the tests only, after SetUp has started the shader names. An identifier is given
// out when a name is first asked for, so the order of first calls matters.
FastPropertyName Name(const char* text)
{
    return FastPropertyName{PropertyNameToID(text)};
}

class MaterialTest : public ShaderAssetTest
{
public:
    // Each call gives a new material, but the shader is loaded once per test. The base fixture
    // destroys objects in reverse order, so the materials go before the shader they use.
    Orvel::Material* FlatMaterial()
    {
        if (m_Flat == nullptr)
            m_Flat = LoadFlatShader();
        return Keep(Orvel::Material::CreateMaterial(m_Flat, 0));
    }
    // Sends a material through its stored bytes into an empty one, so values that live only in the
    // sheet are lost. AfterLoad has to follow the read before the copy is used. The check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    Orvel::Material* ReadBack(Orvel::Material& material)
    {
        Orvel::Material* copy = Produce<Orvel::Material>();
        EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(material)));
        copy->AfterLoad(0);
        return copy;
    }
    // The flat shader without its shadow-caster pass.
    Shader* LoadFlatShaderWithoutCaster()
    {
        // Only the LightMode tag is cut out. The pass and its two programs stay, so the shader is
        // still supported but has no pass that counts as a shadow caster.
        std::string source = kFlatSource;
        const std::string tag = "Tags { \"LightMode\" = \"ShadowCaster\" }";
        // The tag must match the spelling in kFlatSource exactly: if find fails, erase throws
        // std::out_of_range.
        source.erase(source.find(tag), tag.size());
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        return LoadShader(StoredShaderBytes(source, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    }
    // Null until the first FlatMaterial or an explicit load, so a test that passes it to SetShader
    // calls FlatMaterial first.
    Shader* m_Flat = nullptr;
};

// Reads the hash the way a user of the shared data gets it, through an acquired reference. The
// value is copied out before Release, and the release matters: a reference still held would make
// the next set create a private copy.
uint32_t CasterHashOf(Orvel::Material& material)
{
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    const uint32_t hash = data->shadowCasterHash;
    data->Release();
    return hash;
}

TEST_F(MaterialTest, Setters)
{
    // The fixture is passed in because the lambdas capture nothing, and some cases need ReadBack,
    // Produce, Keep or m_Flat.
    struct Case
    {
        const char* what;
        std::function<void(MaterialTest&, Orvel::Material&)> check;
    };
    const Case cases[] = {
        {"an undeclared float is kept in the sheet, not saved, and gone after a reload",
         [](MaterialTest& test, Orvel::Material& material)
         {
             material.SetFloatProperty(Name("_Undeclared"), 3.0f);
             EXPECT_EQ(material.GetFloatProperty(Name("_Undeclared")), 3.0f);
             EXPECT_EQ(material.GetSavedProperties().m_Floats.count(Name("_Undeclared")), 0u);
             EXPECT_FALSE(test.ReadBack(material)->HasPropertyID(Name("_Undeclared")));
         }},
        {"a declared float is saved and read back",
         [](MaterialTest& test, Orvel::Material& material)
         {
             // The shader's default for _Cutoff is 0.5, so reading 0.75 from the copy shows that
             // the stored value wins over the default.
             material.SetFloatProperty(Name("_Cutoff"), 0.75f);
             EXPECT_EQ(material.GetSavedProperties().m_Floats.at(Name("_Cutoff")), 0.75f);
             EXPECT_EQ(test.ReadBack(material)->GetFloatProperty(Name("_Cutoff")), 0.75f);
         }},
        {"a colour on a linear project is saved unconverted and linear in the sheet",
         [](MaterialTest& test, Orvel::Material& material)
         {
             // The conversion depends on two global switches, the project's colour space and the
             // device's sRGB support. Both are set before the colour, because the sheet's value is
             // converted when it is set.
             PlayerSettings* settings = test.Produce<PlayerSettings>();
             settings->m_ActiveColorSpace = kLinearColorSpace;
             GetManagerTable().SetManager(kPlayerSettingsSlot, settings);
             GetGraphicsCaps().hasSRGBReadWrite = true;
             material.SetColorProperty(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
             const ColorRGBAf saved = material.GetSavedProperties().m_Colors.at(Name("_Color"));
             EXPECT_EQ(saved.r, 0.5f);
             const ShaderPropertySheet& sheet = material.GetSharedMaterialData().properties;
             // The getter converts the sheet's linear value back, so rounding is possible and the
             // comparison allows for it.
             EXPECT_FLOAT_EQ(material.GetColorProperty(Name("_Color")).r, 0.5f);
             // Copies the four floats straight from the sheet to see the value without the
             // getter's conversion. Red 0.5 is stored as its linear value, well below 0.5, while
             // alpha stays 0.5 because it is not a colour channel.
             float stored[4];
             std::memcpy(stored, sheet.GetValueData(sheet.FindVector(Name("_Color"))), 16);
             EXPECT_NEAR(stored[0], GammaToLinearSpace(0.5f), 1e-6f);
             EXPECT_EQ(stored[3], 0.5f);
             // The later cases run in the same fixture and TearDown resets neither switch, so a
             // linear setup left here would change their colours.
             GetGraphicsCaps().hasSRGBReadWrite = false;
             GetManagerTable().SetManager(kPlayerSettingsSlot, nullptr);
         }},
        {"a change while a render queue holds the data leaves its snapshot and makes a private copy",
         [](MaterialTest&, Orvel::Material& material)
         {
             // The material and this reference now share the data. The set must not write into
             // shared data, so the material moves to a copy and drops its own reference, which
             // leaves a count of 1.
             SharedMaterialData* held = material.AcquireSharedMaterialData();
             material.SetColorProperty(Name("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
             EXPECT_NE(&material.GetSharedMaterialData(), held);
             // Refers into the held data, so it is valid only until the Release below. It still
             // has the default red with green 0, while the material already reads green 1.
             const ShaderPropertySheet& snapshot = held->properties;
             EXPECT_EQ(
                 snapshot.GetVector(snapshot.FindPropertyIndex(ShaderPropertySheet::kVector, Name("_Color")))
                     .y,
                 0.0f);
             EXPECT_EQ(material.GetColorProperty(Name("_Color")).g, 1.0f);
             EXPECT_EQ(held->GetRefCount(), 1);
             held->Release();
         }},
        {"setting the shader overwrites a custom queue",
         [](MaterialTest& test, Orvel::Material& material)
         {
             material.SetCustomRenderQueue(1234);
             EXPECT_EQ(material.GetActualRenderQueue(), 1234);
             // The material already uses this shader, yet setting it again still replaces 1234
             // with the queue from the shader's Transparent tag, 3000.
             material.SetShader(test.m_Flat);
             EXPECT_EQ(material.GetCustomRenderQueue(), 3000);
         }},
        {"the renderer's instance is made once and named after the source",
         [](MaterialTest& test, Orvel::Material& material)
         {
             material.SetName("Flat");
             Orvel::Material* first = test.Keep(Orvel::Material::GetInstanceForRenderer(&material, 77));
             EXPECT_NE(first, &material);
             EXPECT_STREQ(first->GetName(), "Flat (Instance)");
             // Asking again with the instance itself and the same 77 gives back that instance
             // instead of a copy of the copy.
             EXPECT_EQ(Orvel::Material::GetInstanceForRenderer(first, 77), first);
             EXPECT_EQ(first->GetShaderInstanceID(), material.GetShaderInstanceID());
         }},
        {"enabling an enabled keyword changes nothing",
         [](MaterialTest&, Orvel::Material& material)
         {
             material.EnableKeywordByName("TESTS_ON");
             // The data is taken once before its flags are noted, so the comparison starts from
             // data that has already been used. Releasing it at once keeps the second enable from
             // needing a private copy for another reason.
             material.AcquireSharedMaterialData()->Release();
             SharedMaterialData* before = &material.GetSharedMaterialData();
             const uint32_t flags = before->flags;
             // Copied into a std::string, so the comparison below does not depend on the
             // material's own text staying in place.
             const std::string text = material.GetShaderKeywordText().c_str();
             material.EnableKeywordByName("TESTS_ON");
             EXPECT_EQ(&material.GetSharedMaterialData(), before);
             EXPECT_EQ(before->flags, flags);
             EXPECT_EQ(material.GetShaderKeywordText().c_str(), text);
         }},
        {"components of a colour and of a texture's scale and offset reach the saved values and the sheet",
         [](MaterialTest&, Orvel::Material& material)
         {
             material.SetColorComponent(Name("_Color"), 2, 0.25f);
             // Components run from 0 to 3, so index 4 is ignored: blue keeps the 0.25 just set and
             // red its default 1.
             material.SetColorComponent(Name("_Color"), 4, 9.0f);
             EXPECT_EQ(material.GetSavedProperties().m_Colors.at(Name("_Color")).b, 0.25f);
             EXPECT_EQ(material.GetColorProperty(Name("_Color")).b, 0.25f);
             EXPECT_EQ(material.GetColorProperty(Name("_Color")).r, 1.0f);
             material.SetVectorComponent(Name("_Color"), 0, 0.75f);
             // _Wind is not declared by the shader, so this set creates the vector as (0, 2, 0,
             // 0). The index -1 that follows is ignored and leaves x at 0.
             material.SetVectorComponent(Name("_Wind"), 1, 2.0f);
             material.SetVectorComponent(Name("_Wind"), -1, 9.0f);
             EXPECT_EQ(material.GetSavedProperties().m_Colors.at(Name("_Color")).r, 0.75f);
             EXPECT_EQ(material.GetColorProperty(Name("_Wind")).g, 2.0f) << "a new vector starts from zeros";
             EXPECT_EQ(material.GetColorProperty(Name("_Wind")).r, 0.0f);
             // The four components are scale x, scale y, offset x and offset y, so index 3 is the
             // saved m_Offset.y and the w of the combined vector.
             material.SetTextureScaleOffsetComponent(Name("_MainTex"), 3, 0.5f);
             EXPECT_EQ(material.GetSavedProperties().m_TexEnvs.at(Name("_MainTex")).m_Offset.y, 0.5f);
             EXPECT_EQ(material.GetTextureScaleAndOffset(Name("_MainTex")).w, 0.5f);
             // Setting the offset assigns no texture, and the shader's default "white" is not
             // reported as the material's own.
             EXPECT_EQ(material.GetTextureProperty(Name("_MainTex")), nullptr);
         }},
        {"a copy keeps the source's saved values, shader and settings",
         [](MaterialTest& test, Orvel::Material& material)
         {
             material.SetName("Source");
             material.SetFloatProperty(Name("_Cutoff"), 0.125f);
             material.EnableKeywordByName("TESTS_ON");
             material.SetCustomRenderQueue(2450);
             // The copy keeps the plain name, unlike a renderer's instance, which gets "
             // (Instance)" added.
             Orvel::Material* copy = test.Keep(Orvel::Material::CreateCopy(material, 0));
             EXPECT_STREQ(copy->GetName(), "Source");
             EXPECT_EQ(copy->GetShaderInstanceID(), material.GetShaderInstanceID());
             EXPECT_EQ(copy->GetFloatProperty(Name("_Cutoff")), 0.125f);
             EXPECT_EQ(copy->GetShaderKeywords(), std::vector<std::string>{"TESTS_ON"});
             EXPECT_EQ(copy->GetActualRenderQueue(), 2450);
             Orvel::Material* other = test.FlatMaterial();
             // Unlike CreateCopy, this writes into an existing material. It starts with the
             // default _Cutoff of 0.5, so 0.125 can only come from the source.
             other->CopyPropertiesFrom(material);
             EXPECT_EQ(other->GetFloatProperty(Name("_Cutoff")), 0.125f);
         }},
        {"a texture on a material without shader only updates a saved entry",
         [](MaterialTest&, Orvel::Material& material)
         {
             material.SetShader(nullptr);
             // With no shader to declare the name and no saved entry to update, the set leaves the
             // saved textures as they were.
             material.SetTextureProperty(Name("_Undeclared"), nullptr);
             EXPECT_EQ(material.GetSavedProperties().m_TexEnvs.count(Name("_Undeclared")), 0u);
         }},
    };
    // Each case gets a fresh material, so values do not leak between cases. The shader, device and
    // managers are shared, so a case that changes those has to put them back.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.check(*this, *FlatMaterial());
    }
}

// A material with a value of every kind, a tag and a keyword.
void Fill(Orvel::Material& material, bool reversed)
{
    // The steps touch different values, so running them backwards must give the same material. The
    // lambdas hold a reference to the material and run only inside this call.
    std::function<void()> steps[] = {
        [&] { material.SetFloatProperty(Name("_Cutoff"), 0.25f); },
        [&] { material.SetColorProperty(Name("_Color"), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f)); },
        [&]
        { material.SetTextureScaleAndOffset(Name("_MainTex"), Vector2f(2.0f, 3.0f), Vector2f(0.5f, 0.0f)); },
        [&] { material.SetTag(ShaderTagNameToID("RenderType"), ShaderTagNameToID("Opaque")); },
        [&] { material.EnableKeywordByName("TESTS_ON"); },
    };
    if (reversed)
        std::reverse(std::begin(steps), std::end(steps));
    for (auto& step : steps)
        step();
}

TEST_F(MaterialTest, TwoMaterialsFilledInDifferentOrdersWriteEqualBytesSortedByName)
{
    // "_Beta" gets the lower identifier, so identifier order is not name order.
    PropertyNameToID("_Beta");
    // Both names are asked for before the shader is loaded, so the parser has no say in which
    // identifier is lower.
    PropertyNameToID("_Alpha");
    std::string source = kFlatSource;
    const std::string declared = "_Cutoff (\"Cut\", Float) = 0.5";
    // _Beta is also declared first, so the order in the shader source is not name order either.
    // _Cutoff is no longer declared, which means the value Fill sets for it stays in the sheet and
    // out of the bytes.
    source.replace(source.find(declared), declared.size(),
                   "_Beta (\"B\", Float) = 2 _Alpha (\"A\", Float) = 1");
    const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
    Shader* shader =
        LoadShader(StoredShaderBytes(source, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    ASSERT_TRUE(shader->IsSupported());
    Orvel::Material* a = Keep(Orvel::Material::CreateMaterial(shader, 0));
    Orvel::Material* b = Keep(Orvel::Material::CreateMaterial(shader, 0));
    // Material a sets _Alpha, _Beta and then the steps of Fill; b does exactly the reverse, so
    // bytes that followed the order of the sets would differ.
    a->SetFloatProperty(Name("_Alpha"), 5.0f);
    a->SetFloatProperty(Name("_Beta"), 6.0f);
    Fill(*a, false);
    Fill(*b, true);
    b->SetFloatProperty(Name("_Beta"), 6.0f);
    b->SetFloatProperty(Name("_Alpha"), 5.0f);
    const dynamic_array<uint8_t> bytesA = WriteToBytes(*a);
    const dynamic_array<uint8_t> bytesB = WriteToBytes(*b);
    // With four iterators std::equal also compares the lengths, so one result being a prefix of
    // the other is not enough.
    EXPECT_TRUE(std::equal(bytesA.begin(), bytesA.end(), bytesB.begin(), bytesB.end()));
    // Built from a range, the string keeps the zero bytes in the data, so the search covers all of
    // it.
    const std::string text(bytesA.begin(), bytesA.end());
    ASSERT_NE(text.find("_Alpha"), std::string::npos);
    EXPECT_LT(text.find("_Alpha"), text.find("_Beta"));
}

TEST_F(MaterialTest, TheSixPassesAgreeOnOneMaterial)
{
    // The tree and the bytes made from this one material feed all the read blocks below, and its
    // values are what they are compared with, so it must stay unchanged until the remapping at the
    // end.
    Orvel::Material* material = FlatMaterial();
    Fill(*material, false);
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*material, tree, 0);
    const dynamic_array<uint8_t> bytes = WriteToBytes(*material);

    // Type tree: the stored fields in order, with the class versions.
    std::string fields;
    // Walks only the root's direct children and adds "name:type " for each, so a field that is
    // added, dropped or moved changes the string.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields += std::string(it.Name()) + ":" + it.TypeName() + " ";
    EXPECT_EQ(fields,
              "m_Name:string m_Shader:PPtr<Shader> m_ShaderKeywords:string m_LightmapFlags:unsigned int "
              "m_CustomRenderQueue:int stringTagMap:map m_SavedProperties:OrvelPropertySheet ");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 6);
    EXPECT_EQ(TypeTree::FindChildByPath(tree.Root(), "m_SavedProperties").GetNode().m_Version, 2);

    // Finishes the load first, since the reads leave AfterLoad to the caller, then compares one
    // value of each kind with what Fill set.
    auto expectSame = [&](Orvel::Material& read)
    {
        read.AfterLoad(0);
        EXPECT_EQ(read.GetShaderInstanceID(), material->GetShaderInstanceID());
        EXPECT_EQ(read.GetFloatProperty(Name("_Cutoff")), 0.25f);
        EXPECT_EQ(read.GetColorProperty(Name("_Color")).g, 0.25f);
        EXPECT_EQ(read.GetTextureScaleAndOffset(Name("_MainTex")).y, 3.0f);
        EXPECT_EQ(read.GetTag(ShaderTagNameToID("RenderType")), ShaderTagNameToID("Opaque"));
        EXPECT_EQ(read.GetShaderKeywords(), std::vector<std::string>{"TESTS_ON"});
    };
    {
        SCOPED_TRACE("stream read");
        Orvel::Material* read = Produce<Orvel::Material>();
        ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*read, bytes));
        expectSame(*read);
    }
    {
        SCOPED_TRACE("byte-swapped read");
        // Swaps a copy, because the later blocks need the bytes in their native order. The tree is
        // needed to find where each number starts and how wide it is.
        dynamic_array<uint8_t> swapped = bytes;
        ReverseByTree(tree.Root(), swapped, 0);
        Orvel::Material* read = Produce<Orvel::Material>();
        ASSERT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(*read, swapped));
        expectSame(*read);
    }
    {
        SCOPED_TRACE("tolerant read of a stored tree without the lightmap flags");
        // Only the tree is changed, in a copy; the bytes still hold the flags. The reader must
        // step over them by the stored tree to find the queue, tags and saved values that follow.
        TypeTree renamed(tree);
        renamed.SetFieldName(TypeTree::FindChildByPath(renamed.Root(), "m_LightmapFlags"),
                             "m_NotStoredAnyMore");
        Orvel::Material* read = Produce<Orvel::Material>();
        ASSERT_TRUE(ReadTolerantFromBytes(*read, "Material", renamed, bytes));
        expectSame(*read);
    }
    {
        SCOPED_TRACE("tolerant read of a stored tree whose float names have no name field");
        TypeTree renamed(tree);
        renamed.SetFieldName(
            TypeTree::FindChildByPath(renamed.Root(), "m_SavedProperties.m_Floats.Array.data.first.name"),
            "m_NotStoredAnyMore");
        Orvel::Material* read = Produce<Orvel::Material>();
        ASSERT_TRUE(ReadTolerantFromBytes(*read, "Material", renamed, bytes));
        // The saved values are looked at as they were read, without AfterLoad. _Cutoff is the only
        // saved float, so one entry is expected, and the size is asserted before the first entry
        // is used.
        const auto& floats = read->GetSavedProperties().m_Floats;
        ASSERT_EQ(floats.size(), 1u);
        EXPECT_FALSE(floats.begin()->first.IsValid()) << "an entry without a name names no property";
        EXPECT_EQ(floats.begin()->second, 0.25f);
        EXPECT_EQ(read->GetSavedProperties().m_Colors.count(Name("_Color")), 1u) << "other maps read by name";
    }
    {
        SCOPED_TRACE("reference remapping");
        struct Offset : GenerateIDFunctor
        {
            // An ID of 0 means no object and must stay 0; adding 1000 would turn an empty
            // reference into one to some object.
            int32_t GenerateInstanceID(int32_t id, uint32_t) override { return id == 0 ? 0 : id + 1000; }
        } offset;
        material->SetTextureProperty(Name("_MainTex"), nullptr);
        const int32_t shaderID = material->GetShaderInstanceID();
        PPtrRemapper remapper(&offset, true);
        // This rewrites the references inside the material itself, and the shader ID no longer
        // names the loaded shader, so the block has to come last.
        material->VirtualTransferRemap(remapper);
        EXPECT_EQ(material->GetShaderInstanceID(), shaderID + 1000);
        EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(Name("_MainTex")).m_Texture.GetInstanceID(), 0);
    }
}
} // namespace

namespace
{
// The built sheet counts once built: its flat form and the sheet itself, and grows with it.
TEST_F(MaterialTest, MemorySizeCountsTheBuiltSheet)
{
    // This one has no shader and no sheet, so its size is exactly that of the class and serves as
    // the base for the comparisons.
    Orvel::Material* material = Keep(Orvel::Material::CreateMaterialObject());
    const size_t bare = material->GetMemorySize();
    EXPECT_EQ(bare, sizeof(Orvel::Material));
    material = FlatMaterial();
    material->GetFloatProperty(Name("_Cutoff")); // builds the sheet
    const size_t built = material->GetMemorySize();
    EXPECT_GT(built, bare + sizeof(ShaderPropertySheet));
    // _Extra is not declared, so it adds no saved value and the growth comes from the sheet alone.
    material->SetFloatProperty(Name("_Extra"), 1.0f);
    EXPECT_GT(material->GetMemorySize(), built);
}

// The clean-up's release drops every material's built sheet: values set only
// in the sheet go, the saved values and the keywords come back with the next build.
TEST_F(MaterialTest, ReleasingTheCachedDataDropsTheBuiltSheetOfEveryMaterial)
{
    Orvel::Material* material = FlatMaterial();
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    material->SetColorProperty(Name("_Color"), red);
    material->SetFloatProperty(Name("_Undeclared"), 3.0f);
    material->EnableKeywordByName("KEPT_ON");
    Orvel::Material::ReleaseAllCachedData();
    // Checked before any getter is called, since the next lookup builds the sheet again and the
    // size would no longer be the bare one.
    EXPECT_EQ(material->GetMemorySize(), sizeof(Orvel::Material)) << "no built sheet";
    EXPECT_FALSE(material->HasPropertyID(Name("_Undeclared")));
    const ColorRGBAf color = material->GetColorProperty(Name("_Color"));
    EXPECT_TRUE(color.r == red.r && color.g == red.g && color.b == red.b && color.a == red.a);
    EXPECT_EQ(material->GetShaderKeywords(), std::vector<std::string>{"KEPT_ON"});
}
} // namespace

namespace
{
// The shadow-caster hash follows what the caster pass's programs read (the
// vertex program reads "_Color", nothing reads "_Cutoff") and the keywords.
TEST_F(MaterialTest, ShadowCasterHashFollowsTheValuesTheCasterReadsAndTheKeywords)
{
    const auto hashOf = &CasterHashOf;
    Orvel::Material* material = FlatMaterial();
    const uint32_t first = hashOf(*material);
    // Zero is the hash of a material without a caster pass, so a material that has one must give
    // another value.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(hashOf(*FlatMaterial()), first) << "same pass, keywords and values";
    material->SetFloatProperty(Name("_Cutoff"), 0.125f);
    EXPECT_EQ(hashOf(*material), first);
    // The default is red, so green is a real change to the value the caster's vertex program
    // reads.
    material->SetColorProperty(Name("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    const uint32_t recoloured = hashOf(*material);
    EXPECT_NE(recoloured, first);
    material->EnableKeywordByName("TESTS_ON");
    EXPECT_NE(hashOf(*material), recoloured);

    Shader* noCaster = LoadFlatShaderWithoutCaster();
    ASSERT_TRUE(noCaster->IsSupported());
    EXPECT_EQ(hashOf(*Keep(Orvel::Material::CreateMaterial(noCaster, 0))), 0u) << "no caster pass";
}

// A set asks the shader the material has at that moment, also right after the shader changed.
TEST_F(MaterialTest, SetsMarkTheHashesOfTheShaderTheMaterialHasNow)
{
    Shader* noCaster = LoadFlatShaderWithoutCaster();
    ASSERT_TRUE(noCaster->IsSupported());
    Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(noCaster, 0));
    material->SetColorProperty(Name("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    // Fixes the hash at 0 under the shader without a caster, so the value after the shader change
    // has to be worked out anew.
    EXPECT_EQ(CasterHashOf(*material), 0u);
    FlatMaterial(); // loads the flat shader
    material->SetShader(m_Flat);
    const uint32_t onFlat = CasterHashOf(*material);
    EXPECT_NE(onFlat, 0u);
    // If the set still asked the previous shader, in which no caster reads _Color, the hash would
    // wrongly stay at onFlat.
    material->SetColorProperty(Name("_Color"), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NE(CasterHashOf(*material), onFlat) << "the flat shader's caster reads _Color";
    material->SetShader(noCaster);
    material->SetColorProperty(Name("_Color"), ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(CasterHashOf(*material), 0u);
}
} // namespace
