/*
 * Exercises the draw call that turns vertex streams into an indexed mesh, goes back to a pool when
 * released, and writes the clip regions of nested panels into its material. Most tests acquire or
 * create a draw call, fill its streams with FillQuads, call UpdateGeometry, and then read the
 * mesh, the log or the list capacities. The clip tests first run a frame with their panels in
 * place, then call OnWillRenderObject by hand and read the values back from the dynamic material.
 * The active and inactive lists are static, so they are shared by all the tests here.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIDrawCall;
using WidgetKit::UIPanel;

class UIDrawCallTest : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
    void TearDown() override
    {
        // A draw call left in the static lists would be counted by the next test, and the pool
        // test expects exact list sizes.
        UIDrawCall::Shutdown();
        KitSceneFixture::TearDown();
    }
    // A material that is never loaded or drawn, seen as scripts see it.
    static Ref<OrvelEngine::Material> BareMaterial()
    {
        ::Object* native =
            ::Object::Produce(Orvel::Material::kClassID, 0, kMemBaseObject, kCreationModeNormal);
        return Ref<OrvelEngine::Material>(
            static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(native)));
    }
    // Appends to the three streams in step, so they stay equally long, and never clears them.
    // Positions run four to a row, so vertex 5 lands at (1, 1) and the corners of one quad lie on
    // a line: only the counts matter to these tests. A count that is no multiple of four is
    // allowed and gives a broken stream.
    static void FillQuads(UIDrawCall& drawCall, int32_t vertices)
    {
        for (int32_t i = 0; i < vertices; ++i)
        {
            drawCall.verts->Add(Vector3{static_cast<float>(i % 4), static_cast<float>(i / 4), 0.0f});
            drawCall.uvs->Add(Vector2{0.0f, 0.0f});
            drawCall.cols->Add(OrvelEngine::Color32{255, 255, 255, 255});
        }
    }
    // A soft-edged panel clipping to a region centred on (x, 0), under a parent when one is given.
    Ref<UIPanel> ClipPanel(const char* name, float x, Vector2 softness, const Ref<UIPanel>& parent = {})
    {
        Ref<UIPanel> panel = AddKit<UIPanel>(
            Object(name, parent ? parent->get_gameObject() : Ref<OrvelEngine::GameObject>()), "UIPanel");
        panel->SetClipping(UIPanel::Clipping::SoftEdge);
        panel->SetBaseClipRegion(Vector4{x, 0.0f, 200.0f, 100.0f});
        panel->SetClipSoftness(softness);
        return panel;
    }
    // Vectors are read back through the colour getter, so r, g, b and a stand for x, y, z and w.
    static Vector4 VectorOf(const Ref<OrvelEngine::Material>& material, const char* name)
    {
        const OrvelEngine::Color c = material->GetColor(calvex::NewString(std::string_view(name)));
        return Vector4{c.r, c.g, c.b, c.a};
    }
};

// The rows cover the reductions alone and combined: a leading "Hidden/" goes, a final space and
// digit go unless the digit is 0, a suffix in brackets goes, and "WidgetKit/" gains its space.
// "Hidden/Widget Kit/Default 2" thus loses both ends. A name that is only the prefix becomes
// empty, and one without any of these parts comes back unchanged.
TEST(UIDrawCallNames, ShaderNamesReduceToTheBaseTheirVariantsAreNamedAfter)
{
    struct Case
    {
        const char* name;
        const char* base;
    } cases[] = {
        {"Hidden/Widget Kit/Default 2", "Widget Kit/Default"},
        {"Widget Kit/Default 4", "Widget Kit/Default"},
        {"Widget Kit/Default 0", "Widget Kit/Default 0"}, // no level 0 variant: the digit is part of the name
        {"Hidden/Widget Kit/Default (Texture Mask)", "Widget Kit/Default"},
        {"WidgetKit/Default (SoftClip)", "Widget Kit/Default"},
        {"Widget Kit/Premultiplied Default", "Widget Kit/Premultiplied Default"},
        {" 1", " 1"}, // too short to carry a level
        {"Hidden/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIDrawCall::ShaderBaseName(c.name), c.base) << c.name;
}

TEST_F(UIDrawCallTest, QuadsAreTwoTrianglesAndTheCacheKeepsElevenArrays)
{
    // Four vertices and six indices make a quad, so 8 and 12 ask for two; the second quad repeats
    // the first one's pattern with 4 added to each index.
    const Ref<OrvelEngine::Mesh::Ints> two = UIDrawCall::GetQuadIndices(8, 12);
    const std::vector<int32_t> expected = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    ASSERT_EQ(two->Length(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ((*two)[i], expected[i]) << "index " << i;
    EXPECT_EQ(UIDrawCall::GetQuadIndices(8, 12).Get(), two.Get()) << "shared, not rebuilt";

    // Sizes no other test asks for, so that the first is the oldest when the cache is full.
    std::vector<Ref<OrvelEngine::Mesh::Ints>> made;
    // Twelve new sizes go into a cache that keeps eleven, so the request for 1012 quads pushes out
    // the array for 1001, whatever the cache held before.
    for (int32_t quads = 1001; quads <= 1012; ++quads)
        made.push_back(UIDrawCall::GetQuadIndices(quads * 4, quads * 6));
    EXPECT_EQ(UIDrawCall::CachedIndexArrays(), 11);
    EXPECT_EQ(UIDrawCall::GetQuadIndices(1012 * 4, 1012 * 6).Get(), made.back().Get());
    // The dropped array is still referenced from made, so the one built here cannot take over its
    // address and look like a cache hit.
    EXPECT_NE(UIDrawCall::GetQuadIndices(1001 * 4, 1001 * 6).Get(), made.front().Get())
        << "the first one requested was dropped";
}

TEST_F(UIDrawCallTest, TheLargestWholeQuadCountUploadsAndSixtyFiveThousandIsRefused)
{
    // 64996 vertices are 16249 quads, hence 32498 triangles. 65000 is a multiple of four as well,
    // so that row is refused for its size and not for a broken quad.
    struct Case
    {
        int32_t vertices;
        int32_t meshVertices;
        int32_t triangles;
        bool refused;
    } cases[] = {{64996, 64996, 32498, false}, {65000, 0, 0, true}, {8, 8, 4, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices");
        m_Log.clear();
        Ref<UIDrawCall> drawCall = UIDrawCall::Acquire(calvex::NewString(std::string_view("Batch")));
        // A larger upload first, so that a refusal has a mesh to empty.
        FillQuads(*drawCall, 4);
        drawCall->UpdateGeometry(1);
        FillQuads(*drawCall, c.vertices);
        drawCall->UpdateGeometry(1);
        const Ref<OrvelEngine::Mesh> shown = drawCall->meshFilter->get_sharedMesh();
        EXPECT_EQ(shown->get_vertexCount(), c.meshVertices);
        EXPECT_EQ(drawCall->GetTriangleCount(), c.triangles);
        EXPECT_EQ(LogsContaining(WidgetKit::kTooManyVertices).size(), c.refused ? 1u : 0u);
        EXPECT_EQ(drawCall->verts->Size(), 0) << "the streams are emptied either way";
        // The released draw call goes back to the pool, so the next row can get the same one. The
        // 8 vertex row therefore also shows that a refusal does not spoil later uploads.
        UIDrawCall::Release(drawCall);
    }
}

TEST_F(UIDrawCallTest, StreamsThatAreNotWholeMatchingQuadsAreRefused)
{
    Ref<UIDrawCall> drawCall = UIDrawCall::Acquire(Ref<calvex::String>());
    FillQuads(*drawCall, 8);
    drawCall->UpdateGeometry(2);
    ASSERT_EQ(drawCall->meshFilter->get_sharedMesh()->get_vertexCount(), 8);
    // Six vertices are one quad and a half. The good upload before them matters: without its 8
    // vertices, a count of 0 would not show that the refusal emptied the mesh.
    FillQuads(*drawCall, 6);
    drawCall->UpdateGeometry(2);
    EXPECT_EQ(drawCall->meshFilter->get_sharedMesh()->get_vertexCount(), 0);
    FillQuads(*drawCall, 4);
    // The vertex count is a whole quad this time; only the mismatch, 3 uvs against 4 vertices, is
    // wrong.
    drawCall->uvs->Pop();
    drawCall->UpdateGeometry(1);
    EXPECT_EQ(LogsContaining(WidgetKit::kBadStreamCounts).size(), 2u);
    EXPECT_EQ(drawCall->uvs->Size(), 0);
}

TEST_F(UIDrawCallTest, WellUsedStorageGoesToTheMeshWholeAndSparseStorageIsTrimmed)
{
    Ref<UIDrawCall> drawCall = UIDrawCall::Acquire(Ref<calvex::String>());
    FillQuads(*drawCall, 32); // the lists' first capacity
    drawCall->UpdateGeometry(8);
    EXPECT_EQ(drawCall->verts->Capacity(), 32) << "handed over as it is";
    EXPECT_EQ(drawCall->mesh->get_vertexCount(), 32);
    // The steps depend on each other's capacity. 20 of 32 is more than half, so the mesh gets all
    // 32 vertices, but the indices cover only the 20 in use: 5 quads, 10 triangles.
    FillQuads(*drawCall, 20);
    drawCall->UpdateGeometry(5);
    EXPECT_EQ(drawCall->verts->Capacity(), 32) << "more than half used";
    EXPECT_EQ(drawCall->mesh->get_vertexCount(), 32) << "the unused tail is not indexed";
    EXPECT_EQ(drawCall->GetTriangleCount(), 10);
    // 8 of 32 is under half. This has to be the last step, because trimming shrinks the list
    // itself and the earlier ratios need the capacity of 32.
    FillQuads(*drawCall, 8);
    drawCall->UpdateGeometry(2);
    EXPECT_EQ(drawCall->verts->Capacity(), 8) << "under half used: trimmed to the count";
    EXPECT_EQ(drawCall->mesh->get_vertexCount(), 8);
}

TEST_F(UIDrawCallTest, DeactivatedDrawCallsArePooledReusedAndDestroyedAtShutdown)
{
    Ref<UIDrawCall> a = UIDrawCall::Acquire(Ref<calvex::String>());
    Ref<UIDrawCall> b = UIDrawCall::Acquire(Ref<calvex::String>());
    ASSERT_EQ(UIDrawCall::ActiveList().Size(), 2);
    // Works from the end of the active list, so b is pooled before a; Acquire takes the one pooled
    // last, which is a.
    UIDrawCall::DeactivateAll();
    EXPECT_EQ(UIDrawCall::ActiveList().Size(), 0);
    EXPECT_EQ(UIDrawCall::InactiveList().Size(), 2) << "kept where the purge finds them";
    EXPECT_FALSE(a->get_gameObject()->get_activeSelf());

    const Ref<UIDrawCall> reused = UIDrawCall::Acquire(calvex::NewString(std::string_view("Again")));
    EXPECT_EQ(reused.Get(), a.Get()) << "pooled from the last active one back: the first comes back first";
    EXPECT_TRUE(reused->get_gameObject()->get_activeSelf());
    EXPECT_EQ(reused->get_gameObject()->get_name()->ToUtf8(), "Again");

    // One never made active stays as it is, in neither list.
    UIDrawCall::Release(reused);
    const Ref<UIDrawCall> loose = AddKit<UIDrawCall>(Object("Loose"), "UIDrawCall");
    UIDrawCall::Release(loose);
    EXPECT_TRUE(loose->get_gameObject()->get_activeSelf());
    EXPECT_EQ(UIDrawCall::InactiveList().Size(), 2);

    UIDrawCall::Shutdown();
    // Existence is asked only after a frame has run, so the test does not require Shutdown to
    // destroy the objects on the spot.
    RunFrame();
    EXPECT_EQ(UIDrawCall::InactiveList().Size(), 0);
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(a.Get())));
    EXPECT_FALSE(OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(b.Get())));
}

TEST_F(UIDrawCallTest, NestedClipsWriteUpToFourLevelsOwnPanelFirst)
{
    // Outermost first; softness 0 on an axis gives the sharpest edge.
    std::vector<Ref<UIPanel>> panels;
    const float softnessX[] = {0.0f, 10.0f, 20.0f, 25.0f, 50.0f};
    // Each panel becomes the child of the one before it, which leaves the innermost at the back.
    // The first has no parent, and the condition also keeps back() from being called on an empty
    // vector.
    for (int32_t i = 0; i < 5; ++i)
        panels.push_back(ClipPanel("Clip", static_cast<float>(10 * i), Vector2{softnessX[i], 0.0f},
                                   i == 0 ? Ref<UIPanel>() : panels.back()));
    RunFrame();
    const Ref<UIPanel> own = panels.back();
    EXPECT_EQ(own->GetClipCount(), 5);

    Ref<UIDrawCall> drawCall = UIDrawCall::Create(own, BareMaterial(), nullptr, nullptr);
    drawCall->panel = own;
    FillQuads(*drawCall, 4);
    drawCall->UpdateGeometry(1);
    own->PlaceDrawCalls();
    for (const Ref<UIPanel>& panel : panels)
        panel->PlaceDrawCalls();
    drawCall->OnWillRenderObject();
    const Ref<OrvelEngine::Material> material = drawCall->GetDynamicMaterial();
    ASSERT_FALSE(material.IsNull());
    // The count reports the full nesting depth even though fewer levels are written; the outermost
    // panel is the one left out.
    EXPECT_EQ(drawCall->clipCount, 5);
    // Level k is panel 4 - k; every range is seen from the own panel, whose centre is x = 40 in each.
    for (int32_t level = 0; level < WidgetKit::kMaxClipLevels; ++level)
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Vector4 range = VectorOf(material, WidgetKit::kClipRangeNames[level]);
        const Vector4 args = VectorOf(material, WidgetKit::kClipArgsNames[level]);
        EXPECT_NEAR(range.z, 1.0f / 100.0f, 1e-6f);
        EXPECT_NEAR(range.w, 1.0f / 50.0f, 1e-6f);
        // Level 0 reads the own panel's softness of 50 and expects 100 / 50 = 2; level 1 reads 25
        // and expects 4. The factor is half the width over the softness, with 1000 standing in
        // when the softness is 0.
        const float softness = softnessX[4 - level];
        EXPECT_NEAR(args.x, softness > 0.0f ? 100.0f / softness : 1000.0f, 1e-3f);
        EXPECT_NEAR(args.y, 1000.0f, 1e-3f) << "no softness along y";
        EXPECT_NEAR(args.z, 0.0f, 1e-6f) << "not turned";
        EXPECT_NEAR(args.w, 1.0f, 1e-6f);
    }
    EXPECT_NEAR(VectorOf(material, WidgetKit::kClipRangeNames[0]).x, -40.0f / 100.0f, 1e-5f);
}

TEST_F(UIDrawCallTest, AClipPanelTurnedAboutZClipsTurnedAndATurnAboutXIsOnlyWarnedOf)
{
    struct Case
    {
        int axis; // 0 x, 2 z
        float degrees;
        float sine; // of the parent's level
        size_t warnings;
    } cases[] = {{2, 30.0f, 0.5f, 0u}, {2, -30.0f, -0.5f, 0u}, {0, 10.0f, 0.0f, 1u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees about axis " << c.axis);
        m_Log.clear();
        const Ref<UIPanel> parent = ClipPanel("Parent", 0.0f, Vector2{8.0f, 8.0f});
        const Ref<UIPanel> own = ClipPanel("Own", 0.0f, Vector2{0.0f, 0.0f}, parent);
        // A quaternion holds the sine and cosine of half the angle. For 30 degrees these are about
        // 0.259 and 0.966, and twice their product is 0.5, the sine of the full turn that the
        // parent's level must carry.
        const float half = c.degrees * 0.5f * 0.017453292f;
        OrvelEngine::Quaternion turn{0.0f, 0.0f, 0.0f, std::cos(half)};
        (c.axis == 0 ? turn.x : turn.z) = std::sin(half);
        own->GetCachedTransform()->set_localRotation(turn);
        RunFrame();
        Ref<UIDrawCall> drawCall = UIDrawCall::Create(own, BareMaterial(), nullptr, nullptr);
        drawCall->panel = own;
        FillQuads(*drawCall, 4);
        drawCall->UpdateGeometry(1);
        drawCall->OnWillRenderObject();
        const Ref<OrvelEngine::Material> material = drawCall->GetDynamicMaterial();
        ASSERT_FALSE(material.IsNull());
        const Vector4 ownArgs = VectorOf(material, WidgetKit::kClipArgsNames[0]);
        EXPECT_NEAR(ownArgs.z, 0.0f, 1e-6f) << "the own panel's level is never turned";
        const Vector4 parentArgs = VectorOf(material, WidgetKit::kClipArgsNames[1]);
        EXPECT_NEAR(parentArgs.z, c.sine, 1e-4f);
        // Half the width of 200 over a softness of 8 is 12.5. The own panel's softness of 0 would
        // have given 1000, so a mix-up of the levels shows.
        EXPECT_NEAR(parentArgs.x, 200.0f * 0.5f / 8.0f, 1e-3f) << "the parent's own softness";
        EXPECT_EQ(LogsContaining(WidgetKit::kRotatedClipWarning).size(), c.warnings);
        UIDrawCall::Release(drawCall);
        // Every row builds its own pair of panels; switching the old pair off keeps it from being
        // active in the next row's frame.
        own->get_gameObject()->SetActive(false);
        parent->get_gameObject()->SetActive(false);
    }
}

TEST_F(UIDrawCallTest, ASwappedTextureReachesTheMaterialWithoutARebuild)
{
    Ref<UIPanel> panel = ClipPanel("Clip", 0.0f, Vector2{0.0f, 0.0f});
    Ref<UIDrawCall> drawCall = UIDrawCall::Create(panel, BareMaterial(), nullptr, nullptr);
    drawCall->panel = panel;
    FillQuads(*drawCall, 4);
    drawCall->UpdateGeometry(1);
    // Fetched before the swap, so that a rebuilt material would show up as a different object
    // afterwards.
    const Ref<OrvelEngine::Material> material = drawCall->GetDynamicMaterial();
    ASSERT_FALSE(material.IsNull());
    const Ref<OrvelEngine::Texture2D> texture =
        calvex::New<OrvelEngine::Texture2D>(4, 4, kTexFormatRGBA32, false);
    drawCall->SetMainTexture(Ref<OrvelEngine::Texture>(texture.Get()));
    drawCall->OnWillRenderObject();
    EXPECT_EQ(drawCall->GetDynamicMaterial().Get(), material.Get()) << "no rebuild";
    EXPECT_EQ(drawCall->GetMainTexture().Get(), static_cast<OrvelEngine::Texture*>(texture.Get()));
    drawCall->SetRenderQueue(3005);
    EXPECT_EQ(drawCall->GetFinalRenderQueue(), 3005);
}
} // namespace
