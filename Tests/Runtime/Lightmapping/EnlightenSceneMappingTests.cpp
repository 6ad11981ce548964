/*
 * Tests the tables that tie renderers, lighting systems, atlases, terrain chunks and scenes
 * together by index, along with two helpers for barycentric weights and lightmap scale-offsets.
 * MakeMapping builds small mappings whose entries can be told apart by ID and hash; the tests
 * append, remove or damage scenes and then check that the indices still agree. As the tables refer
 * to each other by position, adding or removing a scene means shifting the references of the
 * entries behind it. Tests that edit the arrays by hand must rebuild the lookup or append a scene
 * before searching by renderer ID.
 */
#include "Runtime/Lightmapping/EnlightenSceneMapping.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    // Only the first byte varies, so values that differ by 256 give the same hash. Callers narrow
    // to uint8_t, which turns 300 into 44.
    hash.bytes[0] = value;
    return hash;
}

// count systems with one renderer and one atlas each; renderer IDs and
// input hashes count up from idBase.
EnlightenSceneMapping MakeMapping(int32_t count, int32_t idBase)
{
    EnlightenSceneMapping mapping;
    for (int32_t i = 0; i < count; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer.instanceID = idBase + i;
        // Renderer, system and atlas i all refer to each other by the same i, so a mapping of
        // count 3 has valid indices 0 to 2 in every table.
        renderer.systemId = i;
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(i);
        system.rendererSize = 1;
        system.atlasIndex = i;
        system.inputSystemHash.hash = HashOf(uint8_t(idBase + i));
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = i;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    // The entries were pushed straight into the arrays, so the lookup by ID is made once they are
    // all in place.
    mapping.RebuildRendererLookup();
    return mapping;
}

// Every index still names the entry of its renderer (IDs were given in order).
void ExpectConsistent(EnlightenSceneMapping mapping)
{
    std::string reason;
    // Validate empties a mapping it rejects. The parameter is taken by value, so the caller's
    // mapping keeps its contents either way.
    EXPECT_TRUE(mapping.Validate(reason)) << reason;
}

TEST(EnlightenSceneMapping, TheFirstOfTwoEntriesForARendererIsFoundAndUnknownOnesAreNone)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 10);
    // Renderer 10 gets a second entry at index 2, directly after system 1's own renderer. System 1
    // then covers entries 1 and 2, and the lookup must still return the entry at index 0.
    EnlightenRendererInformation again = mapping.m_Renderers[0];
    again.systemId = 1;
    mapping.m_Renderers.push_back(again);
    mapping.m_Systems[1].rendererSize = 2;
    mapping.RebuildRendererLookup();
    ASSERT_NE(mapping.GetRendererInformation(10), nullptr);
    EXPECT_EQ(mapping.GetRendererInformation(10)->systemId, 0);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(11), HashOf(11));
    EXPECT_EQ(mapping.GetRendererInformation(99), nullptr);
    EXPECT_EQ(mapping.GetRendererInputSystemHash(99), Hash128());
    EXPECT_EQ(mapping.GetSystemRendererCount(1), 2u);
    // Indices outside the table, above or below, give an empty answer instead of an access.
    EXPECT_EQ(mapping.GetSystemRendererCount(7), 0u);
    EXPECT_EQ(mapping.GetSystemFirstRenderer(-1), nullptr);
    EXPECT_EQ(mapping.FindSystem(HashOf(11)), 1);
    EXPECT_EQ(mapping.FindSystem(HashOf(77)), -1);
    EXPECT_EQ(mapping.GetSystemAtlas(HashOf(77)), nullptr);
}

TEST(EnlightenSceneMapping, AnAppendedSceneMovesPastThePresentEntries)
{
    EnlightenSceneMapping mapping = MakeMapping(3, 0);
    // Five renderers in one atlas.
    for (int32_t i = 0; i < 2; ++i)
    {
        // Both extra entries join system 2, whose renderers run from index 2 to 4. Unequal counts
        // of renderers, systems and atlases (5, 3 and 1) reveal an offset taken from the wrong
        // table.
        EnlightenRendererInformation extra;
        extra.renderer.instanceID = 50 + i;
        extra.systemId = 2;
        mapping.m_Renderers.push_back(extra);
    }
    mapping.m_Systems[2].rendererSize = 3;
    mapping.m_SystemAtlases.resize(1);
    for (EnlightenSystemInformation& system : mapping.m_Systems)
        system.atlasIndex = 0;
    // Records everything present as scene 1, so it has to come after the changes made by hand
    // above.
    mapping.ResetSceneRanges(1);
    EnlightenSceneMapping other = MakeMapping(2, 100);
    other.m_TerrainChunks.push_back({1, 1, 1});
    mapping.AppendScene(2, other);

    // The appended indices move by what was there before: renderers by 5, systems by 3, atlases by
    // 1. The second appended system goes from renderer 1 to 6 and from atlas 1 to 2.
    EXPECT_EQ(mapping.m_Systems[3].rendererIndex, 5u);
    EXPECT_EQ(mapping.m_Systems[4].rendererIndex, 6u);
    EXPECT_EQ(mapping.m_Systems[3].atlasIndex, 1);
    EXPECT_EQ(mapping.m_Systems[4].atlasIndex, 2);
    EXPECT_EQ(mapping.m_Renderers[5].systemId, 3);
    EXPECT_EQ(mapping.m_SystemAtlases[2].firstSystemId, 4);
    // The chunk referred to system 1 of its own scene, which is now 1 + 3 = 4.
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 4);
    ASSERT_EQ(mapping.m_SceneRanges.size(), 2u);
    EXPECT_EQ(mapping.m_SceneRanges[1].scene, 2);
    EXPECT_EQ(mapping.m_SceneRanges[1].firstSystem, 3);
    EXPECT_EQ(mapping.m_SceneRanges[1].systemCount, 2);
    // Found by ID, so the append must have brought the lookup up to date as well.
    EXPECT_EQ(mapping.GetRendererInformation(101)->systemId, 4);
    ExpectConsistent(mapping);
}

TEST(EnlightenSceneMapping, ScenesComeOutInEitherOrderAndOnlyEarlierOnesShiftAtlases)
{
    struct Case
    {
        const char* name;
        int32_t scenes;
        std::vector<int32_t> removed; // scene handles in order
        // One pair per removal: the old index of the first atlas behind the removed scene, and the
        // change to apply to atlas indices from there on. Removing scene 2 of three gives {5, -3},
        // as atlases 0 to 4 belong to scenes 1 and 2 and three of them go. With no scene behind it
        // the pair is {0, 0}.
        std::vector<std::pair<int32_t, int32_t>> results;
    };
    // Scene 1 has 2 systems, scene 2 has 3, scene 3 has 1.
    const Case cases[] = {
        {"two, first then last", 2, {1, 2}, {{2, -2}, {0, 0}}},
        {"two, last then first", 2, {2, 1}, {{0, 0}, {0, 0}}},
        {"three, middle first", 3, {2, 1, 3}, {{5, -3}, {2, -2}, {0, 0}}},
        {"three, first first", 3, {1, 3, 2}, {{2, -2}, {0, 0}, {0, 0}}},
    };
    const int32_t systems[] = {2, 3, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnlightenSceneMapping mapping = MakeMapping(systems[0], 0);
        mapping.ResetSceneRanges(1);
        for (int32_t scene = 2; scene <= c.scenes; ++scene)
            mapping.AppendScene(scene, MakeMapping(systems[scene - 1], scene * 100));
        ExpectConsistent(mapping);
        for (size_t step = 0; step < c.removed.size(); ++step)
        {
            const int32_t scene = c.removed[step];
            // RemoveScene takes a position in the range table, not a scene handle. Positions
            // change as scenes go, so the handle is looked up afresh at each step.
            EXPECT_EQ(mapping.RemoveScene(mapping.FindSceneRange(scene)), c.results[step]) << scene;
            EXPECT_EQ(mapping.FindSceneRange(scene), -1);
            ExpectConsistent(mapping);
            // The renderers of the scenes left keep their systems.
            for (int32_t other = 1; other <= c.scenes; ++other)
            {
                const int32_t range = mapping.FindSceneRange(other);
                if (range < 0)
                    continue;
                // The ID of the scene's first renderer, matching the idBase values passed to
                // MakeMapping above: 0, 200 and 300.
                const int32_t id = other == 1 ? 0 : other * 100;
                const EnlightenRendererInformation* information = mapping.GetRendererInformation(id);
                ASSERT_NE(information, nullptr) << other;
                EXPECT_EQ(information->systemId, mapping.m_SceneRanges[size_t(range)].firstSystem);
                // Compares the hash too, because an index can be in range and still name another
                // scene's system. The narrowing matches MakeMapping, so ID 300 is compared as 44.
                EXPECT_EQ(mapping.m_Systems[size_t(information->systemId)].inputSystemHash.hash,
                          HashOf(uint8_t(id)));
            }
        }
        EXPECT_TRUE(mapping.m_Systems.empty());
        EXPECT_TRUE(mapping.m_Renderers.empty());
        EXPECT_TRUE(mapping.m_SystemAtlases.empty());
    }
}

TEST(EnlightenSceneMapping, TerrainsGoWithTheirSceneAndLaterOnesMoveDown)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 0);
    mapping.m_TerrainChunks.push_back({0, 2, 1});
    mapping.ResetSceneRanges(1);
    EnlightenSceneMapping other = MakeMapping(2, 100);
    other.m_TerrainChunks.push_back({0, 1, 2});
    mapping.AppendScene(2, other);
    // Range 0 is scene 1, and its terrain goes with it. The other terrain had moved to system 2 on
    // appending and comes back to 0.
    mapping.RemoveScene(0);
    ASSERT_EQ(mapping.m_TerrainChunks.size(), 1u);
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 0);
    // Only the second scene's terrain has two chunks in y, so this tells which of the two
    // survived.
    EXPECT_EQ(mapping.m_TerrainChunks[0].numChunksInY, 2);
}

TEST(EnlightenSceneMapping, TerrainChunksGiveTheirScaleAndOffset)
{
    EnlightenSceneMapping mapping = MakeMapping(8, 20);
    mapping.m_TerrainChunks.push_back({0, 4, 2});
    Vector4f scaleOffset;
    // Hash 25 belongs to system 5, which in a grid 4 wide is column 5 % 4 = 1, row 5 / 4 = 1. The
    // scale is 1/4 by 1/2 and the offset is column and row times that scale.
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(20, HashOf(25), scaleOffset));
    EXPECT_FLOAT_EQ(scaleOffset.x, 0.25f);
    EXPECT_FLOAT_EQ(scaleOffset.y, 0.5f);
    EXPECT_FLOAT_EQ(scaleOffset.z, 0.25f);
    EXPECT_FLOAT_EQ(scaleOffset.w, 0.5f);
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(21, HashOf(25), scaleOffset))
        << "not the terrain's renderer";
    int32_t first = -1, x = 0, y = 0;
    ASSERT_TRUE(mapping.GetTerrainChunks(20, first, x, y));
    EXPECT_EQ(first, 0);
    // Checks both counts at once: 4 in x and 2 in y give 42.
    EXPECT_EQ(x * 10 + y, 42);
    ASSERT_TRUE(mapping.GetTerrainChunkCounts(HashOf(20), x, y));
    // System 21 lies inside the terrain but is not its first, and the counts are found only
    // through the first system's hash.
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(21), x, y));
}

TEST(EnlightenSceneMapping, AMappingWithAnIndexPastItsArraysIsDroppedWhole)
{
    struct Case
    {
        const char* name;
        void (*damage)(EnlightenSceneMapping&);
    };
    // Each case breaks one index in a mapping of three entries per table. In the wrapping case,
    // 0xFFFFFFFF plus a size of 1 becomes 0 in 32 bits, so a plain check of the sum against the
    // array size would let it through.
    const Case cases[] = {
        {"renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[1].systemId = 3; }},
        {"negative renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = -1; }},
        {"system renderers", [](EnlightenSceneMapping& m) { m.m_Systems[2].rendererSize = 2; }},
        {"system renderers wrapping",
         [](EnlightenSceneMapping& m) { m.m_Systems[2].rendererIndex = 0xFFFFFFFFu; }},
        {"system atlas", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 3; }},
        {"atlas first system", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = -2; }},
        {"terrain without chunks",
         [](EnlightenSceneMapping& m) {
             m.m_TerrainChunks.push_back({0, 0, 1});
         }},
        {"terrain past the systems",
         [](EnlightenSceneMapping& m) {
             // A grid of 2 by 2 from system 1 would need systems 1 to 4, but the last is 2.
             m.m_TerrainChunks.push_back({1, 2, 2});
         }},
        {"terrain chunk product",
         [](EnlightenSceneMapping& m) {
             // 65536 * 65536 is 2 to the 32nd, which becomes 0 in 32 bits and would look like a
             // terrain that fits.
             m.m_TerrainChunks.push_back({0, 65536, 65536});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnlightenSceneMapping mapping = MakeMapping(3, 40);
        c.damage(mapping);
        std::string reason;
        EXPECT_FALSE(mapping.Validate(reason));
        EXPECT_FALSE(reason.empty());
        // Rejection clears the tables and the lookups alike: renderer 40 and its hash were there
        // before, and now nothing finds them.
        EXPECT_TRUE(mapping.m_Systems.empty());
        EXPECT_EQ(mapping.GetRendererInformation(40), nullptr);
        EXPECT_EQ(mapping.FindSystem(HashOf(40)), -1);
        Vector4f scaleOffset;
        EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(40, HashOf(40), scaleOffset));
    }
    EnlightenSceneMapping sound = MakeMapping(3, 40);
    // The terrain uses systems 1 and 2 and so ends exactly at the last one, the largest that still
    // fits.
    sound.m_TerrainChunks.push_back({1, 2, 1});
    std::string reason;
    EXPECT_TRUE(sound.Validate(reason)) << reason;
}

TEST(TriangleBarycentric, CornersAndCentroidInEveryOrientation)
{
    // Each of the first three triangles collapses to a line when projected along two of the axes,
    // so weights worked out in one fixed plane would fail for some of them.
    const Vector3f triangles[][3] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},   // normal along z
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},   // along y
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // along x
        {{1, 2, 3}, {4, -1, 2}, {0, 5, -2}}, // general
    };
    for (const auto& t : triangles)
    {
        // The weights come in the order of the corners, so the second corner gives (0, 1, 0).
        const Vector3f atP1 = TriangleBarycentric(t, t[1]);
        EXPECT_NEAR(atP1.x, 0.0f, 1e-5f);
        EXPECT_NEAR(atP1.y, 1.0f, 1e-5f);
        EXPECT_NEAR(atP1.z, 0.0f, 1e-5f);
        const Vector3f centroid{(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                (t[0].z + t[1].z + t[2].z) / 3};
        const Vector3f weights = TriangleBarycentric(t, centroid);
        EXPECT_NEAR(weights.x, 1.0f / 3, 1e-5f);
        EXPECT_NEAR(weights.y, 1.0f / 3, 1e-5f);
        EXPECT_NEAR(weights.z, 1.0f / 3, 1e-5f);
    }
}

// A renderer with a real-time scale-offset, statically batched or not.
class BatchedRenderer : public BaseRenderer
{
public:
    BatchedRenderer(uint32_t batchMesh, const Vector4f& dynamicST)
        : BaseRenderer(kRendererDefault), m_Batch(batchMesh)
    {
        // A base class member can't be set in the initializer list of a derived class, so it is
        // assigned here.
        m_DynamicLightmapST = dynamicST;
    }
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return {}; }
    void UpdateTransformInfo() override {}
    // A mesh ID of 0 stands for a renderer outside any static batch, as the test below uses it.
    uint32_t GetStaticBatchMeshID() const override { return m_Batch; }

private:
    uint32_t m_Batch;
};

TEST(RendererDynamicLightmapST, AStaticBatchUndoesTheRenderersOwnScaleOffset)
{
    EnlightenRendererInformation information;
    information.dynamicLightmapSTInSystem = {0.5f, 0.25f, 0.1f, 0.2f};
    const Vector4f own{2.0f, 0.5f, 0.4f, 0.2f};
    const BatchedRenderer single(0, own), inBatch(7, own);
    // With no renderer there is nothing to undo, and the scale-offset in the system comes back
    // unchanged.
    EXPECT_FLOAT_EQ(GetRendererDynamicLightmapST(nullptr, information).x, 0.5f);
    const Vector4f plain = GetRendererDynamicLightmapST(&single, information);
    EXPECT_FLOAT_EQ(plain.x, 0.5f);
    const Vector4f batched = GetRendererDynamicLightmapST(&inBatch, information);
    // Applying the renderer's own transform first and this one second must give the system's
    // value. In x the scale is 0.5 / 2 = 0.25 and the offset 0.1 - 0.25 * 0.4 = 0, so 0.25 * (2u +
    // 0.4) = 0.5u + 0.1.
    EXPECT_FLOAT_EQ(batched.x, 0.25f);
    EXPECT_FLOAT_EQ(batched.y, 0.5f);
    EXPECT_FLOAT_EQ(batched.z, 0.1f - 0.5f * 0.4f / 2.0f);
    EXPECT_FLOAT_EQ(batched.w, 0.2f - 0.25f * 0.2f / 0.5f);
}
} // namespace
