// Loads sprites and sprite renderers whose bytes are damaged and draws them
// for two frames on the recording device: the renderers as one batched run
// (vertices written by worker jobs) and each alone, subsets 0 and 1. The
// level (a 64 x 32 texture, a quad sprite and a sprite of two quads with an
// alpha texture, four sprite renderers on game objects, one flipped and
// tinted) is built once and its sprites', renderers' and transforms' bytes
// written with the engine's writer. Every input first reads the written
// bytes back into every object, then applies its patches
// (FuzzObjectPatches.h: object 0 and 1 the sprites, 2-5 the renderers, 6-9
// their transforms), checks and awakens the objects, so inputs do not depend
// on each other.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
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
std::vector<SpriteRenderer*>* s_Renderers = nullptr;

Texture2D* MakeTexture(int32_t width, int32_t height)
{
    Texture2D* texture = CreateTexture2DObject();
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0))
        std::abort();
    return texture;
}

// count / 4 unit quads side by side.
Sprite* MakeSprite(Texture2D& texture, uint32_t vertexCount)
{
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    sprite->SetRect({0, 0, 64, 32});
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = PPtr<Texture2D>(texture.GetInstanceID());
    rd.textureRect = {0, 0, 64, 32};
    rd.settingsRaw = 3;
    rd.uvTransform = {100, 32, 100, 16};
    SharedSpriteRenderData& shared = *rd.GetSharedData();
    for (uint32_t i = 0; i < vertexCount; ++i)
        shared.vertices.push_back({Vector3f(float(i / 4) + float(i % 2), float((i / 2) % 2), 0), {0, 0}});
    for (uint32_t q = 0; q < vertexCount / 4; ++q)
        for (uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            shared.indices.push_back(uint16_t(q * 4 + corner));
    return sprite;
}

SpriteRenderer* AddRenderer(const Sprite& sprite, const Vector3f& at)
{
    Orvel::GameObject* gameObject = CreateGameObject("sprite", {"Transform", "SpriteRenderer"});
    gameObject->GetTransform()->SetLocalPosition(at);
    auto* renderer = static_cast<SpriteRenderer*>(gameObject->FindComponentOfClass(SpriteRenderer::kClassID));
    renderer->SetSprite(sprite.GetInstanceID());
    return renderer;
}

void Frame(uint16_t frame)
{
    GfxDevice& device = GetGfxDevice();
    device.ResetFrameStats();
    ChannelAssigns channels;
    channels.Bind(0, 0);
    std::vector<BatchInstance> run;
    for (SpriteRenderer* renderer : *s_Renderers)
    {
        renderer->RefreshTransformInfoIfDirty();
        BatchInstance item;
        item.matrix = renderer->GetWorldMatrix();
        item.renderer = renderer;
        run.push_back(item);
    }
    run[0].renderer->RenderMultiple(run.data(), uint32_t(run.size()), channels, true);
    for (const BatchInstance& item : run)
    {
        device.SetWorldMatrix(item.matrix);
        item.renderer->Render(0, channels);
        item.renderer->Render(1, channels);
    }
    device.EndAllGeometryJobs();
    device.ResetDynamicVBOFrame(frame);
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
    CreateJobQueue();
    RecordingGfxDevice::Options options;
    options.width = 64;
    options.height = 32;
    SetGfxDevice(new RecordingGfxDevice(options));

    Texture2D* texture = MakeTexture(64, 32);
    Sprite* quad = MakeSprite(*texture, 4);
    Sprite* pair = MakeSprite(*texture, 8);
    pair->GetRenderData().alphaTexture = PPtr<Texture2D>(MakeTexture(16, 16)->GetInstanceID());
    s_Renderers =
        new std::vector<SpriteRenderer*>{AddRenderer(*quad, {-2, 0, 0}), AddRenderer(*quad, {0, 0, 0}),
                                         AddRenderer(*quad, {2, 0, 0}), AddRenderer(*pair, {0, 2, 0})};
    SpriteRenderer& tinted = *s_Renderers->back();
    tinted.SetFlipX(true);
    tinted.SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 0.75f));
    std::vector<Object*> objects = {quad, pair};
    for (SpriteRenderer* renderer : *s_Renderers)
        objects.push_back(renderer);
    for (SpriteRenderer* renderer : *s_Renderers)
        objects.push_back(renderer->GetGameObject()->GetTransform());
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
    Frame(1);
    Frame(2);
    return 0;
}
