/*
 * Follows a change on a single renderer from its setter to the canvas entry. A setter raises dirty
 * bits and queues the renderer with the canvas manager, and SyncDirtyRenderers then copies the
 * state into the entry, updates the totals and clears bits and queue. Tests therefore sync between
 * steps to start from zero, and call Refresh where the list of entries itself has to change.
 * Separate tests cover refused input, the bounds check for sub-meshes and the destruction of a
 * renderer.
 */
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"

using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
class CanvasRendererTest : public GUIFixture
{
protected:
    // Refreshing links the element to its entry and leaves it with no dirty bits and an empty
    // queue, which the tests take as their starting point.
    void SetUp() override
    {
        GUIFixture::SetUp();
        canvas = MakeCanvas("Canvas");
        element = MakeElement("Element", canvas->GetGameObject());
        Refresh(canvas);
    }
    // Looks the entry up again on each call, because a rebuild can give the element another index;
    // do not hold the reference across a Refresh.
    const UI::CanvasRenderEntry& MainEntry()
    {
        return canvas->GetRenderData().GetEntry(element->GetMainLink().entryIndex);
    }
    size_t Queued() { return UI::GetCanvasManagerPtr()->GetDirtyRendererCount(canvas); }

    Canvas* canvas = nullptr;
    CanvasRenderer* element = nullptr;
};

TEST_F(CanvasRendererTest, SettersMarkTheirBitsAndQueue)
{
    Orvel::Material* material = Orvel::Material::CreateMaterialObject();
    // Each expected value contains 0x800 plus the bits of the setter itself. Clear combines those
    // of colour, material and mesh and adds one more: 0x840 | 0x808 | 0x825 | 0x400 = 0xc6d. The
    // rows share one element and depend on their order: the material count must be raised before
    // material 0 can be set. The lambdas capture nothing, so that they convert to plain function
    // pointers, and get the material as an argument.
    const struct
    {
        const char* name;
        void (*change)(CanvasRenderer&, Orvel::Material*);
        uint16_t bits;
    } cases[] = {
        {"colour", [](CanvasRenderer& r, Orvel::Material*) { r.SetColor(ColorRGBAf(1, 1, 1, 1)); }, 0x840},
        {"clip on",
         [](CanvasRenderer& r, Orvel::Material*) {
             r.EnableRectClipping(Rectf{1, 2, 3, 4});
         },
         0x810},
        {"material count", [](CanvasRenderer& r, Orvel::Material*) { r.SetMaterialCount(2); }, 0x808},
        {"material", [](CanvasRenderer& r, Orvel::Material* m) { r.SetMaterial(m, 0); }, 0x808},
        {"mesh", [](CanvasRenderer& r, Orvel::Material*) { r.SetMesh(nullptr); }, 0x825},
        {"cull", [](CanvasRenderer& r, Orvel::Material*) { r.SetCull(true); }, 0xa00},
        {"clear", [](CanvasRenderer& r, Orvel::Material*) { r.Clear(); }, 0xc6d},
    };
    for (const auto& c : cases)
    {
        // Guards the isolation of the cases: the sync at the end of the previous one must have
        // cleared its bits.
        ASSERT_EQ(element->GetDirtyFlags(), 0) << c.name;
        c.change(*element, material);
        EXPECT_EQ(element->GetDirtyFlags(), c.bits) << c.name;
        EXPECT_EQ(Queued(), 1u) << c.name;
        UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    }
    // The same colour again still queues.
    element->SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(element->GetDirtyFlags(), 0x840);
}

TEST_F(CanvasRendererTest, UnchangedValuesQueueNothing)
{
    // The calls below repeat the values a new renderer already has, so none of them may raise a
    // bit or enter the queue.
    EXPECT_EQ(element->GetMaterialCount(), 0);
    element->DisableRectClipping();
    element->SetCull(false);
    element->SetMaterialCount(0);
    element->SetTexture(nullptr);
    EXPECT_EQ(element->GetDirtyFlags(), 0);
    EXPECT_EQ(Queued(), 0u);
}

TEST_F(CanvasRendererTest, BadMaterialIndicesAndCountsChangeNothing)
{
    Orvel::Material* material = Orvel::Material::CreateMaterialObject();
    // One slot of each kind makes index 0 the sole valid one. The sync then clears the bits of
    // this set-up, so that a bit found later could come from a refused call alone.
    element->SetMaterialCount(1);
    element->SetPopMaterialCount(1);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    // Below the range, the first index past the end, and far outside it. Three indices through two
    // setters give the six errors counted below.
    for (int32_t index : {-1, 1, 1000})
    {
        element->SetMaterial(material, index);
        element->SetPopMaterial(material, index);
    }
    // Refused with one message of its own, leaving the count at 1 instead of setting it to 0.
    element->SetMaterialCount(-3);
    EXPECT_EQ(CountLogged(kLogTypeError, "Failed setting material. Index is out of bounds."), 6u);
    EXPECT_EQ(CountLogged(kLogTypeError, "negative"), 1u);
    EXPECT_EQ(element->GetMaterialCount(), 1);
    EXPECT_EQ(element->GetMaterial(0), nullptr);
    EXPECT_EQ(element->GetDirtyFlags(), 0);
}

TEST_F(CanvasRendererTest, EntriesKeepSubMeshesForWhichThereAreMaterials)
{
    Orvel::Material* material = Orvel::Material::CreateMaterialObject();
    // Three sub-meshes of 4 vertices each meet a single material: the entry keeps 1 sub-mesh, yet
    // the total is 3 x 4 = 12.
    element->SetMesh(&MakeQuadMesh(0, 0, 10, 10, 3));
    element->SetMaterialCount(1);
    element->SetMaterial(material, 0);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_EQ(MainEntry().subMeshCount, 1);
    EXPECT_EQ(MainEntry().materials[0], material->GetInstanceID());
    EXPECT_EQ(canvas->GetRenderData().GetVertexTotal(), 12) << "every sub-mesh counts in the totals";
    EXPECT_TRUE(canvas->GetRenderData().HasFlags(UI::CanvasRenderData::kCanvasRebatch));
}

TEST_F(CanvasRendererTest, APopInstructionCountsTwice)
{
    element->SetHasPopInstruction(true);
    element->SetMesh(&MakeQuadMesh(0, 0, 10, 10));
    // The pop instruction adds an entry of its own, so a full refresh is used here and not just a
    // sync.
    Refresh(canvas);
    // One quad drawn twice: 2 x 4 vertices and 2 x 6 indices.
    EXPECT_EQ(canvas->GetRenderData().GetVertexTotal(), 8);
    EXPECT_EQ(canvas->GetRenderData().GetIndexTotal(), 12);
    element->SetCull(true);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_EQ(canvas->GetRenderData().GetVertexTotal(), 0) << "a culled renderer contributes nothing";
}

TEST_F(CanvasRendererTest, MovingTheCanvasRebuildsNoGeometryUnlessPixelPerfect)
{
    element->SetMesh(&MakeQuadMesh(0, 0, 10, 10));
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    for (bool pixelPerfect : {false, true})
    {
        canvas->SetPixelPerfect(pixelPerfect);
        // Clears what the switch of the pixel-perfect setting may have marked, so the bits checked
        // below come from the rotation alone.
        UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
        // A turn of 45 degrees about z: the components are the sine and cosine of 22.5 degrees.
        TransformOf(canvas->GetGameObject())
            .SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.38268343f, 0.9238795f));
        // The two modes share 0x013 and differ in 0x800, which is added with pixel-perfect on. The
        // mesh bit stays clear in both.
        EXPECT_EQ(element->GetDirtyFlags(), pixelPerfect ? 0x813 : 0x013) << pixelPerfect;
        EXPECT_EQ(element->GetDirtyFlags() & UI::kMeshDirty, 0);
        UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
        // Turned back and synced so that the second pass again starts from an unrotated canvas;
        // otherwise setting the same rotation would change nothing.
        TransformOf(canvas->GetGameObject()).SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
        UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    }
}

TEST_F(CanvasRendererTest, AnAlpha8TextureSetsTheAlphaFlag)
{
    Texture2D* alpha = CreateTexture2DObject();
    ASSERT_TRUE(alpha->InitTexture(4, 4, kTexFormatAlpha8, 0));
    Texture2D* colour = CreateTexture2DObject();
    ASSERT_TRUE(colour->InitTexture(4, 4, kTexFormatRGBA32, 0));
    element->SetMaterialCount(1);
    element->SetTexture(alpha);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_TRUE(MainEntry().alphaTexture);
    // Going from the alpha texture to a colour one shows that the flag is worked out anew at each
    // sync and does not stick.
    element->SetTexture(colour);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_FALSE(MainEntry().alphaTexture);
}

TEST_F(CanvasRendererTest, GroupAlphaReachesTheEntry)
{
    // The test marks nothing itself: adding or disabling the group must queue the renderer, or the
    // sync would leave the old alpha in the entry.
    UI::CanvasGroup* group = AddGroup(element->GetGameObject(), 0.5f);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_FLOAT_EQ(MainEntry().groupAlpha, 0.5f);
    group->SetEnabled(false);
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    EXPECT_FLOAT_EQ(MainEntry().groupAlpha, 1.0f);
}

TEST_F(CanvasRendererTest, SubMeshesOutsideTheMeshDataAreRefused)
{
    SharedMeshData* shared = MakeQuadMesh(0, 0, 1, 1).AcquireSharedMeshData();
    // The index data is replaced below, so the test works on a clone and leaves the mesh's shared
    // data untouched. The acquired reference is given back at once; the clone is released at the
    // end.
    SharedMeshData* data = shared->Clone();
    shared->Release();
    ASSERT_EQ(data->vertexData.GetVertexCount(), 4u);
    // Twelve bytes of 16-bit indices. The last one, 9, lies past the 4 vertices and is reached
    // just by ranges that read all six.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 9};
    data->indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices),
                             reinterpret_cast<const uint8_t*>(indices) + sizeof(indices));
    // In numbers: 2 + 6 x 2 = 14 bytes exceeds 12; offset 1 is not a multiple of the 2-byte index;
    // vertices 2 + 4 = 6 exceed 4; index 0 lies below a first vertex of 1. In the last row
    // 0x80000001 x 2 wraps to 2 in 32 bits, and 0xfffffffe + 2 wraps to 0, which would look like a
    // fit, so the check must use wider arithmetic or avoid the overflow.
    const struct
    {
        const char* name;
        uint32_t firstIndexByte, indexCount, firstVertex, vertexCount;
        bool fits;
    } cases[] = {
        {"inside", 0, 5, 0, 4, true},
        {"an index past the vertices", 0, 6, 0, 4, false},
        {"index bytes past the data", 2, 6, 0, 4, false},
        {"odd index offset", 1, 2, 0, 4, false},
        {"vertex range past the data", 0, 3, 2, 4, false},
        {"index below the first vertex", 0, 3, 1, 3, false},
        {"huge counts do not wrap", 0xfffffffe, 0x80000001, 0, 4, false},
    };
    for (const auto& c : cases)
    {
        SubMesh subMesh;
        subMesh.range.firstIndexByte = c.firstIndexByte;
        subMesh.range.indexCount = c.indexCount;
        subMesh.range.firstVertex = c.firstVertex;
        subMesh.range.vertexCount = c.vertexCount;
        EXPECT_EQ(UI::CanvasSubMeshFitsData(subMesh, *data), c.fits) << c.name;
    }
    data->Release();
}

TEST_F(CanvasRendererTest, DestroyingARendererEmptiesItsSlot)
{
    element->SetMesh(&MakeQuadMesh(0, 0, 10, 10));
    UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
    // Read beforehand, because the element pointer is no longer usable once its object is
    // destroyed.
    const int32_t slot = element->GetMainLink().slot;
    DestroyObjectImmediate(element->GetGameObject(), true);
    EXPECT_EQ(canvas->GetRenderData().GetLinks()[static_cast<size_t>(slot)], nullptr);
    // The slot is emptied at once, while the entries wait for the rebuild that this flag asks for.
    EXPECT_TRUE(canvas->GetRenderData().HasFlags(UI::CanvasRenderData::kCanvasRestructure));
    EXPECT_EQ(Queued(), 0u);
}
} // namespace
