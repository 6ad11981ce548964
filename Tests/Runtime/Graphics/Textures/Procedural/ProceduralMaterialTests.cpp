/*
 * Checks how a procedural material stores input values, binds its outputs, clones itself,
 * animates, reloads and survives a write and read. The tests get materials from the shared
 * fixture, which has already bound them to a package and outputs, so flags and pending generations
 * may be set before a test acts. For that reason the tests either clear the flags themselves or
 * compare counts with a value taken beforehand. Regeneration is observed as a rise in the pending
 * count, and texture state through the upload state and the recorded size.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture.h"

#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
class ProceduralMaterialTest : public ProceduralTest
{
};

// Rows are independent: each runs on a fresh input, and only component 0 is compared because all
// four components are given the same number.
TEST_F(ProceduralMaterialTest, InputValuesAreClampedRoundedAndChosenAsTheirKindAsks)
{
    // NaN compares false with any bound and its conversion to an integer is undefined in C++, so
    // neither a clamp nor a cast settles the result. The three NaN rows pin it to 0, even where
    // the range is -5..5.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        int32_t type, internalType;
        uint32_t flags;
        // In the row with minimum 0.5 the result is 0, although 0.5 as a value would round half up
        // to 1. The lower bound is therefore not rounded the way a value is. For -0.7, adding a
        // half gives -0.2, which truncates to 0.
        float minimum, maximum, given, stored;
    } cases[] = {
        {"integer clamped to 0..2", 1, kSubstanceInteger1, kSubstanceInputClamp, 0.0f, 2.0f, 2.6f, 2.0f},
        {"integer below the range", 1, kSubstanceInteger1, kSubstanceInputClamp, 0.5f, 2.0f, -3.0f, 0.0f},
        {"integer rounds half up without clamping", 1, kSubstanceInteger1, 0, 0.0f, 1.0f, 1.5f, 2.0f},
        {"integer -0.7 truncates toward zero", 1, kSubstanceInteger2, 0, 0.0f, 1.0f, -0.7f, 0.0f},
        {"integer NaN stores 0", 1, kSubstanceInteger1, 0, 0.0f, 1.0f, nan, 0.0f},
        {"clamped integer NaN stores 0", 1, kSubstanceInteger1, kSubstanceInputClamp, -5.0f, 5.0f, nan, 0.0f},
        {"clamped float NaN stores 0", 1, kSubstanceFloat1, kSubstanceInputClamp, -5.0f, 5.0f, nan, 0.0f},
        {"float clamped to the maximum", 1, kSubstanceFloat3, kSubstanceInputClamp, 0.0f, 1.0f, 1.25f, 1.0f},
        {"float unclamped keeps its value", 1, kSubstanceFloat1, 0, 0.0f, 1.0f, 1.25f, 1.25f},
        {"enumeration outside its choices takes the first", SubstanceInput::kTypeEnumeration,
         kSubstanceInteger1, 0, 0.0f, 9.0f, 5.0f, 3.0f},
        {"enumeration on a choice keeps it", SubstanceInput::kTypeEnumeration, kSubstanceInteger1, 0, 0.0f,
         9.0f, 7.0f, 7.0f},
    };
    ProceduralMaterial* material = NewMaterial({NewOutput()});
    for (const auto& c : cases)
    {
        // A new input for each row keeps the changed bit of one row from satisfying the check of
        // the next.
        SubstanceInput input;
        input.type = c.type;
        input.internalType = c.internalType;
        input.flags = c.flags;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        // The choices are 3 and 7. A given 5 lies inside 0..9 but is not a choice, so the first
        // one, 3, is stored instead of the nearest or the clamped value.
        input.enumValues = {{3, String("three")}, {7, String("seven")}};
        if (c.type != SubstanceInput::kTypeEnumeration)
            input.enumValues.clear();
        // No row stores 42, so a call that wrote nothing would fail the value check. It also makes
        // each row a real change, which the changed bit below depends on.
        input.value.scalar[0] = 42.0f;
        const float given[4] = {c.given, c.given, c.given, c.given};
        material->SetInputValue(input, given, 0);
        EXPECT_EQ(input.value.scalar[0], c.stored) << c.what;
        EXPECT_NE(input.flags & kSubstanceInputChanged, 0u) << c.what;
    }
}

// Setting an equal value must leave both marks alone; otherwise repeated calls with the same value
// would count as changes to the input and the cache.
TEST_F(ProceduralMaterialTest, OnlyARealChangeMarksTheInputAndTheCache)
{
    ProceduralMaterial* material = NewMaterial({NewOutput()}, ProceduralMaterial::kLoadCached);
    SubstanceInput input;
    input.internalType = kSubstanceFloat2;
    const float value[4] = {0.25f, 0.5f, 0.0f, 0.0f};
    material->SetInputValue(input, value, 0);
    EXPECT_NE(material->GetFlags() & kProceduralCacheInvalid, 0u);
    // Both marks are cleared by hand, so if either is set afterwards, the second call with the
    // same value did it.
    input.flags = 0;
    material->SetFlags(material->GetFlags() & ~kProceduralCacheInvalid);
    material->SetInputValue(input, value, 0);
    EXPECT_EQ(input.flags & kSubstanceInputChanged, 0u);
    EXPECT_EQ(material->GetFlags() & kProceduralCacheInvalid, 0u);
    // Components beyond the type's count are neither copied nor compared.
    const float third[4] = {0.25f, 0.5f, 9.0f, 9.0f};
    // Two components count for this type, so the two 9s are ignored: the input stays unmarked and
    // component 2 keeps its 0.
    material->SetInputValue(input, third, 0);
    EXPECT_EQ(input.flags & kSubstanceInputChanged, 0u);
    EXPECT_EQ(input.value.scalar[2], 0.0f);
}

// Binding again recomputes the broken state, so the cases below first bind a complete material
// through the fixture, then remove or add one piece and bind a second time.
TEST_F(ProceduralMaterialTest, BindingMarksMissingPiecesBroken)
{
    // A material with a package but no outputs at all counts as broken.
    ProceduralMaterial* empty = NewMaterial({});
    EXPECT_TRUE(empty->IsBroken());

    // The 77 goes into the upper half of the 64-bit texture UID and has to come back as the graph
    // identifier of the bound output.
    ProceduralTexture* output = NewOutput(1, 2, 77);
    ProceduralMaterial* bound = NewMaterial({output});
    EXPECT_FALSE(bound->IsBroken());
    ASSERT_EQ(bound->GetData().outputs.size(), 1u);
    EXPECT_EQ(bound->GetData().outputs[0].GetGraphIdentifier(), 77u);
    EXPECT_EQ(bound->GetData().outputs[0].textureInstanceID, output->GetInstanceID());
    EXPECT_EQ(output->GetOwner(), bound);
    EXPECT_NE(bound->GetData().packageData, nullptr);

    ProceduralMaterial* noPackage = NewMaterial({NewOutput()});
    noPackage->SetPackage(PPtr<SubstanceArchive>());
    noPackage->BindOutputs();
    EXPECT_TRUE(noPackage->IsBroken());
    // With baked loading the package is not required, so the same removal that broke the previous
    // material leaves this one usable.
    ProceduralMaterial* baked = NewMaterial({NewOutput()}, ProceduralMaterial::kLoadBaked);
    baked->SetPackage(PPtr<SubstanceArchive>());
    baked->BindOutputs();
    EXPECT_FALSE(baked->IsBroken());

    ProceduralMaterial* goneTexture = NewMaterial({NewOutput()});
    // 123456 is an instance ID that resolves to no texture. Binding marks the material broken and
    // also resets the reference to 0, so the dead ID does not stay in the list.
    goneTexture->GetTextures().push_back(PPtr<ProceduralTexture>(123456));
    goneTexture->BindOutputs();
    EXPECT_TRUE(goneTexture->IsBroken());
    EXPECT_EQ(goneTexture->GetTextures()[1].GetInstanceID(), 0);
}

// Cloning happens in two stages. The clone first refers to the source's own textures and only
// carries a request to recreate them; RebuildTextures then replaces the references and clears that
// request.
TEST_F(ProceduralMaterialTest, ACloneSharesTheGraphAndGetsItsOwnTexturesAtItsFirstRebuild)
{
    ProceduralTexture* output = NewOutput();
    ProceduralMaterial* source = NewMaterial({output});
    // The constant size and seed bit is set so the test can show that a clone drops it, while the
    // readable bit carries over.
    source->SetFlags(kProceduralConstSizeAndSeed | kProceduralReadable);
    ProceduralMaterial* clone = Keep(ProceduralMaterial::Clone(*source));
    EXPECT_EQ(clone->GetFlags(), kProceduralReadable | kProceduralSharedLink | kProceduralRecreateTextures);
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), output->GetInstanceID());
    // The pointers are equal, so the package data is shared and not copied.
    EXPECT_EQ(clone->GetData().packageData, source->GetData().packageData);

    clone->RebuildTextures();
    const int32_t fresh = clone->GetTextures()[0].GetInstanceID();
    EXPECT_NE(fresh, output->GetInstanceID());
    // The rebuild creates this texture without going through Keep, so its ID is recorded here for
    // TearDown to destroy.
    m_Objects.push_back(fresh);
    auto* replacement = static_cast<ProceduralTexture*>(DereferenceInstanceID(fresh));
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(replacement->GetOwner(), clone);
    // The new texture remembers which texture it stands in for, and the take-over bit is set along
    // with it.
    EXPECT_EQ(replacement->GetSourceTextureID(), output->GetTextureID().m_ID);
    EXPECT_NE(replacement->GetOutput().textureFlags & kProceduralTextureTakeOverSlots, 0u);
    EXPECT_EQ(clone->GetFlags() & kProceduralRecreateTextures, 0u);
    // Rebuilding the clone must not take the original output away from the source material.
    EXPECT_EQ(output->GetOwner(), source);
}

// The request goes through the base class Material, yet the result has to be a procedural material
// with the two clone bits set. An instance of the plain class would fail the class ID check, which
// is asserted first because the cast below relies on it.
TEST_F(ProceduralMaterialTest, ARenderersInstanceOfAProceduralMaterialIsAClone)
{
    ProceduralMaterial* source = NewMaterial({NewOutput()});
    source->SetName("Rock");
    Orvel::Material* instance = Keep(Orvel::Material::GetInstanceForRenderer(source, 77));
    ASSERT_EQ(instance->GetClassID(), ProceduralMaterial::kClassID);
    EXPECT_STREQ(instance->GetName(), "Rock (Instance)");
    EXPECT_EQ(instance->GetOwnerRenderer(), 77);
    const uint32_t flags = static_cast<ProceduralMaterial*>(instance)->GetFlags();
    EXPECT_EQ(flags & (kProceduralSharedLink | kProceduralRecreateTextures),
              uint32_t(kProceduralSharedLink | kProceduralRecreateTextures));
}

// Regeneration is due when enough time has passed since the last one, not since the last call.
// After the one at 0.05, time 0.0915 is 0.0415 later and too early, while 0.0925 is 0.0425 later
// and due. Going back to 0.02 regenerates at once.
TEST_F(ProceduralMaterialTest, AnimationRegeneratesAtMostOncePerRateAndWhenTimeGoesBack)
{
    ProceduralMaterial* material = NewMaterial({NewOutput()});
    SubstanceInput time;
    time.name = String("$time");
    material->GetInputs().push_back(time);
    // Counting starts from here, so a generation already pending from the setup does not disturb
    // the steps.
    const int32_t before = material->GetPendingGenerations();
    const struct
    {
        float time;
        bool regenerates;
    } steps[] = {{0.01f, false},   {0.05f, true},   {0.08f, false},
                 {0.0915f, false}, {0.0925f, true}, {0.02f, true}};
    int32_t expected = before;
    for (const auto& step : steps)
    {
        material->UpdateAnimation(step.time);
        expected += step.regenerates ? 1 : 0;
        EXPECT_EQ(material->GetPendingGenerations(), expected) << step.time;
    }
    // The material holds its own copy of the input, so the time is read from its list and not from
    // the local variable.
    EXPECT_EQ(material->GetInputs()[0].value.scalar[0], 0.02f);
}

// Compares a material whose single output was generated with one that also has a placeholder
// output. Both are marked reloaded and lose their generated pixels, but only the first gets a new
// generation.
TEST_F(ProceduralMaterialTest, ReloadingAllUnloadsGeneratedOutputsAndRegeneratesOnlyWhollyGeneratedMaterials)
{
    std::vector<uint8_t> pixels(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 1), 9);
    // Uploading by hand puts a texture into the generated state without running a generation. The
    // pixels are captured by reference and have to outlive the calls.
    const auto generated = [&pixels](ProceduralTexture* texture)
    {
        SubstanceKitOutput output{pixels.data(), 4, 4, {0, 0}, 1, 0};
        texture->UploadGenerated(output);
        return texture;
    };
    ProceduralTexture* lone = generated(NewOutput());
    ProceduralMaterial* whole = NewMaterial({lone});
    ProceduralTexture* mixedGenerated = generated(NewOutput());
    ProceduralMaterial* mixed = NewMaterial({mixedGenerated, NewOutput()});
    const int32_t wholeBefore = whole->GetPendingGenerations(), mixedBefore = mixed->GetPendingGenerations();

    ProceduralMaterial::ReloadAll(true, true);
    // Unloading applies per texture: the generated output of the mixed material is dropped as
    // well, even though that material is not regenerated.
    for (ProceduralTexture* texture : {lone, mixedGenerated})
    {
        EXPECT_EQ(texture->GetUploaded().width, 0);
        EXPECT_EQ(texture->GetUploaded().textureFormat, 62);
        EXPECT_EQ(texture->GetOutput().uploadState, kProceduralUploadNone);
    }
    // A material with a placeholder output is not regenerated.
    EXPECT_EQ(whole->GetPendingGenerations(), wholeBefore + 1);
    EXPECT_EQ(mixed->GetPendingGenerations(), mixedBefore);
    EXPECT_NE(whole->GetFlags() & kProceduralReloaded, 0u);
    EXPECT_NE(mixed->GetFlags() & kProceduralReloaded, 0u);
}

// The texture reloads of a device reset and of a new mip limit reach the
// procedural materials; a mip limit set without reloading leaves them.
TEST_F(ProceduralMaterialTest, DeviceResetAndNewMipLimitReloadProceduralMaterials)
{
    std::vector<uint8_t> pixels(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 1), 9);
    // The mip limit is global, so it is kept here and put back after each row.
    const int32_t limit = GetGlobalTextureMipLimit();
    const struct
    {
        const char* what;
        // The lambdas capture nothing, which lets them convert to plain function pointers; the
        // saved limit reaches them as the argument.
        void (*reload)(int32_t limit);
        bool reloaded;
    } cases[] = {
        {"device reset", [](int32_t) { GetGfxDevice().ReloadGraphicsResources(GfxDevice::kReloadTextures); },
         true},
        {"new mip limit", [](int32_t previous) { SetGlobalTextureMipLimit(previous + 1, true); }, true},
        {"new mip limit, no reload", [](int32_t previous) { SetGlobalTextureMipLimit(previous + 1, false); },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralTexture* texture = NewOutput();
        SubstanceKitOutput output{pixels.data(), 4, 4, {0, 0}, 1, 0};
        texture->UploadGenerated(output);
        ProceduralMaterial* material = NewMaterial({texture});
        c.reload(limit);
        // Restoring passes false for reloading. A reload here would mark the material and spoil
        // the row that expects none.
        SetGlobalTextureMipLimit(limit, false);
        EXPECT_EQ(texture->GetOutput().uploadState == kProceduralUploadNone, c.reloaded);
        EXPECT_EQ((material->GetFlags() & kProceduralReloaded) != 0, c.reloaded);
        // The ID stays in the fixture's list; TearDown looks each one up and skips those that no
        // longer resolve.
        DestroyObjectInstance(material);
    }
}

// Writing is not free of side effects: it changes the material being written, which the first
// checks cover. Reading then maps stored flags to other ones, so the copy is not expected to equal
// what was set.
TEST_F(ProceduralMaterialTest, StoredFlagsAndNamesReadBackAsLoadsExpect)
{
    ProceduralMaterial* material = NewMaterial({NewOutput()});
    material->SetName("Rock");
    // Of these three bits only the animated one is expected in the copy. The cache bit goes when
    // writing, and the stored-behaviour bit is gone after reading, where the loading behaviour is
    // 1.
    material->SetFlags(kProceduralDefaultBehaviourStored | kProceduralCacheInvalid | kProceduralAnimated);
    SubstanceInput input;
    input.name = String("$randomseed");
    // For the $randomseed input the hint bit does not come back; the copy has just the must-send
    // bit.
    input.flags = kSubstanceInputSendAsHint;
    input.alteredTexturesUID = {5, 3};
    material->GetInputs().push_back(input);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*material);
    // Writing clears the cache-invalid bit and names the prototype after the object.
    EXPECT_EQ(material->GetFlags() & kProceduralCacheInvalid, 0u);
    EXPECT_STREQ(material->GetData().prototypeName.c_str(), "Rock");

    auto* copy = Keep(static_cast<ProceduralMaterial*>(
        Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    ReadObjectBytes<BinaryStreamReader>(*copy, bytes);
    EXPECT_EQ(copy->GetFlags(), uint32_t(kProceduralAnimated));
    EXPECT_EQ(copy->GetLoadingBehavior(), 1);
    ASSERT_EQ(copy->GetInputs().size(), 1u);
    EXPECT_EQ(copy->GetInputs()[0].flags, uint32_t(kSubstanceInputMustSend));
    EXPECT_EQ(copy->GetInputs()[0].alteredTexturesUID, (std::set<uint32_t>{3, 5}));
    EXPECT_STREQ(copy->GetData().prototypeName.c_str(), "Rock");
    // The references are written as they are, so the copy names the same output textures and gets
    // none of its own.
    EXPECT_EQ(copy->GetTextures(), material->GetTextures());
}
} // namespace
