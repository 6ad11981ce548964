/*
 * Runs canvases through the batching pipeline and checks what comes out: batches, draw calls,
 * vertex bytes and the intermediate renderers handed to the scene or to a camera. Elements are
 * built as quads sharing one material, UpdateBatches or UpdateCanvasBatches starts the geometry
 * work, and EndJobs comes before most reads of the results. A capturing device stands in as the
 * current graphics device, so a test can read back the vertices that were written. The emit tests
 * go one step further and count list entries before and after a camera callback. A last fixture
 * adds a real job queue, so that one canvas can still be in work while another is changed.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasBatchData.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <algorithm>
#include <cstring>
#include <map>

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
// Keeps what the geometry jobs wrote into each buffer.
class CanvasCapturingDevice : public DrawCapturingDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override
    {
        // The pointer and the requested size are remembered here because EndBufferWrite receives
        // neither of them.
        void* memory = DrawCapturingDevice::BeginBufferWrite(buffer, offset, size);
        mapped[buffer] = {memory, size};
        return memory;
    }
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override
    {
        // A buffer with no recorded begin gets a null pointer and size 0 from the map lookup, so
        // it is skipped below.
        const auto& [memory, size] = mapped[buffer];
        // A null mapping leaves the previous capture of that buffer in place. The copy length is
        // capped by the mapped size, so a larger bytesWritten cannot read past the mapping.
        if (memory != nullptr)
            written[buffer].assign(static_cast<uint8_t*>(memory),
                                   static_cast<uint8_t*>(memory) + std::min(bytesWritten, size));
        // The base class ends the write last, because the copy above needs the memory while it is
        // still mapped.
        DrawCapturingDevice::EndBufferWrite(buffer, bytesWritten);
    }

    // Neither map is ever emptied, so an entry holds the latest write to that buffer address, even
    // after the buffer has been released.
    std::map<GfxBuffer*, std::pair<void*, uint32_t>> mapped;
    std::map<GfxBuffer*, std::vector<uint8_t>> written;
};

class CanvasBatchDataTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the capturing device replaces the current one before a
        // test makes its first canvas.
        GUIFixture::SetUp();
        SetGfxDevice(&device);
        material = Orvel::Material::CreateMaterialObject();
    }
    void TearDown() override
    {
        // The base teardown runs while the capturing device is still current. The device is a
        // member of the fixture, so it outlives this call, and the global pointer is cleared
        // before it is destroyed.
        GUIFixture::TearDown();
        SetGfxDevice(nullptr);
    }

    // Builds a child of the canvas with a quad of 4 vertices and 6 indices. The material count has
    // to be set before the material, since an index outside the count is refused.
    CanvasRenderer* Element(Canvas* canvas, float x, float y, float w, float h)
    {
        CanvasRenderer* renderer = MakeElement("Element", canvas->GetGameObject());
        renderer->SetMesh(&MakeQuadMesh(x, y, w, h));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material, 0);
        return renderer;
    }

    // Reads the first three floats of a vertex out of the captured bytes. A missing or short
    // capture yields {0, 0, 0} instead of a failure, so a useful check expects a position other
    // than the origin. Call it after EndJobs, when the write has finished.
    std::vector<float> Position(UI::CanvasBatchData& data, uint32_t vertex)
    {
        const std::vector<uint8_t>& bytes = device.written[data.GetVertexBuffer()];
        std::vector<float> p(3);
        // The whole vertex must have been captured: vertex 4 needs at least 5 strides of bytes.
        if (bytes.size() >= (vertex + 1) * UI::kCanvasVertexStride)
            std::memcpy(p.data(), &bytes[vertex * UI::kCanvasVertexStride], sizeof(float) * 3);
        return p;
    }

    CanvasCapturingDevice device;
    Orvel::Material* material = nullptr;
};

TEST_F(CanvasBatchDataTest, AnUpdateBatchesTheCanvasIntoItsBuffers)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas, 0, 0, 10, 10);
    Element(canvas, 20, 0, 10, 10);
    canvas->UpdateBatches(false);
    UI::CanvasBatchData& data = canvas->GetBatchData();
    // The jobs fill the batches, draw calls and buffers, so they are waited for before anything is
    // read.
    data.EndJobs();
    // The two quads share a material and lie apart, so they merge: 2 x 4 vertices and 2 x 6
    // indices in a single draw call.
    ASSERT_EQ(data.GetBatches().size(), 1u);
    ASSERT_EQ(data.GetUsedDrawCalls(), 1);
    EXPECT_EQ(data.GetDrawCalls()[0].range.vertexCount, 8u);
    EXPECT_EQ(data.GetDrawCalls()[0].range.indexCount, 12u);
    EXPECT_EQ(data.GetBatches()[0].material, material->GetInstanceID());
    ASSERT_NE(data.GetVertexBuffer(), nullptr);
    // The canvas transform sits at the screen centre: entries are in its local space.
    EXPECT_EQ(Position(data, 4), (std::vector<float>{20, 0, 0}));
    // The right edge of the second quad: 20 + 10 = 30.
    EXPECT_FLOAT_EQ(data.GetBounds().m_Max.x, 30.0f);
    EXPECT_FLOAT_EQ(canvas->GetCombinedBounds().m_Max.x, 30.0f);
}

TEST_F(CanvasBatchDataTest, AnInvisibleCanvasKeepsItsBuffersButDrawsNothing)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas, 0, 0, 10, 10);
    canvas->UpdateBatches(false);
    canvas->GetBatchData().EndJobs();
    // Makes sure there was something to draw first, so that the empty list further down is an
    // effect of the group.
    ASSERT_EQ(canvas->GetBatchData().GetBatches().size(), 1u);
    // A group with alpha 0 on the canvas object itself hides everything in it.
    AddGroup(canvas->GetGameObject(), 0.0f);
    canvas->MarkRenderData(UI::CanvasRenderData::kCanvasRebatch);
    canvas->UpdateBatches(false);
    canvas->GetBatchData().EndJobs();
    EXPECT_TRUE(canvas->GetBatchData().GetBatches().empty());
    EXPECT_NE(canvas->GetBatchData().GetVertexBuffer(), nullptr);
}

TEST_F(CanvasBatchDataTest, ADestroyedMaterialDrawsNothing)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas, 0, 0, 10, 10);
    // The element took the material while it was alive, so batching now meets a reference to a
    // destroyed object.
    DestroyObjectImmediate(material, true);
    canvas->UpdateBatches(false);
    canvas->GetBatchData().EndJobs();
    EXPECT_TRUE(canvas->GetBatchData().GetBatches().empty());
}

TEST_F(CanvasBatchDataTest, ReleasingFreesTheBuffersAndTheNextUpdateRebuilds)
{
    Canvas* canvas = MakeCanvas("Canvas");
    Element(canvas, 0, 0, 10, 10);
    canvas->UpdateBatches(false);
    // The test does not call EndJobs between the update and this release.
    UI::ReleaseAllCanvasBatchResources();
    EXPECT_EQ(canvas->GetBatchData().GetVertexBuffer(), nullptr);
    EXPECT_TRUE(canvas->GetBatchData().GetBatches().empty());
    // Nothing was marked dirty since the release, so this update has to rebuild because the
    // resources are gone.
    canvas->UpdateBatches(false);
    canvas->GetBatchData().EndJobs();
    EXPECT_EQ(canvas->GetBatchData().GetBatches().size(), 1u);
}

TEST_F(CanvasBatchDataTest, ANestedCanvasIsBatchedAtItsPlaceholder)
{
    Canvas* root = MakeCanvas("Root");
    Element(root, 0, 0, 10, 10);
    Canvas* nested = MakeCanvas("Nested", root->GetGameObject());
    Element(nested, 0, 0, 10, 10);
    UI::UpdateCanvasBatches();
    root->GetBatchData().EndJobs();
    nested->GetBatchData().EndJobs();
    // One batch for the root's own element and one placeholder at index 1, where the nested canvas
    // is to be drawn. The nested geometry stays in the nested canvas's own batch data.
    ASSERT_EQ(root->GetBatchData().GetBatches().size(), 2u);
    EXPECT_EQ(root->GetBatchData().GetBatches()[1].nested, 1);
    EXPECT_EQ(nested->GetBatchData().GetBatches().size(), 1u);
}

TEST_F(CanvasBatchDataTest, WorldSpaceBatchesBecomeRenderersOfTheScene)
{
    IntermediateRenderers& scene = GetRendererScene().GetIntermediateRenderers();
    // The scene's list is shared beyond this test, so it is emptied first to make the count exact,
    // and again at the end so that no node is left behind for a canvas of this test.
    scene.Clear(0);
    Canvas* canvas = MakeCanvas("World", nullptr, UI::kWorldSpace);
    Element(canvas, 0, 0, 10, 10);
    UI::UpdateCanvasBatches();
    UI::EmitWorldSpaceCanvases();
    ASSERT_EQ(scene.GetCount(), 1u);
    const BaseRenderer* renderer = scene.GetNodes()[0].renderer;
    // Both 16-bit halves are 0x8000 for a value of 0, the midpoint of the range, which leaves room
    // for negative values to sort below it as unsigned numbers.
    EXPECT_EQ(renderer->GetSortKey(), 0x80008000u) << "layer value 0, order 0";
    EXPECT_EQ(renderer->GetSecondarySortKey(), 1);
    // The downcast relies on the count check above: the list was empty, so its single node came
    // from the canvas emit.
    const auto* batch = static_cast<const CanvasBatchIntermediateRenderer*>(renderer);
    ASSERT_EQ(batch->GetSubBatches().size(), 1u);
    EXPECT_EQ(batch->GetSubBatches()[0].range.vertexCount, 4u);
    scene.Clear(0);
}

// A script-driven render lists, through the registry's list 24, what its camera sees and the frame has not
// already listed: a canvas listed in the scene or the camera's list again would draw twice.
TEST_F(CanvasBatchDataTest, AScriptDrivenRenderListsEachCanvasItSeesOnce)
{
    struct Case
    {
        const char* name;
        UI::CanvasRenderMode mode;
        bool cameraEnabled;
        bool frameEmitted; // the frame's slot for that mode ran first
        bool nested;       // the elements sit in a nested canvas under the listed one
        // The scene count is checked at the end of a case. The camera counts are taken on either
        // side of the cameraRendering callback, after the frame's own slot if that ran.
        size_t sceneCount, cameraCountBefore, cameraCountAfter;
    };
    // Reading two rows: with a disabled camera the frame slot lists nothing, so the camera goes
    // from 0 to 1 in the callback. A world space canvas already emitted sits in the scene, so the
    // scene has 1 and the camera stays at 0.
    const Case cases[] = {
        {"disabled camera's canvas: only on demand", UI::kScreenSpaceCamera, false, true, false, 0, 0, 1},
        {"enabled camera's canvas already listed", UI::kScreenSpaceCamera, true, true, false, 0, 1, 1},
        {"enabled camera's canvas before its slot", UI::kScreenSpaceCamera, true, false, false, 0, 0, 1},
        {"world space before its slot", UI::kWorldSpace, true, false, false, 0, 0, 1},
        {"world space already in the scene", UI::kWorldSpace, true, true, false, 1, 0, 0},
        {"nested world space already in the scene", UI::kWorldSpace, true, true, true, 1, 0, 0},
    };
    IntermediateRenderers& scene = GetRendererScene().GetIntermediateRenderers();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.Clear(0);
        Orvel::GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
        auto* camera = static_cast<Camera*>(cameraObject->FindComponentOfClass(Camera::kClassID));
        Canvas* canvas = MakeCanvas("Canvas", nullptr, c.mode);
        // A world space canvas is left without a camera and must still be found by the camera that
        // renders.
        if (c.mode == UI::kScreenSpaceCamera)
            canvas->SetWorldCamera(camera);
        Element(c.nested ? MakeCanvas("Nested", canvas->GetGameObject()) : canvas, 0, 0, 10, 10);
        // The enabled state has to be settled before the emit step below, which lists a camera's
        // canvas or skips it accordingly.
        camera->SetEnabled(c.cameraEnabled);
        // Batches are built before either emit path runs, since those paths turn finished batches
        // into renderers.
        UI::UpdateCanvasBatches();
        if (c.frameEmitted)
            c.mode == UI::kWorldSpace ? UI::EmitWorldSpaceCanvases() : UI::EmitCameraSpaceCanvases();
        IntermediateRenderers& list = camera->GetIntermediateRenderers();
        EXPECT_EQ(list.GetCount(), c.cameraCountBefore);
        // Stands for the start of a script-driven render of this camera; the handlers registered
        // for it add what is still missing.
        GetCallbackRegistry().cameraRendering.Invoke(*camera);
        EXPECT_EQ(list.GetCount(), c.cameraCountAfter);
        EXPECT_EQ(scene.GetCount(), c.sceneCount);
        // Both lists are emptied while the canvas and camera still exist; this one is reached
        // through the camera destroyed just below.
        list.Clear(0);
        scene.Clear(0);
        DestroyObjectImmediate(canvas->GetGameObject(), true);
        DestroyObjectImmediate(cameraObject, true);
    }
}

// Batch jobs of one canvas run on workers while the main thread changes and syncs another.
class CanvasBatchDataThreadedTest : public CanvasBatchDataTest
{
protected:
    void SetUp() override
    {
        // The queue must exist before the first canvas is made and be destroyed after the last one
        // is gone, so set-up and teardown mirror each other.
        CreateJobQueue();
        CanvasBatchDataTest::SetUp();
    }
    void TearDown() override
    {
        CanvasBatchDataTest::TearDown();
        DestroyJobQueue();
    }
};

TEST_F(CanvasBatchDataThreadedTest, JobsRunWhileOtherCanvasesSync)
{
    Canvas* busy = MakeCanvas("Busy");
    // A grid of 50 columns and 60 rows. A step of 12 with quads of size 10 leaves a gap of 2, so
    // no two overlap and all 3000 can share one batch.
    for (int i = 0; i < 3000; ++i)
        Element(busy, float(i % 50) * 12.0f, float(i / 50) * 12.0f, 10, 10);
    Canvas* other = MakeCanvas("Other");
    std::vector<CanvasRenderer*> others;
    for (int i = 0; i < 20; ++i)
        others.push_back(Element(other, float(i) * 12.0f, 0, 10, 10));
    for (int frame = 0; frame < 3; ++frame)
    {
        // Nothing in this canvas changes between frames, so the mark is what asks for new batch
        // work each time.
        busy->MarkRenderData(UI::CanvasRenderData::kCanvasRebatch);
        busy->UpdateBatches(false);
        // The colour is the same in every frame, but SetColor queues the renderer even for an
        // equal value, so this canvas has something to sync each time.
        for (CanvasRenderer* renderer : others)
            renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
        other->UpdateBatches(false);
        // The second canvas is finished first, while the jobs of the large one may still be
        // running.
        other->GetBatchData().EndJobs();
        busy->GetBatchData().EndJobs();
        EXPECT_EQ(busy->GetBatchData().GetBatches().size(), 1u);
        // 3000 quads x 4 vertices = 12000 here, and 20 x 4 = 80 for the other canvas.
        EXPECT_EQ(busy->GetBatchData().GetDrawCalls()[0].range.vertexCount, 12000u);
        EXPECT_EQ(other->GetBatchData().GetDrawCalls()[0].range.vertexCount, 80u);
    }
}
} // namespace
