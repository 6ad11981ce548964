// Loads a small level whose objects' bytes are damaged, culls it and draws
// its visible renderers' nodes for two frames on the recording device. The
// level (a camera, a quad mesh, a material and two mesh renderers with their
// filters) is built once and its objects' bytes written with the engine's
// writer. Every input first reads the written bytes back into every object,
// then applies its patches, checks and awakens the objects, so inputs do not depend
// on each other. An input is a sequence of patches: u8 object (taken modulo
// the object count), u16 little-endian offset (modulo the object's size),
// u8 count n, then n bytes written over the object's bytes from the offset
// on (cut at the end); a count of 0 cuts the object's bytes at the offset.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Serialize/BinaryStreamReader.h"
#include "Runtime/Serialize/BinaryStreamWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TypeConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct LevelObject
{
    Object* object;
    std::vector<uint8_t> written;
};

std::vector<LevelObject>* s_Level = nullptr;

std::vector<uint8_t> WriteBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer(0);
    writer.GetCachedWriter().Start(&sink);
    object.VirtualTransferWrite(writer);
    writer.GetCachedWriter().End();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ReadBytes(Object& object, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader(0);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    object.VirtualTransferRead(reader);
    reader.GetCachedReader().End();
}

// Fills a node for every visible renderer and draws it, as the render loop does.
void DrawVisible(const CameraCullingOutput& results)
{
    RenderNodeQueue queue;
    ChannelAssigns channels;
    channels.Bind(0, 0);
    for (int32_t list : {int32_t(kStaticRenderers), int32_t(kDynamicRenderers)})
    {
        const IndexList& visible = results.visible[list];
        for (int32_t i = 0; i < visible.size; ++i)
        {
            BaseRenderer* renderer = GetRendererScene().GetNodes()[visible.indices[i]].renderer;
            if (renderer == nullptr)
                continue;
            const int32_t node = renderer->AddAsRenderNode(queue, uint32_t(list), uint32_t(i), -1);
            if (node >= 0 && queue.GetNode(uint32_t(node)).draw != nullptr)
                queue.GetNode(uint32_t(node)).draw(queue, uint32_t(node), channels, 0);
        }
    }
    queue.Cleanup();
}

void Frame()
{
    // The player loop counts each frame's draws afresh.
    GetGfxDevice().ResetFrameStats();
    const PlayerRenderCalls& calls = *GetPlayerRenderCalls();
    calls.notifyBecameInvisible();
    calls.updatePendingRenderers();
    calls.renderOffscreenCameras();
    calls.renderCameras(0);
    calls.clearIntermediateRenderers();
}

Mesh* MakeQuad()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    const Vector3f corners[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners, 4);
    mesh->SetIndices(indices, 6, 0, kTopologyTriangles, 0);
    mesh->AfterLoad(0);
    return mesh;
}

void AddRendered(std::vector<Object*>& objects, Mesh& mesh, Orvel::Material& material, const Vector3f& at)
{
    Orvel::GameObject* gameObject = CreateGameObject("drawn", {"Transform", "MeshFilter", "MeshRenderer"});
    gameObject->GetTransform()->SetLocalPosition(at);
    auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentOfClass(MeshFilter::kClassID));
    filter->SetMesh(&mesh);
    auto* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentOfClass(MeshRenderer::kClassID));
    renderer->SetMaterial(PPtr<Orvel::Material>(material.GetInstanceID()), 0);
    objects.insert(objects.end(), {gameObject->GetTransform(), filter, renderer});
}

bool Initialize()
{
    StartQuietFuzzing();
    ExecuteInitializations();
    InitializeObjectRegistry();
    SetUpObjectClasses();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    RegisterDefaultTypeConversions();
    RecordingGfxDevice::Options options;
    options.width = 64;
    options.height = 32;
    SetGfxDevice(new RecordingGfxDevice(options));
    GetCallbackRegistry().cullingFinished.Register(&DrawVisible);

    Orvel::GameObject* eye = CreateGameObject("eye", {"Transform", "Camera"});
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    Mesh* quad = MakeQuad();
    Orvel::Material* material = Orvel::Material::CreateMaterial(nullptr, 0);
    std::vector<Object*> objects = {eye->GetTransform(), eye->FindComponentOfClass(Camera::kClassID), quad,
                                    material};
    AddRendered(objects, *quad, *material, Vector3f(-2, 0, 0));
    AddRendered(objects, *quad, *material, Vector3f(2, 0, 0));
    s_Level = new std::vector<LevelObject>();
    for (Object* object : objects)
        s_Level->push_back({object, WriteBytes(*object)});
    return true;
}

// The written bytes with the input's patches applied, per object.
std::vector<std::vector<uint8_t>> Patched(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint8_t>> bytes;
    for (const LevelObject& entry : *s_Level)
        bytes.push_back(entry.written);
    size_t at = 0;
    while (at + 4 <= size)
    {
        std::vector<uint8_t>& target = bytes[data[at] % bytes.size()];
        const size_t offset = target.empty() ? 0 : (data[at + 1] | (data[at + 2] << 8)) % target.size();
        const size_t count = data[at + 3];
        at += 4;
        if (count == 0)
        {
            target.resize(offset);
            continue;
        }
        const size_t given = std::min(count, size - at);
        const size_t written = std::min(given, target.size() - offset);
        std::memcpy(target.data() + offset, data + at, written);
        at += given;
    }
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    for (const LevelObject& entry : *s_Level)
        ReadBytes(*entry.object, entry.written);
    const std::vector<std::vector<uint8_t>> patched = Patched(data, size);
    for (size_t i = 0; i < s_Level->size(); ++i)
        ReadBytes(*(*s_Level)[i].object, patched[i]);
    // As the loader does: every object is checked, then every object is awakened.
    for (const LevelObject& entry : *s_Level)
        entry.object->CheckConsistency();
    for (const LevelObject& entry : *s_Level)
        entry.object->AfterLoad(0);
    Frame();
    Frame();
    return 0;
}
