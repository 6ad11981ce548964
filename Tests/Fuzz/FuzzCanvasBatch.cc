// Builds a canvas hierarchy from arbitrary bytes (canvases of every render
// mode, nested or not, canvas groups and canvas renderers under them, at
// NaN, infinite and huge positions, some rotated) whose renderers get meshes
// with odd sub-meshes (any topology and count, indices past the vertices,
// more than 65,535 vertices), clip rects and materials, some destroyed after
// they were set; then runs two frames of the canvas steps on the recording
// device: rects, camera placement, batch jobs on workers, overlay drawing of
// both displays and the one-frame renderers of the camera and world
// canvases, with changes between the frames. Nothing may crash or overrun,
// and every draw call of every canvas must lie in its canvas's buffers with
// each of its indices inside its vertex range.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderers.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasBatchData.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Hands out the fuzz input front to back. The position only moves forward and every value is built
// from single bytes, so the same bytes lead to the same hierarchy, and inserting a byte shifts the
// meaning of all that follow.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Done() const { return m_At >= m_Size; }
    // Past the end this gives 0 without moving on, so builders need no length checks. Loops that
    // should stop with the input must ask Done() themselves.
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Coordinate()
    {
        // The selector byte gives NaN, 1e30 or minus infinity for remainders 0 to 2, which take no
        // second byte. Remainder 3 gives -128,000 to 127,000, and the other four -256 to 254. An
        // exhausted reader returns 0 here, so every coordinate read after the end is NaN.
        switch (Byte() % 8)
        {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return 1e30f;
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return float(int8_t(Byte())) * 1000.0f;
        default:
            return float(int8_t(Byte())) * 2.0f;
        }
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// A 320 x 240 screen for the overlay canvases.
using FuzzScreen = FixedFuzzScreen<320, 240>;

// Static because SetPlayerPlatformHooks is given its address. The empty braces leave the hooks
// that Initialize does not fill at null.
PlayerPlatformHooks s_Hooks{};
// This device and the camera and textures below are made once by Initialize and shared by all
// inputs, so the per-input cleanup must not destroy them.
RecordingGfxDevice* s_Device = nullptr;
Camera* s_Camera = nullptr;
Texture2D* s_Texture = nullptr;
Texture2D* s_AlphaTexture = nullptr;

constexpr size_t kMaxNodes = 48;
// Large meshes: five of them pass what one draw call may address.
constexpr uint32_t kLargeMeshVertices = 16000;
// The limit is per input. Four large meshes hold 64,000 vertices, still under 65,535, and the
// fifth brings the total to 80,000, so five is the smallest number that forces a split.
constexpr int kMaxLargeMeshes = 5;

// One frame's meshes and materials; the objects of the hierarchy are found by the registry at the end.
struct Input
{
    // Held by pointer so that a Mesh keeps its address when the vector grows. They live through
    // both frames and are freed when the Input goes out of scope, after the hierarchy has been
    // destroyed.
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<Orvel::Material*> materials;
    std::vector<Orvel::GameObject*> objects;
    std::vector<UI::CanvasRenderer*> renderers;
    int largeMeshes = 0;
};

// The cast is unchecked, so T::kClassID must be the class id of T itself.
template <typename T> T* Add(Orvel::GameObject& gameObject)
{
    std::string error;
    return static_cast<T*>(AddComponent(gameObject, T::kClassID, error));
}

// Builds a mesh owned by input and returns a reference that stays valid as long as input does.
// Vertex count, sub-mesh count and indices are drawn independently, so they need not agree with
// each other.
Mesh& MakeMesh(Reader& in, Input& input)
{
    input.meshes.push_back(std::make_unique<Mesh>());
    Mesh& mesh = *input.meshes.back();
    // 0xff asks for a large mesh. Once the limit is used up, the same byte gives an ordinary mesh
    // of 255 % 32 = 31 vertices, and a size byte of 0 gives a mesh with no vertices.
    const uint8_t size = in.Byte();
    // Now and then more vertices than one draw call may address.
    const bool large = size == 0xff && input.largeMeshes < kMaxLargeMeshes;
    input.largeMeshes += large ? 1 : 0;
    const uint32_t vertexCount = large ? kLargeMeshVertices : uint32_t(size % 32);
    std::vector<Vector3f> positions(vertexCount);
    const float x = in.Coordinate(), y = in.Coordinate(), w = in.Coordinate();
    // Vertices run through the four corners of a square of side w, so each group of four is a
    // quad: (x, y), (x + w, y), (x, y + w), (x + w, y + w). In small meshes every third vertex
    // takes a byte that may lift it to z = 1. Large meshes stay flat and use no input here, so
    // 16,000 vertices cost only a few bytes.
    for (uint32_t i = 0; i < vertexCount; ++i)
        positions[i] = Vector3f(x + w * float(i % 2), y + w * float((i / 2) % 2),
                                float(!large && i % 3 == 2 ? in.Byte() % 2 : 0));
    mesh.SetVertices(positions.data(), vertexCount);
    const uint32_t subMeshes = in.Byte() % 11;
    mesh.SetSubMeshCount(subMeshes);
    for (uint32_t s = 0; s < subMeshes; ++s)
    {
        // This byte is used twice: below 0x40 it selects the full quad list for a large mesh, and
        // its remainder by 6 is the topology passed to SetIndices. The index count is therefore
        // not matched to the topology.
        const uint8_t shape = in.Byte();
        std::vector<uint32_t> indices;
        if (shape < 0x40 && large)
        {
            // Quads over all vertices: the draw call must close before 65,535 vertices.
            for (uint32_t q = 0; q + 3 < vertexCount; q += 4)
                for (uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
                    indices.push_back(q + corner);
        }
        else
        {
            // Up to 24 indices. One selector value in eight gives a multiple of 1,000 up to
            // 255,000, far beyond 16 bits. The others give 0 to 39, which can still pass the end
            // of a mesh of at most 31 vertices.
            const uint32_t count = in.Byte() % 25;
            for (uint32_t i = 0; i < count; ++i)
                indices.push_back(in.Byte() % 8 == 0 ? uint32_t(in.Byte()) * 1000u : in.Byte() % 40);
        }
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), s, int32_t(shape % 6), 0);
    }
    mesh.RecalculateBounds();
    return mesh;
}

// Needs a non-empty material list, because of the remainder by its size. It is called only while
// the hierarchy is built, before Change can remove materials. With three materials, picks 0 and 3
// both give the first one, and 4 gives null.
Orvel::Material* PickMaterial(Reader& in, Input& input)
{
    const uint8_t pick = in.Byte() % 5;
    return pick == 4 ? nullptr : input.materials[pick % input.materials.size()];
}

void MakeRenderer(Reader& in, Input& input, Orvel::GameObject& gameObject)
{
    std::string error;
    auto* renderer =
        static_cast<UI::CanvasRenderer*>(AddComponent(gameObject, UI::CanvasRenderer::kClassID, error));
    // Returning before any byte is read leaves the input position where it was, so the next node
    // starts there.
    if (renderer == nullptr)
        return;
    input.renderers.push_back(renderer);
    renderer->SetMesh(&MakeMesh(in, input));
    // The count runs from -1 to 3. A negative count reaches SetMaterialCount, while the loop after
    // it does not run. The slots set there run from -1 to 4, so they can lie on either side of the
    // valid range.
    const int32_t materials = int32_t(in.Byte() % 5) - 1;
    renderer->SetMaterialCount(materials);
    // Now and then an index outside the count.
    for (int32_t i = 0; i < materials; ++i)
        renderer->SetMaterial(PickMaterial(in, input), int32_t(in.Byte() % 6) - 1);
    // Bit 0 adds a pop instruction with its material, bit 1 a clip rect, bit 2 a texture with bit
    // 3 choosing which, and bit 4 culls the renderer. Bit 3 has no effect without bit 2.
    const uint8_t flags = in.Byte();
    if ((flags & 1) != 0)
    {
        renderer->SetHasPopInstruction(true);
        renderer->SetPopMaterialCount(1);
        renderer->SetPopMaterial(PickMaterial(in, input), 0);
    }
    if ((flags & 2) != 0)
        renderer->EnableRectClipping(
            Rectf{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()});
    if ((flags & 4) != 0)
        renderer->SetTexture((flags & 8) != 0 ? s_AlphaTexture : s_Texture);
    renderer->SetCull((flags & 16) != 0);
    // Alpha comes from a signed byte divided by 64, so it runs from -2 to just under 2 and can
    // leave the 0 to 1 range on both sides.
    renderer->SetColor(ColorRGBAf(float(in.Byte()) / 255.0f, 1.0f, 0.5f, float(int8_t(in.Byte())) / 64.0f));
}

void MakeCanvas(Reader& in, Orvel::GameObject& gameObject)
{
    std::string error;
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(gameObject, UI::Canvas::kClassID, error));
    if (canvas == nullptr)
        return;
    const uint8_t mode = in.Byte();
    // The two low bits give 0 to 3, and the remainder folds 3 back to 0, so the cast receives only
    // 0, 1 or 2.
    canvas->SetRenderMode(static_cast<UI::CanvasRenderMode>((mode & 3) % 3));
    if ((mode & 4) != 0)
        canvas->SetWorldCamera(s_Camera);
    canvas->SetOverrideSorting((mode & 8) != 0);
    canvas->SetPixelPerfect((mode & 16) != 0);
    canvas->SetTargetDisplay((mode & 32) != 0 ? 1 : 0);
    canvas->SetSortingOrder(int16_t(int8_t(in.Byte())));
    // Scale factor and plane distance can be NaN, infinite, zero or negative.
    canvas->SetScaleFactor(in.Coordinate());
    canvas->SetPlaneDistance(in.Coordinate());
}

// Nodes under earlier nodes: the first is a canvas, the rest by their kind byte.
void BuildHierarchy(Reader& in, Input& input)
{
    // Gives 1 to 48 nodes, fewer if the input runs out first. When nothing is left after the count
    // byte, no node is made at all.
    const size_t count = 1 + in.Byte() % kMaxNodes;
    for (size_t n = 0; n < count && !in.Done(); ++n)
    {
        Orvel::GameObject* gameObject = CreateGameObject("Node", {"RectTransform"});
        input.objects.push_back(gameObject);
        if (n > 0)
        {
            // The node itself is already in the list at index n, so the remainder by n picks only
            // earlier nodes and no cycle can form. For n = 3, byte 200 gives parent 2. 0xff leaves
            // the node a root.
            const uint8_t parent = in.Byte();
            if (parent != 0xff)
                gameObject->GetTransform()->SetParentWithFlags(input.objects[parent % n]->GetTransform(), 0);
        }
        // The first node is a canvas without using a kind byte. For the rest, 7 is a canvas, 6 a
        // canvas group and the six values 0 to 5 a renderer, so renderers are the most common.
        const uint8_t kind = n == 0 ? 7 : in.Byte() % 8;
        Transform& transform = *gameObject->GetTransform();
        const uint8_t place = in.Byte();
        if ((place & 1) != 0)
            transform.SetLocalPosition(Vector3f(in.Coordinate(), in.Coordinate(), in.Coordinate()));
        if ((place & 2) != 0)
            transform.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), float(in.Byte()) / 40.0f));
        if ((place & 4) != 0)
            transform.SetLocalScale(Vector3f(in.Coordinate(), 1.0f, 1.0f));
        if (kind == 7)
            MakeCanvas(in, *gameObject);
        else if (kind == 6)
        {
            auto* group = Add<UI::CanvasGroup>(*gameObject);
            group->SetAlpha(in.Coordinate());
            group->SetEnabled((place & 8) == 0);
        }
        else
            MakeRenderer(in, input, *gameObject);
        // The first node is kept active, so the canvas at the start of the hierarchy is not
        // switched off.
        if ((place & 16) != 0 && n > 0)
            gameObject->SetActive(false);
    }
}

// Every used draw call of every canvas inside its buffers, its indices inside its vertices.
void CheckDrawCalls()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfType(UI::Canvas::kClassID, canvases, false);
    for (Object* object : canvases)
    {
        UI::CanvasBatchData& data = static_cast<UI::Canvas*>(object)->GetBatchData();
        // Batch jobs on workers may still be writing this canvas's buffers and draw call records,
        // so they must end before any of these are read.
        data.EndJobs();
        const std::vector<uint8_t>& vertices = s_Device->GetBufferBytes(data.GetVertexBuffer());
        const std::vector<uint8_t>& indices = s_Device->GetBufferBytes(data.GetIndexBuffer());
        const dynamic_array<UI::CanvasDrawCallRecord>& calls = data.GetDrawCalls();
        for (int32_t c = 0; c < data.GetUsedDrawCalls(); ++c)
        {
            // The sums are widened to 64 bits because a bad record near the top of the 32-bit
            // range would otherwise wrap and pass. This check must come before the index loop,
            // which relies on it to stay inside the index buffer.
            const DrawBuffersRange& range = calls[size_t(c)].range;
            if (range.vertexCount > UI::kCanvasMaxDrawCallVertices ||
                (uint64_t(range.baseVertex) + range.vertexCount) * UI::kCanvasVertexStride >
                    vertices.size() ||
                uint64_t(range.firstIndexByte) + uint64_t(range.indexCount) * 2 > indices.size())
                std::abort();
            for (uint32_t i = 0; i < range.indexCount; ++i)
            {
                // Indices are 16-bit values in a byte buffer, hence two bytes per step and a copy
                // instead of a cast pointer. With firstVertex 8 and vertexCount 4, only 8 to 11
                // pass.
                uint16_t index = 0;
                std::memcpy(&index, &indices[range.firstIndexByte + i * 2], 2);
                if (index < range.firstVertex || index >= range.firstVertex + range.vertexCount)
                    std::abort();
            }
        }
    }
}

// Runs one frame by hand in a fixed order: rects and camera placement before batching, then
// drawing and emitting, then the check. The check precedes the device resets so that it sees what
// this frame produced.
void Frame(uint16_t frame)
{
    s_Device->ResetFrameStats();
    UI::UpdateCanvasRects();
    UI::PlaceCameraCanvases();
    UI::UpdateCanvasBatches();
    UI::UpdateCanvasRects();
    UI::DrawOverlayCanvases(0);
    UI::DrawOverlayCanvases(1);
    UI::EmitWorldSpaceCanvases();
    UI::EmitCameraSpaceCanvases();
    UI::EmitCanvasesForCamera(*s_Camera);
    CheckDrawCalls();
    // The emitted renderers last one frame. Both lists, the scene's and the camera's, are cleared
    // here so that none carry over into the next frame or the next input.
    GetRendererScene().GetIntermediateRenderers().Clear(0);
    s_Camera->GetIntermediateRenderers().Clear(0);
    s_Device->EndAllGeometryJobs();
    s_Device->ResetDynamicVBOFrame(frame);
}

// The second frame's changes: recoloured, moved, reclipped, destroyed materials and renderers.
void Change(Reader& in, Input& input)
{
    // Bytes are left only if BuildHierarchy made all its nodes, and that is at least one, so the
    // remainder by objects.size() never divides by zero. Materials and renderers can run out,
    // which is why their branches test for empty.
    while (!in.Done())
    {
        const uint8_t what = in.Byte();
        const size_t at = in.Byte();
        if (what % 5 == 0 && !input.materials.empty())
        {
            // The entry is erased right after the object is destroyed, so neither a later change
            // nor the final cleanup uses it again. Renderers that were given this material are
            // left as they are, so the second frame meets them with it gone.
            DestroyObjectImmediate(input.materials[at % input.materials.size()], true);
            input.materials.erase(input.materials.begin() + long(at % input.materials.size()));
        }
        else if (what % 5 == 1 && !input.renderers.empty())
            input.renderers[at % input.renderers.size()]->SetColor(ColorRGBAf(1, 1, 1, in.Coordinate()));
        else if (what % 5 == 2 && !input.renderers.empty())
            input.renderers[at % input.renderers.size()]->EnableRectClipping(
                Rectf{in.Coordinate(), in.Coordinate(), 10.0f, in.Coordinate()});
        else if (what % 5 == 3)
            input.objects[at % input.objects.size()]->GetTransform()->SetLocalPosition(
                Vector3f(in.Coordinate(), in.Coordinate(), 0.0f));
        else if (what % 5 == 4 && !input.renderers.empty())
        {
            const size_t r = at % input.renderers.size();
            // Only the component is destroyed. Its game object stays in input.objects and can
            // still be moved or serve in the final cleanup.
            DestroyObjectImmediate(input.renderers[r], true);
            input.renderers.erase(input.renderers.begin() + long(r));
        }
    }
}

Texture2D* MakeTexture(int32_t format)
{
    Texture2D* texture = CreateTexture2DObject();
    if (!texture->InitTexture(8, 8, format, 0))
        std::abort();
    return texture;
}

// Runs once per process, on the first input. The hook has to be installed before
// CreateScreenManager. The result is always true and serves only to initialize a static variable.
bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    CreateJobQueue();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 320;
    options.height = 240;
    s_Device = new RecordingGfxDevice(options);
    SetGfxDevice(s_Device);
    Orvel::GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    s_Camera = static_cast<Camera*>(cameraObject->FindComponentOfClass(Camera::kClassID));
    s_Texture = MakeTexture(kTexFormatRGBA32);
    s_AlphaTexture = MakeTexture(kTexFormatAlpha8);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    Reader in(data, size);
    Input input;
    for (int i = 0; i < 3; ++i)
        input.materials.push_back(Orvel::Material::CreateMaterial(nullptr, 0));
    // The camera is on or off for this input's frames.
    s_Camera->SetEnabled((in.Byte() & 1) == 0);
    BuildHierarchy(in, input);
    Frame(1);
    Change(in, input);
    Frame(2);
    // Roots are collected before anything is destroyed. Destroying a root takes its children with
    // it, so asking later entries for their parent during the destruction would touch objects
    // already gone.
    std::vector<Orvel::GameObject*> roots;
    for (Orvel::GameObject* gameObject : input.objects)
        if (gameObject->GetTransform()->GetParent() == nullptr)
            roots.push_back(gameObject);
    for (Orvel::GameObject* root : roots)
        DestroyGameObjectHierarchyImmediate(*root);
    // Only materials that Change did not destroy are still listed. They go after the hierarchy, so
    // no renderer of this input outlives them.
    for (Orvel::Material* material : input.materials)
        DestroyObjectImmediate(material, true);
    return 0;
}
