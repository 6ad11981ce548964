// Loads a small level whose objects' bytes are damaged, culls it and draws
// its visible renderers' nodes for two frames on the recording device. The
// level (a camera, a quad mesh, a material and two mesh renderers with their
// filters) is built once and its objects' bytes written with the engine's
// writer. Every input first reads the written bytes back into every object,
// then applies its patches (FuzzObjectPatches.h), checks and awakens the
// objects, so inputs do not depend on each other.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerRenderCalls.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Tests/Fuzz/FuzzObjectPatches.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
std::vector<FuzzLevelObject>* s_Level = nullptr;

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
    InstallEngineStartupTables();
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
    s_Level = new std::vector<FuzzLevelObject>();
    for (Object* object : objects)
        s_Level->push_back({object, WriteObjectBytes(*object)});
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    LoadPatchedLevel(*s_Level, data, size);
    Frame();
    Frame();
    return 0;
}
