/*
 * Builds render item lists from hand-made culling records and checks what the render loop derives
 * from them: queues, sort distances, replacement sub-shaders and draw keys. The fixture supplies a
 * camera, whose RenderLoopState holds the lists and the temporary texture table, and a culling
 * output that AddCulled fills; Build then resets the state and turns the records into items. Other
 * tests run the whole loop through Camera::Render or DoRenderLoop and record callbacks in global
 * vectors. Device caps, the manager table and recorders are global too, so the tests that change
 * them put them back at the end.
 */
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

// A shader of one pass whose sub-shaders carry the given tags.
std::string ShaderSource(const char* name, const std::vector<std::string>& subShaderTags)
{
    // Each sub-shader's programs point at the same two indices, 0 for vertex and 1 for fragment,
    // so one blob serves a shader with any number of sub-shaders. The tag strings are pasted in as
    // they are and must bring their own quotes.
    std::string source = std::string("Shader \"") + name + "\" {\n";
    for (const std::string& tags : subShaderTags)
        source += "SubShader { Tags { " + tags +
                  " } Pass {\nProgram \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
                  "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } }\n";
    return source + "}";
}

// The shader test classes with a camera, the temporary pool and render
// textures on the recording device.
class RenderLoopTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the surface map, the buffer manager, the default
        // material and the camera are set up on top of it.
        ShaderAssetTest::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Keep(Orvel::Material::GetDefault());
        camera = Produce<Camera>();
    }
    void TearDown() override
    {
        // Unbinds the active texture before the buffer manager goes, since a test may have bound
        // one taken from its pool. The base class is torn down last, in the reverse order of
        // SetUp.
        RenderTexture::SetActive(nullptr);
        output.Destroy();
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
    }

    Shader* MakeShader(const char* name, const std::vector<std::string>& tags)
    {
        // The loader is given the size of the blob before compression next to the compressed
        // bytes, so both must come from the same LayOut result.
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        return LoadShader(StoredShaderBytes(ShaderSource(name, tags), uint32_t(blob.size()),
                                            ShaderBlobWriter::Compress(blob)));
    }
    // A customQueue of -1 leaves the queue to the shader's tag, so a material of a Transparent
    // shader lands at 3000. The shader may be null, as for the skybox material in the camera event
    // test.
    Orvel::Material* MakeMaterial(Shader* shader, int32_t customQueue = -1)
    {
        Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(shader, 0));
        material->SetCustomRenderQueue(customQueue);
        return material;
    }
    // A culled record of renderer as culling copies it.
    void AddCulled(TestRenderer& renderer)
    {
        // Has to come before the copies below, which take the world matrix, bounds and transform
        // type as they stand at that moment.
        renderer.UpdateTransformInfo();
        CulledRenderer& record = *output.nodes.emplace_back();
        // Starts from default values, so fields not copied below, such as lodFade, are defined. A
        // test that needs another value writes it into the node after this call and before Build.
        record = CulledRenderer();
        // The record keeps only a pointer, so the renderer has to outlive each Build or render
        // that reads this output.
        record.renderer = &renderer;
        record.worldMatrix = renderer.GetWorldMatrix();
        record.worldBounds = renderer.GetWorldBounds();
        record.transformType = renderer.GetTransformType();
    }
    RenderLoopState& State() { return camera->GetRenderLoop(); }
    void Build(Shader* replacement = nullptr, int32_t tag = -1)
    {
        // Setup comes first because BuildRenderItems fills the state's lists, which have to start
        // empty. Its second argument tells the state whether a replacement shader is in use.
        State().Setup(false, replacement != nullptr);
        BuildRenderItems(State(), output, replacement, tag);
    }

    // Declared ahead of the other members, so it is constructed before them and destroyed after
    // them.
    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    CameraCullingOutput output;
};

TEST_F(RenderLoopTest, ItemsSplitAtQueue2500AndShadowOnlyRenderersGiveNone)
{
    Shader* transparent = MakeShader("Tests/Transparent", {"\"Queue\" = \"Transparent\""});
    Orvel::Material* at2500 = MakeMaterial(transparent, 2500);
    Orvel::Material* at2501 = MakeMaterial(transparent, 2501);
    Orvel::Material* byShader = MakeMaterial(transparent);

    TestRenderer first(AABB{{0, 0, 5}, {1, 1, 1}});
    // The third instance ID is 0, which stands for no material: the item then gets the default
    // material and its queue 2000, and keeps material index 2.
    first.SetMaterials({at2500->GetInstanceID(), at2501->GetInstanceID(), 0});
    first.SetLightmapIndex(3);
    first.SetDynamicLightmapIndex(5);
    first.SetSortingLayerAndOrder(2, -1);
    TestRenderer shadowsOnly(AABB{{0, 0, 6}, {1, 1, 1}});
    shadowsOnly.SetMaterials({at2500->GetInstanceID()});
    // With this value the renderer is drawn into shadows only, so it must add nothing to either
    // list although its material would be opaque.
    shadowsOnly.SetCastShadows(3);
    TestRenderer last(AABB{{0, 0, 7}, {1, 1, 1}});
    last.SetMaterials({byShader->GetInstanceID()});
    for (TestRenderer* renderer : {&first, &shadowsOnly, &last})
        AddCulled(*renderer);
    // Overwrites the copied transform type directly, which saves giving the renderer a mirrored
    // matrix.
    output.nodes[2].transformType = 4; // mirrored
    Build();

    struct Expected
    {
        const Orvel::Material* material;
        int32_t queue;
        uint16_t materialIndex;
        const CulledRenderer* node;
        // Reads 0x7fff for an item without a replacement sub-shader. The mirrored node adds the
        // top bit, giving 0xffff, which IsOddNegativeScale reports below.
        uint16_t passWord;
    };
    // Node addresses are taken only now, after the last AddCulled, because adding a record may
    // move the array.
    const Expected opaque[] = {
        {at2500, 2500, 0, &output.nodes[0], 0x7fff},
        {Orvel::Material::GetDefault(), 2000, 2, &output.nodes[0], 0x7fff},
    };
    const Expected transparentItems[] = {
        {at2501, 2501, 1, &output.nodes[0], 0x7fff},
        {byShader, 3000, 0, &output.nodes[2], 0xffff},
    };
    const auto check = [](const RenderItemList& items, const auto& expected)
    {
        // Stops this lambda on a wrong count, so the loop does not index past the shorter list;
        // the test itself goes on with the next check.
        ASSERT_EQ(items.size(), std::size(expected));
        for (size_t i = 0; i < items.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].material, expected[i].material);
            EXPECT_EQ(items[i].queue, expected[i].queue);
            EXPECT_EQ(items[i].materialIndex, expected[i].materialIndex);
            EXPECT_EQ(items[i].subsetIndex, expected[i].materialIndex);
            EXPECT_EQ(items[i].node, expected[i].node);
            EXPECT_EQ(items[i].passWord, expected[i].passWord);
        }
    };
    check(State().opaqueItems, opaque);
    check(State().transparentItems, transparentItems);
    const RenderItem& item = State().opaqueItems[0];
    // The dynamic lightmap index fills the high half and the static one the low half: 5 << 16 | 3.
    EXPECT_EQ(item.lightmapIndices, 0x00050003u);
    // Layer and order are each offset by 0x8000 so that negative values order correctly as
    // unsigned numbers. Layer 2 becomes 0x8002 and order -1 becomes 0x7fff, which makes
    // 0x80027fff.
    EXPECT_EQ(item.sortingKey, (uint32_t(2 + 0x8000) << 16) | uint32_t(-1 + 0x8000));
    EXPECT_EQ(item.shader, transparent);
    EXPECT_EQ(State().opaqueItems[1].shader, Orvel::Material::GetDefault()->GetShader());
    EXPECT_TRUE(State().transparentItems[1].IsOddNegativeScale());

    // The next frame starts from empty lists and keeps their storage.
    const RenderItem* storage = State().opaqueItems.data();
    // Cuts the output to the first renderer's record. Its three materials give two opaque items
    // and one transparent item, so anything left over from the first build would show in the
    // counts.
    output.nodes.resize_uninitialized(1);
    Build();
    EXPECT_EQ(State().opaqueItems.size(), 2u);
    EXPECT_EQ(State().transparentItems.size(), 1u);
    EXPECT_EQ(State().opaqueItems.data(), storage);
}

TEST_F(RenderLoopTest, TransparencySortModeChoosesViewDepthOrSquaredDistance)
{
    TestRenderer renderer(AABB{{3, 4, 5}, {1, 1, 1}});
    renderer.SetMaterials({0});
    AddCulled(renderer);
    // The camera sits at the origin looking along +z: view z of the centre is -5, its squared distance 50.
    struct Case
    {
        int32_t mode;
        bool orthographic;
        float distance;
    };
    // Mode 0 follows the projection: view depth when orthographic, squared distance when
    // perspective. Mode 1 fixes the squared distance and mode 2 the view depth, whatever the
    // projection. The unknown mode 7 behaves like 0. The squared distance is 9 + 16 + 25 = 50,
    // stored negated, so nearer items have the larger value.
    const Case cases[] = {
        {0, true, -5.0f}, {0, false, -50.0f}, {1, true, -50.0f}, {1, false, -50.0f},
        {2, true, -5.0f}, {2, false, -5.0f},  {7, true, -5.0f},  {7, false, -50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.orthographic ? " orthographic" : ""));
        camera->SetTransparencySortMode(c.mode);
        camera->SetOrthographic(c.orthographic);
        // The distance is computed while items are built, so a new mode takes effect only with a
        // new build.
        Build();
        ASSERT_EQ(State().opaqueItems.size(), 1u);
        EXPECT_FLOAT_EQ(State().opaqueItems[0].sortDistance, c.distance);
        // Stays the positive depth in each mode, unlike sortDistance.
        EXPECT_FLOAT_EQ(State().opaqueItems[0].viewDepth, 5.0f);
    }
}

TEST_F(RenderLoopTest, ReplacementTagsChooseTheSubShaderOrDropTheMaterial)
{
    const int32_t renderType = ShaderTagNameToID("RenderType");
    const int32_t opaqueValue = ShaderTagNameToID("Opaque");
    // Sub-shader 0 answers to Transparent and sub-shader 1 to Opaque, so the index found tells
    // which tag value matched. The queues 3000 and 2001 differ from the 2000 of the replaced
    // shaders, which shows later whose queue was used.
    Shader* replacement =
        MakeShader("Tests/Replacement", {"\"RenderType\" = \"Transparent\" \"Queue\" = \"Transparent\"",
                                         "\"RenderType\" = \"Opaque\" \"Queue\" = \"Geometry+1\""});
    Orvel::Material* opaque = MakeMaterial(MakeShader("Tests/Opaque", {"\"RenderType\" = \"Opaque\""}));
    Shader* untagged = MakeShader("Tests/Untagged", {"\"Queue\" = \"Geometry\""});
    Orvel::Material* plain = MakeMaterial(untagged);
    Orvel::Material* overriding = MakeMaterial(untagged);
    // The tag is set on this material alone. The plain material shares the shader and stays
    // without a value, so the two separate a material's own tag from its shader's.
    overriding->SetTag(renderType, ShaderTagNameToID("Transparent"));
    Orvel::Material* unmatched = MakeMaterial(MakeShader("Tests/Cutout", {"\"RenderType\" = \"Cutout\""}));
    ASSERT_EQ(replacement->GetRuntimeShader()->GetSubShaderCount(), 2);

    struct Case
    {
        const char* what;
        const Orvel::Material* material;
        int32_t tag;
        int32_t subShader;
    };
    // The material's value for the tag is looked up first, then its shader's, and the result is
    // matched against the replacement's sub-shaders. A result of -1 means the material is not
    // drawn. A tag of -1 skips the matching and yields sub-shader 0, even for the plain material
    // that has no value.
    const Case cases[] = {
        {"the shader's tag value", opaque, renderType, 1},
        {"a shader without the tag drops the material", plain, renderType, -1},
        {"the material's own value wins", overriding, renderType, 0},
        {"no replacement sub-shader with the value", unmatched, renderType, -1},
        {"an empty tag is sub-shader 0", plain, -1, 0},
        {"an empty tag is sub-shader 0 for any material", opaque, -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindReplacementSubShader(*c.material, *replacement, c.tag), c.subShader);
    }
    // Tag values are stored as name IDs from the same table as tag names, which is what allows
    // matching by integer.
    EXPECT_EQ(opaqueValue, replacement->GetRuntimeShader()->GetSubShader(1).GetTag(renderType));

    TestRenderer renderer;
    renderer.SetMaterials({opaque->GetInstanceID(), plain->GetInstanceID(), overriding->GetInstanceID()});
    AddCulled(renderer);
    // Of the three materials, plain is dropped, opaque matches sub-shader 1 and overriding matches
    // sub-shader 0.
    Build(replacement, renderType);
    ASSERT_EQ(State().opaqueItems.size(), 1u);
    EXPECT_EQ(State().opaqueItems[0].material, opaque);
    EXPECT_EQ(State().opaqueItems[0].shader, replacement);
    EXPECT_EQ(State().opaqueItems[0].GetReplacementSubShader(), 1);
    EXPECT_EQ(State().opaqueItems[0].queue, 2001);
    ASSERT_EQ(State().transparentItems.size(), 1u) << "the queue is the replacement sub-shader's";
    // This material's own shader is in the Geometry queue; it moves to the transparent list
    // because sub-shader 0 of the replacement says Transparent.
    EXPECT_EQ(State().transparentItems[0].material, overriding);
    EXPECT_EQ(State().transparentItems[0].queue, 3000);
    // The pass word holds the replacement sub-shader index, here 0, in place of the 0x7fff of an
    // item without replacement.
    EXPECT_EQ(State().transparentItems[0].passWord, 0);
}

TEST_F(RenderLoopTest, TheTemporaryTableReadsSlotOneAsTheBoundTargetAndReleasesIntoThePool)
{
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTexture* bound = pool.GetTempBuffer(16, 16, 0, 0, 0, 0, 1);
    RenderTexture* stored = pool.GetTempBuffer(8, 8, 2, 0, 0, 0, 1);
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(stored, nullptr);
    // Makes bound the active target, which the table must report for kTempActiveTarget as long as
    // nothing is stored in that slot. Other empty slots read as null.
    ASSERT_TRUE(RenderTexture::SetActive(bound));
    RenderLoopState& state = State();
    EXPECT_EQ(state.GetTempTexture(RenderLoopState::kTempActiveTarget), bound) << "nothing stored there";
    EXPECT_EQ(state.GetTempTexture(4), nullptr);
    state.SetTempTexture(4, stored);
    state.SetTempTexture(14, bound);
    EXPECT_EQ(state.GetTempTexture(4), stored);
    EXPECT_EQ(camera->GetBuiltinRenderTexture(4), stored) << "command buffers read the same table";
    // Both textures count as taken since GetTempBuffer; storing them in the table takes nothing
    // more from the pool.
    EXPECT_EQ(pool.GetTakenCount(), 2u);
    // Gives the stored textures back to the pool and empties their slots, so the pointers held by
    // the test no longer stand for taken buffers.
    state.ReleaseTempTextures();
    EXPECT_EQ(pool.GetTakenCount(), 0u);
    EXPECT_EQ(state.GetTempTexture(4), nullptr);
    EXPECT_EQ(state.GetTempTexture(14), nullptr);
    state.SetTempTexture(5, stored);
    // No release call comes between, so it is Setup itself that empties the slot.
    state.Setup(false, false);
    EXPECT_EQ(state.GetTempTexture(5), nullptr) << "a loop starts from a cleared table";
}

TEST(RenderItemDrawKeyTest, KeysDifferInAnyFieldAndInLODFadeSignClassOrStep)
{
    const auto withFade = [](float fade)
    {
        RenderItemDrawKey key;
        key.lodFade = fade;
        return key;
    };
    struct Case
    {
        float a, b;
        bool differs;
    };
    // The rows fit steps of 1/16: 0.5 and 0.5624 give 8 and 8.9984, both step 8, while 0.5625
    // gives 9. Zero, positive and negative are classes of their own, so 0 and 0.01 differ within
    // one step, yet 0 equals -0. Negative fades step downwards: -0.5001 gives -8.0016 and leaves
    // the step of -0.5, but a gap as tiny as that of -0.5000005 is absorbed.
    const Case fades[] = {
        {0.0f, -0.0f, false},    {0.0f, 0.0f, false},   {0.5f, 0.5624f, false},
        {0.5f, 0.5625f, true},   {0.4999f, 0.5f, true}, {0.0f, 0.01f, true},
        {1e-30f, 0.06f, false},  {0.1f, -0.1f, true},   {-0.5f, -0.5000005f, false},
        {-0.5f, -0.5001f, true}, {-0.0f, -0.01f, true}, {0.9999f, 0.9375f, false},
    };
    for (const Case& c : fades)
    {
        SCOPED_TRACE(testing::Message() << c.a << " against " << c.b);
        EXPECT_EQ(RenderItemDrawKey::Differs(withFade(c.a), withFade(c.b)), c.differs);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(RenderItemDrawKey::Differs(withFade(c.b), withFade(c.a)), c.differs);
    }

    // The two ints only lend distinct non-null addresses for the casts below. Comparing keys needs
    // no real material or shader behind the pointers.
    int material = 0, shader = 0;
    const RenderItemDrawKey base;
    // Each copy departs from base in a single field, so a field left out of the comparison makes
    // exactly its own entry fail.
    RenderItemDrawKey changed[5] = {base, base, base, base, base};
    changed[0].material = reinterpret_cast<const Orvel::Material*>(&material);
    changed[1].shader = reinterpret_cast<const Shader*>(&shader);
    changed[2].customPropertyHash = 1;
    changed[3].passWord = 3;
    changed[4].lightmapIndices = 0xFFFF0000u;
    for (const RenderItemDrawKey& key : changed)
        EXPECT_TRUE(RenderItemDrawKey::Differs(base, key));
    EXPECT_FALSE(RenderItemDrawKey::Differs(base, base));
}

TEST_F(RenderLoopTest, DrawKeysTakeTheItemsFieldsAndTheRenderersPropertyHash)
{
    ShaderPropertySheet* sheet = OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader);
    sheet->SetFloat(FastPropertyName{PropertyNameToID("_Amount")}, 2.0f, false);
    // Taken before the sheet is handed to the renderer, to be compared with the hash that reaches
    // the key.
    const uint32_t hash = sheet->ComputeHash();
    TestRenderer renderer;
    renderer.SetMaterials({0});
    renderer.SetCustomProperties(sheet);
    renderer.SetLightmapIndex(1);
    AddCulled(renderer);
    // The fade belongs to the culled record, so it is written there and has to be in place before
    // the key is made from the item.
    output.nodes[0].lodFade = 0.25f;
    Build();
    ASSERT_EQ(State().opaqueItems.size(), 1u);
    const RenderItemDrawKey key = RenderItemDrawKey::FromItem(State().opaqueItems[0]);
    EXPECT_EQ(key.material, Orvel::Material::GetDefault());
    EXPECT_EQ(key.shader, State().opaqueItems[0].shader);
    EXPECT_EQ(key.customPropertyHash, hash);
    // Rules out that the equality above held merely because both sides were zero.
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(key.passWord, 0x7fff);
    // Only the static index was set, so the low half is 1 and the high half keeps 0xFFFF for the
    // unset dynamic index.
    EXPECT_EQ(key.lightmapIndices, 0xFFFF0001u);
    EXPECT_EQ(key.lodFade, 0.25f);
}

TEST_F(RenderLoopTest, ProbeSettersWriteTheShaderVectorsAndUploadOnlyChangedRecords)
{
    ShaderPropertySheet sheet(kMemShader);
    SHConstantSetter sh;
    sh.Init(sheet, nullptr);
    SHCoefficientsRecord record;
    // Gives all 27 coefficients different values, so a swapped index or channel shows up in the
    // vectors.
    for (int i = 0; i < 27; ++i)
        record.coefficients[i] = float(i + 1);
    EXPECT_TRUE(sh.Apply(record)) << "new values: a pass set before must be set again";
    const auto vectorOf = [&sheet](const char* name)
    {
        const int32_t index =
            sheet.FindPropertyIndex(ShaderPropertySheet::kVector, FastPropertyName{PropertyNameToID(name)});
        // A property missing from the sheet reads as -1 in all components, which matches none of
        // the expected vectors.
        return index >= 0 ? sheet.GetVector(index) : Vector4f{-1, -1, -1, -1};
    };
    // Channel k's coefficients are k * 9 + 1 ... k * 9 + 9.
    for (int k = 0; k < 3; ++k)
    {
        // For the first channel c0 is 1, so its A vector is (4, 2, 3, 1 - 7 = -6) and its B vector
        // is (5, 6, 3 * 7 = 21, 8). The ninth coefficient of each channel goes into the shared C
        // vector: 9, 18, 27.
        const float c0 = float(k * 9 + 1);
        const char* a[] = {"orvel_SHAr", "orvel_SHAg", "orvel_SHAb"};
        const char* b[] = {"orvel_SHBr", "orvel_SHBg", "orvel_SHBb"};
        EXPECT_EQ(vectorOf(a[k]), (Vector4f{c0 + 3, c0 + 1, c0 + 2, c0 - (c0 + 6)})) << a[k];
        EXPECT_EQ(vectorOf(b[k]), (Vector4f{c0 + 4, c0 + 5, 3 * (c0 + 6), c0 + 7})) << b[k];
    }
    EXPECT_EQ(vectorOf("orvel_SHC"), (Vector4f{9, 18, 27, 1}));
    int32_t index = 0;
    ASSERT_TRUE(FindBuiltinVector("orvel_SHC", &index));
    // The same vector must also reach the device's builtin values, not just the property sheet.
    EXPECT_EQ(GetGfxDevice().GetBuiltinParamValues().GetVector(index), (Vector4f{9, 18, 27, 1}));

    // The same bytes again change nothing, even values written meanwhile.
    sheet.SetVector(FastPropertyName{PropertyNameToID("orvel_SHC")}, Vector4f{0, 0, 0, 0}, false);
    // Apply compares with the record it was given last, not with what the sheet holds. The zeros
    // written in between therefore survive, and false tells the caller that nothing was uploaded.
    EXPECT_FALSE(sh.Apply(record));
    EXPECT_EQ(vectorOf("orvel_SHC"), (Vector4f{0, 0, 0, 0}));

    ReflectionProbeSetter probes;
    probes.Init(sheet, nullptr);
    ReflectionProbeRecord probe;
    probe.probes[0].boxCenter = Vector3f(1, 2, 3);
    probe.probes[0].boxExtents = Vector3f(1, 1, 1);
    probe.probes[1].boxCenter = Vector3f(5, 5, 5);
    probe.probes[1].boxExtents = Vector3f(2, 2, 2);
    probe.probes[1].position = Vector4f{4, 3, 2, 1};
    probe.blend = 0.25f;
    EXPECT_TRUE(probes.Apply(probe));
    // The corners are centre minus and plus extents: (1, 2, 3) with extents of 1 gives (0, 1, 2)
    // and (2, 3, 4). The blend factor travels in the w of the first probe's minimum.
    EXPECT_EQ(vectorOf("orvel_SpecCube0_BoxMin"), (Vector4f{0, 1, 2, 0.25f}));
    EXPECT_EQ(vectorOf("orvel_SpecCube0_BoxMax"), (Vector4f{2, 3, 4, 1}));
    // 5 - 2 = 3 on each axis. The second probe's w is 1 here, not the blend.
    EXPECT_EQ(vectorOf("orvel_SpecCube1_BoxMin"), (Vector4f{3, 3, 3, 1}));
    EXPECT_EQ(vectorOf("orvel_SpecCube1_ProbePosition"), (Vector4f{4, 3, 2, 1}));
}

// Global because the plugin callback is a plain function that receives only the event number and
// has no place for a context pointer.
std::vector<int32_t> g_Events;
void NoteEvent(int32_t event)
{
    g_Events.push_back(event);
}

TEST_F(RenderLoopTest, CameraEventsFireInOrderWithTheSkyboxPairOnlyAroundASkybox)
{
    // Every event runs a buffer that notes its number; nothing is visible.
    RegisterRenderPluginEvent(&NoteEvent);
    for (int32_t event = 0; event < CommandBufferLists::kCameraEventCount; ++event)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("event");
        // The callback's address is recorded as a 64-bit integer together with the event number,
        // so a single function can serve all events and still tell them apart.
        CommandBufferRecorder(buffer->GetStream())
            .PluginEvent(uint64_t(reinterpret_cast<uintptr_t>(&NoteEvent)), event);
        camera->GetCommandBuffers().Add(event, buffer);
    }
    RenderSettings* settings = Produce<RenderSettings>();
    GetManagerTable().SetManager(kRenderSettingsSlot, settings);
    // Needs no shader, because the test looks at event order and not at what the sky draws.
    Orvel::Material* sky = MakeMaterial(nullptr);
    struct Case
    {
        uint32_t clearFlags;
        bool skyboxMaterial;
        std::vector<int32_t> events;
    };
    // Events 14 and 15 enclose the skybox and come between 11 and 12, out of numeric order. They
    // need both clear flags 1 and a skybox material; lacking either one, the remaining events keep
    // the same order.
    const Case cases[] = {
        {1, true, {10, 11, 14, 15, 12, 13, 16, 17, 18, 19, 20}},
        {1, false, {10, 11, 12, 13, 16, 17, 18, 19, 20}},
        {2, true, {10, 11, 12, 13, 16, 17, 18, 19, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "clear flags " << c.clearFlags << (c.skyboxMaterial ? " sky" : ""));
        settings->m_SkyboxMaterial = c.skyboxMaterial ? sky->GetInstanceID() : 0;
        camera->SetClearFlags(c.clearFlags);
        // Cleared for each case, otherwise the events of the previous render would stand in front
        // of the new ones.
        g_Events.clear();
        // Marks the empty output as already culled before it is handed to Render.
        output.culled = true;
        camera->Render(output, kRenderEvenIfDisabled);
        EXPECT_EQ(g_Events, c.events);
    }
    // The table is global and holds a pointer to this test's settings object, so the slot is
    // emptied before later tests can read it.
    GetManagerTable().SetManager(kRenderSettingsSlot, nullptr);
    UnregisterRenderPluginEvent(&NoteEvent);
}

TEST_F(RenderLoopTest, PathsFallBackToForwardWithoutSupportOrthographicOrOblique)
{
    GraphicsCaps& graphics = GetGraphicsCaps();
    // The caps are shared by the whole process. The loop uses only non-fatal expectations, so the
    // restore at the end is reached even when a case fails.
    const bool saved[3] = {graphics.hasLightPrePass, graphics.hasDeferredShading, graphics.hasRenderTextures};
    struct Case
    {
        const char* what;
        int32_t path;
        bool lightPrePass, deferred, renderTextures, orthographic, oblique;
        int32_t resolved;
    };
    // Paths 0 and 1 are kept as requested. Path 3 needs deferred shading and render textures, path
    // 2 needs the light pre-pass, and both give way to forward, 1, under an orthographic or
    // oblique projection. Neither deferred path stands in for the other: 3 with only the pre-pass
    // supported still resolves to 1.
    const Case cases[] = {
        {"vertex-lit stays", 0, false, false, false, false, false, 0},
        {"forward stays", 1, true, true, true, false, false, 1},
        {"deferred supported", 3, false, true, true, false, false, 3},
        {"light pre-pass supported", 2, true, false, true, false, false, 2},
        {"deferred without its support", 3, true, false, true, false, false, 1},
        {"light pre-pass without its support", 2, false, true, true, false, false, 1},
        {"deferred without render textures", 3, true, true, false, false, false, 1},
        {"deferred orthographic", 3, true, true, true, true, false, 1},
        {"light pre-pass orthographic", 2, true, true, true, true, false, 1},
        {"deferred oblique", 3, true, true, true, false, true, 1},
        {"light pre-pass oblique", 2, true, true, true, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        graphics.hasLightPrePass = c.lightPrePass;
        graphics.hasDeferredShading = c.deferred;
        graphics.hasRenderTextures = c.renderTextures;
        camera->SetRenderingPath(c.path);
        camera->SetOrthographic(c.orthographic);
        // Drops the custom matrix an earlier oblique case may have left, and follows
        // SetOrthographic so that the matrix is derived from the new setting.
        camera->ResetProjectionMatrix();
        if (c.oblique)
        {
            Matrix4x4f projection = camera->GetProjectionMatrix();
            // A non-zero entry in the third row, first column tilts the near plane, and this alone
            // makes the projection count as oblique.
            projection.Get(2, 0) = 0.25f;
            camera->SetProjectionMatrix(projection);
        }
        EXPECT_EQ(camera->ResolveRenderingPath(), c.resolved);
    }
    graphics.hasLightPrePass = saved[0];
    graphics.hasDeferredShading = saved[1];
    graphics.hasRenderTextures = saved[2];
}
} // namespace

// Filled by NoteUnbuilt, a plain function pointer without context, and cleared at the start of
// each path's run.
std::vector<std::string> g_Unbuilt;
void NoteUnbuilt(const char* name)
{
    g_Unbuilt.push_back(name);
}

TEST_F(RenderLoopTest, TheResolvedPathChoosesTheOpaqueBranchAndTheLoopLeavesNoFramePointers)
{
    TestRenderer renderer;
    renderer.SetMaterials({0});
    AddCulled(renderer);
    SetUnbuiltCallRecorder(&NoteUnbuilt);
    struct Case
    {
        int32_t path;
        bool prePass, deferred; // neither: drawn forward
    };
    // Both deferred paths are built: they leave no unbuilt call.
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        g_Unbuilt.clear();
        // Switched on before each run, so the check at the end of the case can tell a restored
        // flag from one the loop left off.
        GetGfxDevice().SetWireframe(true);
        DoRenderLoop(State(), c.path, output, nullptr, false);
        const bool deferred =
            std::find(g_Unbuilt.begin(), g_Unbuilt.end(), "RenderDeferredShading") != g_Unbuilt.end();
        const bool prePass =
            std::find(g_Unbuilt.begin(), g_Unbuilt.end(), "RenderLightPrePass") != g_Unbuilt.end();
        EXPECT_EQ(deferred, c.deferred);
        EXPECT_EQ(prePass, c.prePass);
        EXPECT_EQ(State().opaqueItems.size(), 1u);
        // The culling output is lent to the state for one frame. Clearing the pointers at the end
        // keeps the state from referring to data that may be gone by the next frame, while the
        // item lists stay.
        EXPECT_EQ(State().cullingOutput, nullptr);
        EXPECT_EQ(State().shadowCullData, nullptr);
        // The queue range left behind is the transparent one, which starts right after the opaque
        // limit of 2500.
        EXPECT_EQ(State().firstQueue, 2501);
        EXPECT_EQ(State().endQueue, 5000);
        EXPECT_TRUE(GetGfxDevice().GetWireframe()) << "the wireframe flag is put back";
    }
    // Recorder and wireframe flag are global, so both are reset for the tests that follow.
    SetUnbuiltCallRecorder(nullptr);
    GetGfxDevice().SetWireframe(false);
}
