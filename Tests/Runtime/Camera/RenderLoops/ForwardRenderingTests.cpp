/*
 * Tests the forward render loop in layers, from the choice of passes up to recorded draws. The
 * first group checks which passes an item may use and which first-pass and multi-pass bits their
 * entries carry. The second sorts hand-made entries with the opaque and transparent comparisons
 * and holds the keyed opaque sort to the same order. The last group builds items from culled
 * renderers and runs the loop on a camera: renderers, custom renderables and plugin events append
 * to the shared g_Steps, which is compared with the expected sequence, while the device log counts
 * pass applications. g_Steps has to be cleared before a draw whose steps are compared from the
 * start.
 */
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/Renderable.h"
#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderTags.h"
#include "Tests/Runtime/Camera/NaNSortTestSupport.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Graphics/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Lighting/ShadowTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
TEST(ForwardPassSelection, TheLightModeTableDecidesWhichPassesAnItemUses)
{
    struct Case
    {
        int32_t lightMode;
        bool lightmapped, rgbm, vertexLit, additional;
        bool usable;
    };
    // The rows go by item kind. With vertexLit false the lightmap flags change nothing and the
    // additional light matters only to FORWARDADD; with vertexLit true the additional light opens
    // no pass, and lightmapped and rgbm together pick one vertex mode. RGBM without a lightmap, as
    // in the row {false, true}, does not make the RGBM mode usable.
    const Case cases[] = {
        // Forward items: "ALWAYS", "FORWARDBASE", and "FORWARDADD" only with an additional light.
        {kLightModeAlways, false, false, false, false, true},
        {kLightModeForwardBase, false, false, false, false, true},
        {kLightModeForwardBase, true, true, false, true, true},
        {kLightModeForwardAdd, false, false, false, false, false},
        {kLightModeForwardAdd, false, false, false, true, true},
        {kLightModeForwardAdd, true, false, false, true, true},
        {kLightModeVertex, false, false, false, false, false},
        {kLightModeVertexLM, true, false, false, false, false},
        {kLightModeVertexLMRGBM, true, true, false, false, false},
        {kLightModePrePassBase, false, false, false, false, false},
        {kLightModeShadowCaster, false, false, false, false, false},
        {kLightModeMeta, false, false, false, false, false},
        // Vertex-lit items: "ALWAYS" and the one vertex mode that matches the lightmap and RGBM.
        {kLightModeAlways, true, true, true, false, true},
        {kLightModeVertex, false, false, true, false, true},
        {kLightModeVertex, true, false, true, false, false},
        {kLightModeVertexLM, true, false, true, false, true},
        {kLightModeVertexLM, true, true, true, false, false},
        {kLightModeVertexLM, false, false, true, false, false},
        {kLightModeVertexLMRGBM, true, true, true, false, true},
        {kLightModeVertexLMRGBM, true, false, true, false, false},
        {kLightModeVertexLMRGBM, false, true, true, false, false},
        {kLightModeForwardBase, false, false, true, true, false},
        {kLightModeForwardAdd, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        // The rows have no name, so a failure is identified by printing the inputs.
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm
                     << " vertex-lit " << c.vertexLit << " additional " << c.additional);
        // The first argument is what the quality level offers and the second what the pass needs.
        // The three calls cover nothing needed, a need that is not met, which refuses even a
        // matching light mode, and a need that is met, which must give the same answer as no need
        // at all.
        EXPECT_EQ(IsForwardPassUsable(0, 0, c.lightMode, c.lightmapped, c.rgbm, c.vertexLit, c.additional),
                  c.usable);
        // A pass that needs soft vegetation is drawn only when the quality level offers it.
        EXPECT_FALSE(IsForwardPassUsable(0, kForwardOptionSoftVegetation, c.lightMode, c.lightmapped, c.rgbm,
                                         c.vertexLit, c.additional));
        EXPECT_EQ(IsForwardPassUsable(kForwardOptionSoftVegetation, kForwardOptionSoftVegetation, c.lightMode,
                                      c.lightmapped, c.rgbm, c.vertexLit, c.additional),
                  c.usable);
    }
}

// One sub-shader with a pass of every forward light mode and a soft-vegetation
// "ALWAYS" pass at the end.
class ForwardPassEntriesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the shader is made, because the layouts below give their light modes by
        // name.
        RuntimeShaderTesting::StartShaderNames();
        using RuntimeShaderTesting::PassLayout;
        // The order here fixes the pass indices the expected texts rely on: 0 ForwardBase, 1
        // ForwardAdd, 2 Vertex, 3 VertexLM, 4 VertexLMRGBM, 5 Always.
        shader = RuntimeShaderTesting::MakeShader(
            {{0,
              {PassLayout{Vesperine::kPassNormal, "ForwardBase"},
               PassLayout{Vesperine::kPassNormal, "ForwardAdd"}, PassLayout{Vesperine::kPassNormal, "Vertex"},
               PassLayout{Vesperine::kPassNormal, "VertexLM"},
               PassLayout{Vesperine::kPassNormal, "VertexLMRGBM"},
               PassLayout{Vesperine::kPassNormal, "Always"}}}});
        // Without this mark the "ALWAYS" pass would be usable in every case of the table and would
        // turn the single-pass rows into multi-pass ones.
        shader->GetSubShader(0).GetPass(5)->requiresSoftVegetation = true;
    }

    // "pass index:light mode", with "F" for the first pass and "M" for multi-pass.
    std::vector<std::string> Entries(const ForwardPassChoice& choice)
    {
        dynamic_array<ForwardPassEntry> entries(kMemTempAlloc);
        // The 7 is an arbitrary item index; the loop below checks that it reaches the entries
        // unchanged.
        AppendForwardPassEntries(shader->GetSubShader(0), 7, choice, entries);
        std::vector<std::string> text;
        for (const ForwardPassEntry& entry : entries)
        {
            EXPECT_EQ(entry.itemIndex, 7);
            EXPECT_EQ(entry.pass, shader->GetSubShader(0).GetPass(entry.GetPassIndex()));
            // Bits 16 to 23 of the word must stay clear: pass index, light mode and flags all lie
            // outside them.
            EXPECT_EQ(entry.word & 0x00FF0000u, 0u);
            // Pass 0 with light mode 4, first of several usable passes, reads "0:4FM"; the same
            // pass as the only usable one reads "0:4F".
            text.push_back(std::to_string(entry.GetPassIndex()) + ":" + std::to_string(entry.GetLightMode()) +
                           (entry.IsFirstPass() ? "F" : "") + (entry.IsMultiPass() ? "M" : ""));
        }
        return text;
    }

    std::unique_ptr<Vesperine::RuntimeShader> shader;
};

TEST_F(ForwardPassEntriesTest, EntriesCarryTheFirstAndMultiPassBitsOfTheUsablePasses)
{
    using Texts = std::vector<std::string>;
    struct Case
    {
        const char* name;
        ForwardPassChoice choice;
        Texts entries;
    };
    // The multi-pass bit belongs to every entry of an item with more than one usable pass, the
    // first entry included, so it depends on passes that come later in the sub-shader. With an
    // additional light passes 0 and 1 are usable and both carry "M", but only pass 0 carries "F".
    // The first field of a choice holds the offered options, where 1 admits the soft-vegetation
    // pass 5.
    const Case cases[] = {
        {"forward with an additional light", {0, false, false, false, true}, Texts{"0:4FM", "1:5M"}},
        {"forward without one: no FORWARDADD, one pass", {0, false, false, false, false}, Texts{"0:4F"}},
        {"soft vegetation on", {1, false, false, false, false}, Texts{"0:4FM", "5:0M"}},
        {"vertex-lit", {0, false, false, true, false}, Texts{"2:1F"}},
        {"vertex-lit lightmapped", {0, true, false, true, false}, Texts{"3:2F"}},
        {"vertex-lit lightmapped RGBM", {0, true, true, true, false}, Texts{"4:3F"}},
        {"vertex-lit with soft vegetation", {1, true, false, true, true}, Texts{"3:2FM", "5:0M"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Entries(c.choice), c.entries);
    }
}

// Items that differ from a base item in one field; entries reference them by index.
class ForwardOrderTest : public testing::Test
{
protected:
    // The starting point for both orders. Distances are negative, so a larger value is nearer, and
    // the lightmap indices have all bits set, which makes any other value sort before them.
    RenderItem Base() const
    {
        RenderItem item;
        item.queue = 2000;
        item.lightmapIndices = 0xFFFFFFFFu;
        item.sortDistance = -4.0f;
        return item;
    }
    // The pass pointer stays null because these tests order entries by the item's fields and the
    // word alone. The multi-pass bit is never set here.
    ForwardPassEntry Entry(int32_t item, int32_t passIndex = 0, bool first = true) const
    {
        return ForwardPassEntry{nullptr, item,
                                uint32_t(passIndex) | (first ? ForwardPassEntry::kFirstPass : 0)};
    }
};

// Every row changes what its name says and expects the first entry to sort before the second. Rows
// where two criteria disagree show which one ranks higher: in "first pass before later ones" the
// first entry has pass index 1 against 0 and still wins, so the first-pass bit outranks the index.
TEST_F(ForwardOrderTest, OpaqueEntriesOrderByKeyQueueFirstPassDistanceBucketLightmapBatchAndPass)
{
    struct Case
    {
        const char* name;
        void (*first)(RenderItem&);
        void (*second)(RenderItem&);
        int32_t firstPass, secondPass;
        bool firstIsFirstPass, secondIsFirstPass;
    };
    const auto none = [](RenderItem&) {};
    // The distance rows depend on float exponents: 1 is 2^0 and 300 lies between 2^8 and 2^9, so
    // those two fall into different buckets, while 4 and 5 both lie between 2^2 and 2^3 and share
    // one. In the shared bucket the finer distance is compared only after the lightmaps, the batch
    // and the pass index have tied.
    const Case cases[] = {
        {"sorting key", [](RenderItem& i) { i.sortingKey = 0x80007FFFu; }, none, 0, 0, true, true},
        {"queue", none, [](RenderItem& i) { i.queue = 2001; }, 0, 0, true, true},
        {"first pass before later ones", none, [](RenderItem& i) { i.sortingKey = 0x80008000u; }, 1, 0, true,
         false},
        // -1 and -300 lie in different exponent buckets: the nearer (smaller magnitude) first.
        {"distance bucket", [](RenderItem& i) { i.sortDistance = -1.0f; },
         [](RenderItem& i) { i.sortDistance = -300.0f; }, 0, 0, true, true},
        {"lightmaps", [](RenderItem& i) { i.lightmapIndices = 0xFFFF0003u; }, none, 0, 0, true, true},
        {"static batch descending", [](RenderItem& i) { i.staticBatchKey = 9; },
         [](RenderItem& i) { i.staticBatchKey = 2; }, 0, 0, true, true},
        {"pass index", none, none, 0, 1, true, true},
        // Within one bucket and one material, nearer (larger distance) first.
        {"distance within a bucket", [](RenderItem& i) { i.sortDistance = -4.0f; },
         [](RenderItem& i) { i.sortDistance = -5.0f; }, 0, 0, true, true},
        {"renderer order descending", [](RenderItem& i) { i.rendererOrder = 3; }, none, 0, 0, true, true},
        {"renderer order descending at its largest", [](RenderItem& i) { i.rendererOrder = 0xFFFF; },
         [](RenderItem& i) { i.rendererOrder = 0xFFFE; }, 0, 0, true, true},
        {"static batch descending across zero", [](RenderItem& i) { i.staticBatchKey = 1; },
         [](RenderItem& i) { i.staticBatchKey = -1; }, 0, 0, true, true},
        {"a queue below zero first", [](RenderItem& i) { i.queue = -5; }, none, 0, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderItem items[2] = {Base(), Base()};
        c.first(items[0]);
        c.second(items[1]);
        // The comparison looks items up through the entries' itemIndex, so the array has to stay
        // in place for as long as the comparison is used.
        const ForwardOpaqueEntryLess less{items, true};
        const ForwardPassEntry a = Entry(0, c.firstPass, c.firstIsFirstPass);
        const ForwardPassEntry b = Entry(1, c.secondPass, c.secondIsFirstPass);
        // Both directions are checked: a comparison that saw the two as equal would fail the first
        // line, and one that answered true both ways would fail the second.
        EXPECT_TRUE(less(a, b));
        EXPECT_FALSE(less(b, a));
    }
    // Without the distance sort the buckets do not count: lightmaps decide first.
    RenderItem items[2] = {Base(), Base()};
    // The two criteria are set against each other: item 0 is far but has the lower lightmap
    // indices, item 1 is near. Lightmaps put item 0 first, distance puts item 1 first, so the flag
    // alone flips the answer.
    items[0].sortDistance = -300.0f;
    items[0].lightmapIndices = 1;
    items[1].sortDistance = -1.0f;
    EXPECT_TRUE((ForwardOpaqueEntryLess{items, false}(Entry(0), Entry(1))));
    EXPECT_FALSE((ForwardOpaqueEntryLess{items, true}(Entry(0), Entry(1))));
}

// Blending needs farther surfaces drawn first, so distance runs opposite to the opaque order: -9
// comes before the base's -4. Renderer order is ascending here and descending for opaque entries,
// while static batch keys descend in both.
TEST_F(ForwardOrderTest, TransparentEntriesOrderFarToNearThenRendererOrderMaterialSlotAndFirstPass)
{
    struct Case
    {
        const char* name;
        void (*first)(RenderItem&);
        void (*second)(RenderItem&);
        bool firstIsFirstPass, secondIsFirstPass;
    };
    const auto none = [](RenderItem&) {};
    // Two entries on the same defaults tie on all fields but the one a row changes. The rows at
    // 0xFFFF, below zero and across zero guard the signedness and width of a field: a queue of -5
    // read as unsigned would sort last instead of first.
    const Case cases[] = {
        {"sorting key", [](RenderItem& i) { i.sortingKey = 0x7FFF8000u; }, none, true, true},
        {"queue", none, [](RenderItem& i) { i.queue = 3001; }, true, true},
        {"far before near", [](RenderItem& i) { i.sortDistance = -9.0f; }, none, true, true},
        {"renderer order ascending", none, [](RenderItem& i) { i.rendererOrder = 1; }, true, true},
        {"material slot", none, [](RenderItem& i) { i.materialIndex = 1; }, true, true},
        {"first pass", none, none, true, false},
        {"lightmaps", [](RenderItem& i) { i.lightmapIndices = 0; }, none, true, true},
        {"static batch descending", [](RenderItem& i) { i.staticBatchKey = 4; }, none, true, true},
        {"static batch descending across zero", none, [](RenderItem& i) { i.staticBatchKey = -3; }, true,
         true},
        {"renderer order at its largest", [](RenderItem& i) { i.rendererOrder = 0xFFFE; },
         [](RenderItem& i) { i.rendererOrder = 0xFFFF; }, true, true},
        {"a queue below zero first", [](RenderItem& i) { i.queue = -5; }, none, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderItem items[2] = {Base(), Base()};
        c.first(items[0]);
        c.second(items[1]);
        // Unlike the opaque comparison this one takes no distance flag; transparent entries are
        // ordered by distance in every case.
        const ForwardTransparentEntryLess less{items};
        const ForwardPassEntry a = Entry(0, 0, c.firstIsFirstPass);
        const ForwardPassEntry b = Entry(1, 0, c.secondIsFirstPass);
        EXPECT_TRUE(less(a, b));
        EXPECT_FALSE(less(b, a));
    }
}

// With every item identical, only the item index is left to decide. Entries go in reversed, so for
// 31 items the first one names item 30, and a sort that left ties as it found them would fail.
TEST_F(ForwardOrderTest, EqualOpaqueEntriesKeepTheirItemOrderThroughTheSort)
{
    for (const size_t count : {size_t(31), size_t(32), size_t(64), size_t(512)})
    {
        SCOPED_TRACE(count);
        std::vector<RenderItem> items(count, Base());
        std::vector<ForwardPassEntry> entries;
        for (size_t i = 0; i < count; ++i)
            entries.push_back(Entry(int32_t(count - 1 - i)));
        // Started with the raw comparison, not through the keyed sort, so this covers the
        // tie-break inside the comparison itself.
        JobFence done =
            StartParallelSort(entries.data(), entries.size(), ForwardOpaqueEntryLess{items.data(), true});
        // The sort works on the vector's storage until the fence is done, so nothing may read the
        // entries or let them go before this wait.
        SyncFence(done);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(entries[i].itemIndex, int32_t(i));
    }
}

// The forward pass sorts opaque entries through one key each; the order
// must be the comparison's exactly. Every field of the key takes a few
// values, distances repeat and include -0, +0 and NaN, and half the items
// have a second, later pass, so ties fall to every level of the order.
TEST_F(ForwardOrderTest, TheKeyedOpaqueSortGivesTheComparisonsOrder)
{
    // These are the values where ordering by float bits and by comparison can part: the two zeros
    // are equal but differ in bits, NaN is unordered with everything, infinity has the largest
    // exponent, and 2 is the one positive distance.
    const float distances[] = {-0.0f,
                               0.0f,
                               -1.0f,
                               -1.5f,
                               -300.0f,
                               2.0f,
                               std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::infinity()};
    for (const bool distanceSort : {true, false})
        for (const size_t count : {size_t(0), size_t(1), size_t(2), size_t(7), size_t(600), size_t(20000)})
        {
            SCOPED_TRACE(testing::Message() << count << (distanceSort ? " distance-sorted" : ""));
            // The seed depends only on the count, so both distance modes sort the same data. The
            // raw generator output is taken modulo n, which gives the same numbers with every
            // standard library.
            std::mt19937 random(uint32_t(count) + 11);
            const auto pick = [&](uint32_t n) { return random() % n; };
            std::vector<RenderItem> items(count, Base());
            dynamic_array<ForwardPassEntry> entries;
            for (size_t i = 0; i < count; ++i)
            {
                RenderItem& item = items[i];
                item.sortingKey = pick(3) == 0 ? 0x80007FFFu : 0x80008000u;
                item.queue = int16_t(pick(4) == 0 ? -5 : 2000 + int32_t(pick(2)));
                item.lightmapIndices = pick(2) == 0 ? 0xFFFFFFFFu : 0xFFFF0000u + pick(3);
                item.staticBatchKey = int32_t(pick(3)) - 1;
                item.rendererOrder = uint16_t(pick(4) == 0 ? 0xFFFF : pick(2));
                // A third of the distances come from the special list; the others are steps of a
                // quarter from 0 down to -1249.75, coarse enough that 20000 items must repeat
                // them.
                item.sortDistance = pick(3) == 0 ? distances[pick(8)] : -float(pick(5000)) * 0.25f;
                // Entries are appended in item order, first pass before the later one. The keyed
                // sort needs that order and refuses the list otherwise.
                entries.push_back(Entry(int32_t(i), 0, true));
                if (pick(2) == 0)
                    entries.push_back(Entry(int32_t(i), 1 + int32_t(pick(2)), false));
            }
            std::vector<ForwardPassEntry> expected(entries.begin(), entries.end());
            // The reference order. std::sort requires a strict weak ordering, so the comparison
            // has to rank NaN distances consistently. It does not keep ties in place, so the match
            // below also depends on the comparison leaving no two entries equal.
            std::sort(expected.begin(), expected.end(), ForwardOpaqueEntryLess{items.data(), distanceSort});
            ASSERT_TRUE(SortForwardOpaqueEntries(items.data(), entries, distanceSort));
            ASSERT_EQ(entries.size(), expected.size());
            for (size_t e = 0; e < expected.size(); ++e)
            {
                // The item index alone would not do: an item can have two entries, and only the
                // word tells its first pass from the later one.
                ASSERT_EQ(entries[e].itemIndex, expected[e].itemIndex) << "entry " << e;
                ASSERT_EQ(entries[e].word, expected[e].word) << "entry " << e;
            }
        }
}

// The refusal must come before anything moves. Item 0 at distance -9 is in a farther bucket than
// the two at -4, so a sort would have put it last; finding it still in front shows the list is
// untouched.
TEST_F(ForwardOrderTest, TheKeyedOpaqueSortRefusesEntriesOutOfItemOrder)
{
    std::vector<RenderItem> items(3, Base());
    items[0].sortDistance = -9.0f;
    dynamic_array<ForwardPassEntry> entries;
    for (int32_t i : {0, 2, 1})
        entries.push_back(Entry(i));
    EXPECT_FALSE(SortForwardOpaqueEntries(items.data(), entries, true));
    EXPECT_EQ(entries[0].itemIndex, 0);
    EXPECT_EQ(entries[1].itemIndex, 2);
    EXPECT_EQ(entries[2].itemIndex, 1);
}

// A NaN that compares false both ways would seem equal to every neighbour and break the
// transitivity a sort depends on, which can scramble entries that have nothing to do with it. The
// check therefore also looks at the entries with ordinary distances.
TEST_F(ForwardOrderTest, NaNDistancesLeaveEveryOtherEntryInOrder)
{
    // One item in twenty with a NaN distance, as a renderer moved to a NaN position gives.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> distance(-500.0f, -0.5f);
    std::vector<RenderItem> items(100000, Base());
    std::vector<ForwardPassEntry> entries;
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Remainder 7 of 20 spreads 5000 NaN items evenly through the 100000, so any stretch of
        // twenty contains one.
        items[i].sortDistance = i % 20 == 7 ? std::numeric_limits<float>::quiet_NaN() : distance(random);
        entries.push_back(Entry(int32_t(i)));
    }
    const auto hasNaN = [&](const ForwardPassEntry& e)
    { return std::isnan(items[size_t(e.itemIndex)].sortDistance); };
    {
        SCOPED_TRACE("opaque, distance-sorted");
        ExpectSortedAroundNaNs(entries, ForwardOpaqueEntryLess{items.data(), true}, hasNaN);
    }
    {
        SCOPED_TRACE("opaque");
        ExpectSortedAroundNaNs(entries, ForwardOpaqueEntryLess{items.data(), false}, hasNaN);
    }
    {
        SCOPED_TRACE("transparent");
        ExpectSortedAroundNaNs(entries, ForwardTransparentEntryLess{items.data()}, hasNaN);
    }
}

// Global because a plugin event is a plain function taking only its number, with no object to
// write to. Events, custom renderables and renderers share it, so it shows their order relative to
// one another.
std::vector<std::string> g_Steps;
void NoteEvent(int32_t event)
{
    g_Steps.push_back("event " + std::to_string(event));
}

// Stands in for a custom renderable: it adds no render nodes and leaves only its name in g_Steps
// when the loop calls Render.
class NotingRenderable : public Renderable
{
public:
    explicit NotingRenderable(std::string name) : m_Name(std::move(name)) {}
    void AddCustomRenderNode(RenderNodeQueue&, uint32_t) override {}
    void Render(const CameraCullingOutput&, ShaderPassContext&) override { g_Steps.push_back(m_Name); }

private:
    std::string m_Name;
};

// Draws only by noting them: "R<name>" for one draw, "M<name>x<count>" for a run.
class NotingRenderer : public TestRenderer
{
public:
    // The bounds are a unit cube centred at z on the camera's axis, so z alone sets how near or
    // far the renderer is.
    NotingRenderer(char name, float z) : TestRenderer(AABB{{0, 0, z}, {0.5f, 0.5f, 0.5f}}), m_Name(name) {}
    void Render(int32_t, const ChannelAssigns&) override { g_Steps.push_back(std::string("R") + m_Name); }
    // A run arrives in one call, so two batched items leave the single step "Max2" rather than
    // two. The name is that of the renderer the call was made on, here the first of the run.
    void RenderMultiple(const BatchInstance*, uint32_t count, const ChannelAssigns&, bool) override
    {
        g_Steps.push_back(std::string("M") + m_Name + "x" + std::to_string(count));
    }
    // The renderer itself never stands in the way of batching, so when a test sees separate draws
    // the loop has decided it.
    bool CanBatch() const override { return true; }

private:
    char m_Name;
};

// A camera with its loop state on the recording device, shaders of the
// given passes and culled renderers to turn into items.
using namespace ShaderAssetTesting;

class ForwardDrawTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();
        Keep(Orvel::Material::GetDefault());
        camera = Produce<Camera>();
        g_Steps.clear();
        // Streams may call only registered functions.
        RegisterRenderPluginEvent(&NoteEvent);
        for (int32_t event : {kCameraEventBeforeForwardOpaque, kCameraEventAfterForwardOpaque,
                              kCameraEventBeforeForwardAlpha, kCameraEventAfterForwardAlpha})
        {
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("event");
            // The stream stores the callback as a 64-bit address together with the event number.
            // Playing the buffer of event 10 calls NoteEvent(10), which leaves "event 10" in
            // g_Steps.
            CommandBufferRecorder(buffer->GetStream())
                .PluginEvent(uint64_t(reinterpret_cast<uintptr_t>(&NoteEvent)), event);
            camera->GetCommandBuffers().Add(event, buffer);
        }
        output.nodes.reserve(16);
    }
    void TearDown() override
    {
        UnregisterRenderPluginEvent(&NoteEvent);
        GetRenderManager()->Clear();
        for (NotingRenderable* renderable : m_Renderables)
        {
            // The manager was given the raw pointer, so the renderable is taken out of it before
            // being deleted.
            GetRenderManager()->RemoveCustomRenderable(renderable);
            delete renderable;
        }
        RenderTexture::SetActive(nullptr);
        // The camera's loop state points at members of this fixture. The pointers are dropped
        // before the cache and the culling output they refer to are emptied.
        State().cullingOutput = nullptr;
        State().shadowCullData = nullptr;
        State().shadowCache = nullptr;
        // The cache can hold maps that came from the render buffer manager, so it is cleared while
        // the manager still exists.
        shadowCache.Clear();
        output.Destroy();
        DestroyRenderBufferManager();
        ShaderAssetTest::TearDown();
    }

    // A shader of one sub-shader whose passes have the given light modes.
    Shader* MakeShader(const std::vector<const char*>& lightModes)
    {
        // Builds the shader as source text. Every pass differs only in its LightMode tag and uses
        // program 0 for vertices and 1 for fragments, so {"ForwardBase", "Always"} gives passes 0
        // and 1 on the same two programs.
        std::string source = "Shader \"Tests/Forward\" {\nSubShader {\n";
        for (const char* mode : lightModes)
            source += std::string("Pass { Tags { \"LightMode\"=\"") + mode +
                      "\" }\nProgram \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
                      "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } }\n";
        source += "} }";
        const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
        // The uncompressed size goes along with the compressed blob; the two must describe the
        // same data.
        return LoadShader(StoredShaderBytes(source, uint32_t(blob.size()), ShaderBlobWriter::Compress(blob)));
    }
    Orvel::Material* MakeMaterial(Shader* shader) { return Keep(Orvel::Material::CreateMaterial(shader, 0)); }
    // Appends the renderer as the next culled node. The node keeps a plain pointer, so the
    // renderer must outlive the draws, and its position in the list is what the light list offsets
    // of the later tests count by.
    void AddCulled(TestRenderer& renderer, Orvel::Material* material)
    {
        renderer.SetMaterials({material->GetInstanceID()});
        // Comes before the matrix and bounds are read, since both are copied into the node below.
        renderer.UpdateTransformInfo();
        CulledRenderer& record = *output.nodes.emplace_back();
        record = CulledRenderer();
        record.renderer = &renderer;
        record.worldMatrix = renderer.GetWorldMatrix();
        record.worldBounds = renderer.GetWorldBounds();
    }
    void AddRenderable(const char* name, int32_t queue)
    {
        m_Renderables.push_back(new NotingRenderable(name));
        GetRenderManager()->AddCustomRenderable(m_Renderables.back(), queue);
    }
    RenderLoopState& State() { return camera->GetRenderLoop(); }
    // One call is one frame's opaque or transparent part: the loop state is set up, pointed at the
    // fixture's data, given a queue range, and the items are rebuilt from the culling output.
    // Setup comes first, and the fields assigned after it are set anew on every call.
    void Draw(bool opaque)
    {
        State().Setup(false, false);
        State().cullingOutput = &output;
        State().shadowCullData = &output.shadowCullData;
        State().shadowCache = &shadowCache;
        // The transparent range begins at the value where the opaque one ends, so no custom
        // renderable can run in both: queue 2000 falls to the opaque call and 3000 to the
        // transparent one.
        State().firstQueue = opaque ? 0 : kLastOpaqueQueue + 1;
        State().endQueue = opaque ? kLastOpaqueQueue + 1 : kLastQueue;
        BuildRenderItems(State(), output, nullptr, -1);
        RenderItemList& items = opaque ? State().opaqueItems : State().transparentItems;
        RenderForwardObjects(State(), items, opaque, false, output.activeLights, false, 0);
    }
    // Counts over everything logged so far, so a test that wants the calls of one draw takes the
    // count before it and subtracts.
    size_t LogCount(const std::string& call)
    {
        const std::string text = device.LogText();
        size_t count = 0;
        for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1))
            ++count;
        return count;
    }

    ScopedRenderTextureCaps caps;
    Camera* camera = nullptr;
    CameraCullingOutput output;
    ShadowCache shadowCache;

private:
    std::vector<NotingRenderable*> m_Renderables;
};

// The renderables are added from the highest queue to the lowest and must run in ascending order,
// between the two events of their list. The opaque list fires events 10 and 11, the transparent
// one 16 and 17.
TEST_F(ForwardDrawTest, AnEmptyListFiresItsEventsAndRunsTheCustomRenderablesOfItsQueueRange)
{
    AddRenderable("overlay 3000", 3000);
    AddRenderable("geometry 2000", 2000);
    AddRenderable("background 1000", 1000);
    Draw(true);
    EXPECT_EQ(g_Steps,
              (std::vector<std::string>{"event 10", "background 1000", "geometry 2000", "event 11"}));
    g_Steps.clear();
    Draw(false);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"event 16", "overlay 3000", "event 17"}));
    g_Steps.clear();
    // With true as the first argument the two events still fire but no custom renderable runs.
    State().Setup(true, false);
    State().cullingOutput = &output;
    RenderForwardObjects(State(), State().opaqueItems, true, false, output.activeLights, false, 0);
    EXPECT_EQ(g_Steps, (std::vector<std::string>{"event 10", "event 11"}));
}

TEST_F(ForwardDrawTest, PassStateIsAppliedOncePerDrawKeyAndRunsOfOneKeyDrawTogether)
{
    Shader* base = MakeShader({"ForwardBase"});
    Orvel::Material* first = MakeMaterial(base);
    Orvel::Material* second = MakeMaterial(base);
    NotingRenderer a('a', 1.0f), b('b', 2.0f), c('c', 3.0f);
    AddCulled(a, first);
    AddCulled(b, first);
    AddCulled(c, second);
    AddRenderable("geometry 2000", 2000);
    const size_t fadesBefore = LogCount("SetLODFade");
    Draw(true);
    // One material's two items batch; the other material's item is a run of its own.
    ASSERT_EQ(g_Steps.size(), 5u);
    EXPECT_EQ(g_Steps[0], "event 10");
    EXPECT_EQ(g_Steps[1], "geometry 2000");
    EXPECT_EQ(g_Steps[4], "event 11");
    // The steps between the renderable and the closing event are sorted first, because this test
    // fixes what is batched and not which of the two runs comes first.
    std::vector<std::string> draws(g_Steps.begin() + 2, g_Steps.begin() + 4);
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{"Max2", "Rc"}));
    // SetLODFade marks one pass application. Three items in two runs give two; applying the pass
    // per item would give three.
    EXPECT_EQ(LogCount("SetLODFade") - fadesBefore, 2u);
}

// The renderers are added farthest first, so the culling order is the reverse of the expected one.
// The second frame repeats the check after the loop state has been used once for each list.
TEST_F(ForwardDrawTest, OpaqueItemsDrawNearToFarWhateverTheirListOrderFrameAfterFrame)
{
    Shader* base = MakeShader({"ForwardBase"});
    NotingRenderer far('a', 8.0f), middle('b', 4.0f), near('c', 2.0f);
    // Materials of their own, so no two items batch into one run.
    AddCulled(far, MakeMaterial(base));
    AddCulled(middle, MakeMaterial(base));
    AddCulled(near, MakeMaterial(base));
    const std::vector<std::string> expected{"event 10", "Rc", "Rb", "Ra", "event 11"};
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        g_Steps.clear();
        Draw(true);
        EXPECT_EQ(g_Steps, expected);
        Draw(false); // the transparent list in between: nothing of its own to draw
    }
}

TEST_F(ForwardDrawTest, AnItemOfTwoUsablePassesIsNeverBatchedAndWithoutAdditionalLightsSkipsForwardAdd)
{
    Shader* shader = MakeShader({"ForwardBase", "Always", "ForwardAdd"});
    Orvel::Material* material = MakeMaterial(shader);
    NotingRenderer a('a', 1.0f), b('b', 2.0f);
    AddCulled(a, material);
    AddCulled(b, material);
    Draw(true);
    // Base passes first (both items), then the "ALWAYS" passes; no light, so no additional pass.
    std::vector<std::string> draws(g_Steps.begin() + 1, g_Steps.end() - 1);
    // Two items with the passes ForwardBase and Always give 4 draws; a ForwardAdd pass would raise
    // it to 6. The first and last steps are the events and are cut off above.
    ASSERT_EQ(draws.size(), 4u);
    for (const std::string& draw : draws)
        EXPECT_EQ(draw[0], 'R') << draw;
}
// Casters for every light; each map a 16 x 16 temporary texture.
class CountingShadowMaps : public ShadowMapRenderer
{
public:
    // Returning a header says that there are casters, which leads the loop on to Render. Nothing
    // is really culled.
    ShadowMapJobHeader* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers) override
    {
        ++culled;
        return OrvelNew<ShadowMapJobHeader>(kMemTempJobAlloc, culling, light, receivers);
    }
    RenderTexture* Render(ShadowMapJobHeader&, ShaderPassContext&, ShadowMapData&) override
    {
        ++rendered;
        // No shadow is drawn; the size is what matters, because the shader's texel offsets are
        // derived from it.
        return GetRenderBufferManager()->GetTempBuffer(16, 16, 1, 0, 0, 0, 1);
    }
    int culled = 0;
    int rendered = 0;
};

// Covers the life of a main light's shadow map over three draws: the first culls casters and
// renders the map, the second opaque draw and the transparent one must not render another.
TEST_F(ForwardDrawTest, TheOpaqueListDrawsItsMainLightsShadowMapOnceAndTheTransparentListDrawsNone)
{
    QualitySettings* quality = Produce<QualitySettings>();
    quality->Reset();
    quality->m_QualitySettings[size_t(quality->m_CurrentQuality)].shadows = 1;
    GetManagerTable().SetManager(kQualitySettingsSlot, quality);
    GetManagerTable().SetManager(kBuildSettingsSlot, Produce<BuildSettings>());
    const ShadowTesting::ScopedShadowCaps caps;
    CountingShadowMaps maps;
    // The renderer pointer is global and maps is a local, so it has to be set back to null before
    // maps goes away.
    SetShadowMapRenderer(&maps);
    // A shadowed directional main light lighting two receivers; shadows reach everywhere.
    SharedLightData* sun = SharedLightData::Create(kMemVertexData);
    sun->Reset();
    sun->m_Type = kLightDirectional;
    sun->m_Intensity = 1.0f;
    sun->m_Shadows.m_Type = 1;
    // The shadow cache is keyed by this number; Find(42) below looks the light up by it.
    sun->ownerInstanceID = 42;
    // Called after the fields it may derive values from have been set.
    sun->Precalc();
    ActiveLight& record = output.activeLights.EmplaceBack();
    record.light = sun;
    record.type = kLightDirectional;
    record.cullingMask = 0xFFFFFFFFu;
    output.activeLights.hasMainLight = true;
    output.activeLights.directionalCount = 1;
    output.shadowCullData.shadowDistance = 100.0f;
    output.shadowCullData.distanceTest.spherical = true;
    output.shadowCullData.distanceTest.sphere = Sphere{{0, 0, 0}, 1000.0f};

    Orvel::Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    NotingRenderer a('a', 1.0f), b('b', 2.0f);
    AddCulled(a, material);
    AddCulled(b, material);
    // Offsets holds one more value than there are nodes: the lights of node n are the entries from
    // offsets[n] up to offsets[n + 1]. Two nodes lit by light 0 give the offsets 0, 1, 2.
    output.lightLists.offsets.push_back(0);
    for (int32_t n = 0; n < 2; ++n)
    {
        output.lightLists.entries.push_back({0, 1.0f});
        output.lightLists.offsets.push_back(int32_t(output.lightLists.entries.size()));
    }
    int32_t offsets = -1;
    ASSERT_TRUE(FindBuiltinVector("_ShadowOffsets3", &offsets));
    Vector4f& texelOffsets = GetGfxDevice().GetBuiltinParamValues().GetVector(offsets);
    // Zeroed first so that the value checked after the draw must have been written by it. For a
    // 16-texel map half a texel is 0.5 / 16 = 0.03125.
    texelOffsets = Vector4f{0, 0, 0, 0};
    Draw(true);
    EXPECT_EQ(maps.culled, 1);
    EXPECT_EQ(maps.rendered, 1);
    // The map must stay in the cache after the draw, as the next draw relies on finding it there.
    ASSERT_NE(shadowCache.Find(42), nullptr);
    // The receivers drew with the 16 x 16 map bound.
    EXPECT_EQ(texelOffsets, (Vector4f{0.5f / 16, 0.5f / 16, 0, 0}));
    // The frame's cache serves later calls: no casters culled, no map drawn again.
    Draw(true);
    EXPECT_EQ(maps.culled, 1);
    EXPECT_EQ(maps.rendered, 1);
    Draw(false);
    EXPECT_EQ(maps.rendered, 1);

    SetShadowMapRenderer(nullptr);
    // The slots are emptied so that the manager table does not keep pointing at objects made for
    // this test.
    GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
    GetManagerTable().SetManager(kBuildSettingsSlot, nullptr);
}
} // namespace

namespace
{
// Items lit alike draw under one pass application whether or not they
// neighbour in the list (a light block kept once for neighbours, compared
// otherwise); an item lit differently between them starts its own. The
// list holds a (lit), c (not lit: a layer the sun leaves out), b and d
// (lit); they draw near to far, a b c d.
TEST_F(ForwardDrawTest, ItemsLitAlikeShareOnePassWhereverTheyStandInTheList)
{
    constexpr uint32_t kUnlitLayer = 5;
    // The culling output releases the light.
    SharedLightData* sun = SharedLightData::Create(kMemVertexData);
    sun->Reset();
    sun->m_Type = kLightDirectional;
    sun->m_Intensity = 1.0f;
    sun->Precalc();
    ActiveLight& light = output.activeLights.EmplaceBack();
    light.light = sun;
    light.type = kLightDirectional;
    // All bits but bit 5, so the light reaches layer 0 and leaves out objects on layer 5.
    light.cullingMask = ~(1u << kUnlitLayer);
    output.activeLights.hasMainLight = true;
    output.activeLights.directionalCount = 1;

    Orvel::Material* material = MakeMaterial(MakeShader({"ForwardBase"}));
    NotingRenderer a('a', 1.0f), b('b', 2.0f), c('c', 3.0f), d('d', 4.0f);
    output.lightLists.offsets.push_back(0);
    // Culling order is a, c, b, d, which keeps the lit a and b from being neighbours in the list
    // although they are neighbours once sorted by distance.
    for (NotingRenderer* renderer : {&a, &c, &b, &d})
    {
        AddCulled(*renderer, material);
        const bool lit = renderer != &c;
        output.nodes.back().layer = lit ? 0 : kUnlitLayer;
        if (lit)
            output.lightLists.entries.push_back({0, 1.0f});
        // Pushed for the unlit node too, which gets an empty range. The offsets become 0, 1, 1, 2,
        // 3, so c, as node 1, runs from 1 to 1; skipping it would shift the lights of b and d by
        // one node.
        output.lightLists.offsets.push_back(int32_t(output.lightLists.entries.size()));
    }
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        g_Steps.clear();
        const size_t fadesBefore = LogCount("SetLODFade");
        Draw(true);
        EXPECT_EQ(g_Steps, (std::vector<std::string>{"event 10", "Max2", "Rc", "Rd", "event 11"}));
        // Three applications: a and b share one, c needs unlit state, and d starts again because c
        // stands between it and the earlier lit run. Sharing by list neighbours alone would split
        // a from b and give four.
        EXPECT_EQ(LogCount("SetLODFade") - fadesBefore, 3u);
    }
}
} // namespace
