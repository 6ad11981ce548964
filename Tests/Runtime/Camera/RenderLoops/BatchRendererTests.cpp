/*
 * Checks when BatchRenderer collects draws and when it sends them out, using renderers that write
 * a short text to g_Draws instead of drawing. A run of several nodes arrives as one RenderMultiple
 * on its first renderer, while a run of one goes through Render with its world matrix on the
 * device. Collected draws stay pending until Flush or until something that does not fit the run,
 * so the order of the texts shows what broke a run and what merely overtook it.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Tests/Runtime/Graphics/Device/ScopedTestDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared by all the renderers so that their relative order is kept; emptied before each test and
// each table case.
std::vector<std::string> g_Draws;

// Draws only by noting them: "R<name>.<sub-mesh>@<world x>" for Render,
// "M<name>x<count>" for RenderMultiple.
class CountingRenderer : public BaseRenderer
{
public:
    CountingRenderer(char name, bool canBatch)
        : BaseRenderer(kRendererDefault), m_Name(name), m_CanBatch(canBatch)
    {
    }
    void Render(int32_t subMesh, const ChannelAssigns&) override
    {
        // Read back from the device, so the text also proves that the matrix was set before Render
        // was called.
        const float x = GetGfxDevice().GetWorldMatrix().GetPosition().x;
        g_Draws.push_back(std::string("R") + m_Name + "." + std::to_string(subMesh) + "@" +
                          std::to_string(int(x)));
    }
    // Notes the count alone; the name in the text is that of the run's first renderer.
    void RenderMultiple(const BatchInstance*, uint32_t count, const ChannelAssigns&, bool) override
    {
        g_Draws.push_back(std::string("M") + m_Name + "x" + std::to_string(count));
    }
    // Matters for renderers handed in directly. Queue nodes carry their own kRenderNodeCanBatch
    // flag, which AddNode sets regardless of this value.
    bool CanBatch() const override { return m_CanBatch; }
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return PPtr<Orvel::Material>(); }
    void UpdateTransformInfo() override {}

private:
    char m_Name;
    bool m_CanBatch;
};

class BatchRendererTest : public testing::Test
{
protected:
    void SetUp() override { g_Draws.clear(); }

    // A node of renderer at world x, batchable or not, with a batch key.
    uint32_t AddNode(CountingRenderer& renderer, float x, bool batchable, uint32_t key = 0)
    {
        RenderNode& node = queue.PushBackNode();
        node.renderer = &renderer;
        node.worldMatrix.SetTranslate(Vector3f(x, 0.0f, 0.0f));
        node.flags = batchable ? kRenderNodeCanBatch : 0;
        node.meshBatchKey = key;
        // The index of the new node, counted from 0 after a cleanup.
        return uint32_t(queue.GetNodeCount() - 1);
    }

    // Declared first, so the device is made before the other members and destroyed after them.
    ScopedTestDevice device{kGfxRendererNone};
    RenderNodeQueue queue;
    ChannelAssigns channels;
    BatchPass pass{nullptr, &channels, BatchPass::kCanBatch};
    ChannelAssigns otherChannels;
    // Differs from pass only in the channel assignments it points to, which is enough to break a
    // run.
    BatchPass otherPass{nullptr, &otherChannels, BatchPass::kCanBatch};
};

TEST_F(BatchRendererTest, RunsOfOnePassAndKeyGoOutTogetherAndEverythingElseBreaksThem)
{
    CountingRenderer a('a', true), b('b', true), c('c', true);
    struct Step
    {
        CountingRenderer* renderer;
        bool batchable;
        bool otherPass;
        uint32_t key;
        bool single; // RenderSingle instead of Add
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> draws; // after the steps and a final flush
    };
    // In the third case 'a' waits until 'b' cannot batch: 'a' is flushed, 'b' is drawn at once,
    // and 'c' with the second 'a' forms a new run named after 'c'.
    const Case cases[] = {
        {"three batchable nodes of one pass and key: one run of three",
         {{&a, true, false, 0, false}, {&b, true, false, 0, false}, {&c, true, false, 0, false}},
         {"Max3"}},
        {"a change of pass flushes the first alone through Render",
         {{&a, true, false, 0, false}, {&b, true, true, 0, false}},
         {"Ra.0@0", "Rb.0@1"}},
        {"a node that cannot batch flushes, draws at once and a new run starts",
         {{&a, true, false, 0, false},
          {&b, false, false, 0, false},
          {&c, true, false, 0, false},
          {&a, true, false, 0, false}},
         {"Ra.0@0", "Rb.0@1", "Mcx2"}},
        {"RenderSingle draws before the collected run, which stays",
         {{&a, true, false, 0, false}, {&b, true, false, 0, false}, {&c, true, false, 0, true}},
         {"Rc.0@2", "Max2"}},
        {"a change of batch key breaks the run",
         {{&a, true, false, 1, false}, {&b, true, false, 1, false}, {&c, true, false, 2, false}},
         {"Max2", "Rc.0@2"}},
    };
    // The same runs collecting into an array kept from case to case, which
    // starts each one holding an entry a previous batch never flushed.
    dynamic_array<BatchInstance> kept(kMemTempAlloc);
    // Both kinds of storage must give the same draws.
    for (const bool keptStorage : {false, true})
        for (const Case& testCase : cases)
        {
            SCOPED_TRACE(testCase.what);
            SCOPED_TRACE(keptStorage ? "kept storage" : "own storage");
            g_Draws.clear();
            // Restarts the node indices, so in each case the index of a node equals its x
            // position.
            queue.Cleanup();
            // The stale entry must be dropped when the batch is made; otherwise the first case
            // would count four instead of three.
            kept.push_back(BatchInstance{});
            std::unique_ptr<BatchRenderer> batch = keptStorage ? std::make_unique<BatchRenderer>(&queue, kept)
                                                               : std::make_unique<BatchRenderer>(&queue);
            // Grows by one per step, so the number after "@" names the step that was drawn.
            float x = 0.0f;
            for (const Step& step : testCase.steps)
            {
                const uint32_t node = AddNode(*step.renderer, x++, step.batchable, step.key);
                const BatchPass& used = step.otherPass ? otherPass : pass;
                if (step.single)
                    batch->RenderSingle(node, 0, used);
                else
                    batch->Add(node, 0, used);
            }
            // Sends out the last run, which no later node has broken.
            batch->Flush();
            EXPECT_EQ(g_Draws, testCase.draws);
            EXPECT_FALSE(batch->HasPendingDraws());
        }
}

// The nodes are batchable, but the pass lacks kCanBatch, so each draw appears without a Flush. The
// loop index is also the sub-mesh, hence "Ra.1@1".
TEST_F(BatchRendererTest, APassThatCannotBatchDrawsEveryNodeAtOnce)
{
    CountingRenderer a('a', true);
    BatchRenderer batch(&queue);
    const BatchPass unbatched{nullptr, &channels, 0};
    for (int i = 0; i < 3; ++i)
        batch.Add(AddNode(a, float(i), true), i, unbatched);
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"Ra.0@0", "Ra.1@1", "Ra.2@2"}));
    EXPECT_FALSE(batch.HasPendingDraws());
}

TEST_F(BatchRendererTest, RenderersHandedInDirectlyBatchWhenTheyCanAndDrawAtTheirMatrix)
{
    CountingRenderer batching('a', true), lone('b', false);
    // Without a queue, each renderer has to come with its own matrix.
    BatchRenderer batch(nullptr);
    Matrix4x4f at5, at7;
    at5.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    at7.SetTranslate(Vector3f(7.0f, 0.0f, 0.0f));
    batch.AddRenderer(batching, at5, 0, 0, pass);
    // Another sub-mesh does not break the run: 0 and 1 go out together as "Max2".
    batch.AddRenderer(batching, at5, 0, 1, pass);
    batch.AddRenderer(lone, at7, 0, 3, pass); // cannot batch: flushes, draws now
    batch.AddRenderer(batching, at5, 0, 2, pass);
    // Overtakes the entry collected just before it, so "Rb.4@7" comes ahead of "Ra.2@5".
    batch.RenderRenderer(lone, at7, 0, 4, pass); // at once, the run stays
    batch.Add(0, 0, pass);                       // no node list: nothing
    batch.Flush();
    EXPECT_EQ(g_Draws, (std::vector<std::string>{"Max2", "Rb.3@7", "Rb.4@7", "Ra.2@5"}));
}

// Batch draws add their count and single draws add 100 plus the node index, so the two kinds
// cannot be confused.
std::vector<uint32_t> g_CallbackCounts;
void NoteBatchDraw(const RenderNodeQueue&, const BatchInstance*, uint32_t count, const ChannelAssigns&, bool)
{
    g_CallbackCounts.push_back(count);
}
void NoteDraw(const RenderNodeQueue&, uint32_t nodeIndex, const ChannelAssigns&, int32_t)
{
    g_CallbackCounts.push_back(100 + nodeIndex);
}

TEST_F(BatchRendererTest, NodeCallbacksDrawInPlaceOfTheRenderer)
{
    CountingRenderer a('a', true);
    g_CallbackCounts.clear();
    BatchRenderer batch(&queue);
    for (int i = 0; i < 2; ++i)
    {
        // The queue starts empty, so these nodes are 0 and 1, the indices passed to Add.
        queue.GetNode(AddNode(a, float(i), true)).batchDraw = &NoteBatchDraw;
        batch.Add(uint32_t(i), 0, pass);
    }
    // Ends the run of two, so that the next node is drawn alone and takes the single callback.
    batch.Flush();
    const uint32_t lone = AddNode(a, 2.0f, true);
    queue.GetNode(lone).draw = &NoteDraw;
    batch.Add(lone, 0, pass);
    batch.Flush();
    // One batch of 2, then node 2 on its own as 102.
    EXPECT_EQ(g_CallbackCounts, (std::vector<uint32_t>{2, 102}));
    // A callback replaces the renderer's own draw instead of adding to it.
    EXPECT_TRUE(g_Draws.empty());
}
} // namespace
