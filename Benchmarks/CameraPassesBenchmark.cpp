// The camera's extra passes on the recording device (OpenGL ES 3 renderer,
// no log), CPU cost per frame.
//
// Depth pass preparation of 10k opaque items against the forward build phase
// of the same items.
//
// Image filters: a final chain of three filters at 1136 x 640, each
// blitting its source into its destination with a one-pass material
// of the built-in copy shader (preparing the temporary targets, running the chain, returning the
// targets to the pool), against the same three Blit calls between textures
// made beforehand.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/Passes/DepthPass.h"
#include "Runtime/Camera/RenderLoops/ForwardRendering.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The device, the camera's target and the textures of the bare blits all take this size, so both
// filter benchmarks copy the same number of pixels per blit. Changing it for one side alone would
// break the comparison.
constexpr int32_t kFilterWidth = 1136;
constexpr int32_t kFilterHeight = 640;
constexpr int32_t kFilterCount = 3;

// Global because a filter is registered as a plain function pointer and has no scene to reach it
// through. ImageFilterScene sets it in its constructor and nulls it in its destructor, so
// BlitFilter may run only while a scene is alive, and two live scenes would overwrite each other's
// material.
Orvel::Material* g_FilterMaterial = nullptr;

// Both benchmarks go through this one function, the chain as a registered callback and the bare
// version by direct calls, so the work of a single blit is equal and the difference left is the
// chain's own management. The component is unused, which is why both sides can pass null.
void BlitFilter(Orvel::Component*, RenderTexture* source, RenderTexture* destination)
{
    ImageFilters::Blit(source, destination, g_FilterMaterial, 0, true, -1, Vector2f{1.0f, 1.0f},
                       Vector2f{0.0f, 0.0f});
}

// Reset runs straight after creation and before any setter, so it can't undo a value set by the
// caller. The caller owns the object and gives it back with DestroyObjectInstance.
template <typename T> T* ProduceForFilters()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    object->Reset();
    return object;
}

// Width and height have to be set before Create, which makes the texture from them. The caller
// destroys the result while the device is still installed.
RenderTexture* MakeFilterTexture()
{
    auto* texture = ProduceForFilters<RenderTexture>();
    texture->SetWidth(kFilterWidth);
    texture->SetHeight(kFilterHeight);
    texture->Create();
    return texture;
}

// Shader source as the content builder compiles and stores it, read back and parsed.
Shader* LoadCompiledShader(const std::string& text, const char* name)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    // A compile error is printed and the load carries on with what the compiler left in the stored
    // shader. A caller that depends on a working shader has to ask the shader itself, as
    // PassItemsScene::Runs does.
    if (!CompileShader(text, stored, error))
        std::fprintf(stderr, "%s:%d: %s\n", name, error.line, error.message.c_str());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    // The writer goes through a cache, so End has to come before the bytes are read back below;
    // their size is also taken only after that.
    writer.GetCachedWriter().Start(&sink);
    stored.Transfer(writer);
    writer.GetCachedWriter().End();

    auto* shader = ProduceForFilters<Shader>();
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    // The two load steps keep this order and follow the transfer, since they work on the data just
    // read.
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    return shader;
}

// The built-in copy shader.
Shader* LoadBlitCopyShader()
{
    // Wrapping the literal in std::string compares the characters; comparing two C strings
    // directly would compare their addresses. The result is null when no built-in source has the
    // name.
    for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        if (builtin.resourceName == std::string("Internal-BlitCopy.shader"))
            return LoadCompiledShader(builtin.source, builtin.resourceName);
    return nullptr;
}

// A capable device with a pool, the filter material and a current camera
// drawing into a target texture of the chain's size.
class ImageFilterScene
{
public:
    // The order matters: the device is installed first, the capabilities are filled in next, and
    // only then are the surface map, the buffer manager, the shader and the textures made, because
    // these depend on the current device and what it is said to support.
    ImageFilterScene()
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = kFilterWidth;
        options.height = kFilterHeight;
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        SetGfxDevice(m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderTextures = true;
        // Neither 1136 nor 640 is a power of two, so the chain's targets depend on this
        // capability.
        caps.npotRenderTextureSupport = 2;
        caps.maxRenderTextureSize = 4096;
        // OpenGL ES 3.0, so the copy shader's programs are the ones that run.
        caps.gles.level = 2;
        std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat),
                  true);
        CreateRenderSurfaceMap();
        CreateRenderBufferManager();

        m_Shader = LoadBlitCopyShader();
        g_FilterMaterial = Orvel::Material::CreateMaterial(m_Shader, 0);
        target = MakeFilterTexture();
        m_Camera = ProduceForFilters<Camera>();
        m_Camera->SetTargetTexture(target);
        GetRenderManager()->SetCurrentCamera(m_Camera);
    }
    // The current camera and the active texture are cleared first so that neither global refers to
    // an object destroyed below. The engine objects go while the device is still current, and the
    // device is uninstalled before it is deleted, so the global device pointer never dangles.
    ~ImageFilterScene()
    {
        GetRenderManager()->SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
        DestroyRenderBufferManager();
        DestroyObjectInstance(m_Camera);
        DestroyObjectInstance(target);
        DestroyObjectInstance(g_FilterMaterial);
        DestroyObjectInstance(m_Shader);
        g_FilterMaterial = nullptr;
        SetGfxDevice(nullptr);
        OrvelDelete(m_Device, kMemGfxDevice);
    }
    // The scene holds raw owning pointers and the destructor releases them, so a copy would
    // release them a second time.
    ImageFilterScene(const ImageFilterScene&) = delete;
    ImageFilterScene& operator=(const ImageFilterScene&) = delete;

    RenderTexture* target = nullptr;

private:
    RecordingGfxDevice* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    Camera* m_Camera = nullptr;
};

void BM_ImageFilterChainOfThree(benchmark::State& state)
{
    ImageFilterScene scene;
    ImageFilters filters;
    // The filters are registered once, outside the timed loop; the same list serves every
    // iteration.
    for (int32_t i = 0; i < kFilterCount; ++i)
        filters.AddImageFilter({nullptr, &BlitFilter});
    for (auto _ : state)
    {
        // Preparing belongs to the measured frame, because it gets the temporary targets that the
        // chain hands back while it runs. The first target is then made active, in the place of a
        // camera that draws its image there before the filters start.
        filters.Prepare(false, false, 1);
        RenderTexture::SetActive(filters.GetFirstTarget());
        filters.DoRender(scene.target, false, false, false, false);
        benchmark::DoNotOptimize(filters.GetLastTarget());
    }
}
BENCHMARK(BM_ImageFilterChainOfThree)->Unit(benchmark::kMicrosecond);

// Three blits need only two textures besides the target: first to scratch, scratch back to first,
// first to the target. Both are made before the loop, so no pool work is timed here.
void BM_ImageFilterThreeBareBlits(benchmark::State& state)
{
    ImageFilterScene scene;
    RenderTexture* first = MakeFilterTexture();
    RenderTexture* scratch = MakeFilterTexture();
    for (auto _ : state)
    {
        RenderTexture::SetActive(first);
        BlitFilter(nullptr, first, scratch);
        BlitFilter(nullptr, scratch, first);
        BlitFilter(nullptr, first, scene.target);
        benchmark::DoNotOptimize(RenderTexture::GetActive());
    }
    // These are destroyed by hand at the end of the body, which comes before the scene's
    // destructor takes the device away.
    DestroyObjectInstance(scratch);
    DestroyObjectInstance(first);
}
BENCHMARK(BM_ImageFilterThreeBareBlits)->Unit(benchmark::kMicrosecond);

constexpr int32_t kItems = 10000;

// One shader for both passes: a "ForwardBase" pass the forward build picks
// and a "ShadowCaster" pass the depth pass draws.
const char kCasterSource[] = R"(Shader "Bench/Caster" { SubShader { Tags { "RenderType" = "Opaque" }
Pass { Tags { "LightMode" = "ForwardBase" }
Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
#endif
" } }
Program "fp" { SubProgram "gles3 " { "#version 300 es
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
#endif
" } } }
Pass { Tags { "LightMode" = "ShadowCaster" }
Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
#endif
" } }
Program "fp" { SubProgram "gles3 " { "#version 300 es
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
#endif
" } } } } })";

// 10k opaque items of one mesh and material over a grid in front of the
// camera, and the device that runs the shader's programs.
class PassItemsScene
{
public:
    // The device is a member declared ahead of the renderers and culled nodes, and the constructor
    // body installs it before creating any engine object. On the way out the destructor body
    // destroys those objects first, and the device member goes only after it.
    PassItemsScene() : items(kMemDynamicArray), m_Device(MakeDeviceOptions()), m_Culled(kMemTempAlloc)
    {
        SetGfxDevice(&m_Device);
        GetGraphicsCaps().gles.level = 2;
        // The program maker has to be in place before the shader loads, so that the shader's
        // programs are made by it. The destructor resets the makers for whatever runs next.
        InstallRecordingProgramMaker();
        m_Shader = LoadCompiledShader(kCasterSource, "Bench/Caster");
        m_Material = Orvel::Material::CreateMaterial(m_Shader, 0);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        m_Mesh->SetVertices(positions, 4);
        m_Mesh->SetTriangles(indices, 6, 0);
        m_Mesh->CreateMesh();
        camera = ProduceForFilters<Camera>();
        // Sized once before any item is added, because each render item keeps a pointer into this
        // array. Growing it inside AddItem would move the elements and leave the earlier items
        // pointing at freed memory.
        m_Culled.resize(kItems);
        for (int32_t i = 0; i < kItems; ++i)
            AddItem(i);
    }
    ~PassItemsScene()
    {
        // Renderers refer to the mesh and the material by instance ID, so they go before both.
        for (MeshRenderer* renderer : m_Renderers)
            DestroyObjectInstance(renderer);
        DestroyObjectInstance(camera);
        DestroyObjectInstance(m_Mesh);
        DestroyObjectInstance(m_Material);
        DestroyObjectInstance(m_Shader);
        SetGpuProgramMakers({});
        SetGfxDevice(nullptr);
    }
    PassItemsScene(const PassItemsScene&) = delete;
    PassItemsScene& operator=(const PassItemsScene&) = delete;

    // Tells whether the caster shader loaded and is usable on this device; both item benchmarks
    // check it before timing.
    bool Runs() const { return m_Shader != nullptr && m_Shader->IsSupported(); }

    Camera* camera = nullptr;
    RenderItemList items;

private:
    static RecordingGfxDevice::Options MakeDeviceOptions()
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        return options;
    }
    // Fills the culled node and the render item that points at it. Items lie in rows of 100 at a
    // depth of -10: item 250 sits at (50, 2, -10).
    void AddItem(int32_t i)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        renderer->SetMeshID(m_Mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvel::Material>(m_Material->GetInstanceID()), 0);
        m_Renderers.push_back(renderer);
        m_Culled[i].renderer = renderer;
        m_Culled[i].worldMatrix.SetTranslate(Vector3f{float(i % 100), float(i / 100), -10.0f});
        RenderItem& item = *items.emplace_back();
        item.material = m_Material;
        item.shader = m_Shader;
        item.node = &m_Culled[i];
        // The sort distance is made up and independent of the position. It repeats every 97 items,
        // so the list does not arrive sorted: item 96 gets -106, item 97 starts again at -10, and
        // item 250 gets -66.
        item.sortDistance = -10.0f - float(i % 97);
    }

    RecordingGfxDevice m_Device;
    Shader* m_Shader = nullptr;
    Orvel::Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    std::vector<MeshRenderer*> m_Renderers;
    dynamic_array<CulledRenderer> m_Culled;
};

// A rate counter divides by the elapsed time and kInvert turns that into time per item. The value
// is in seconds: 1,000 iterations taking 0.1 s cover 10,000,000 items and give 1e-8, which the
// console shows as 10n.
void CountPerItem(benchmark::State& state)
{
    state.counters["ns_per_item"] = benchmark::Counter(
        double(state.iterations()) * kItems, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DepthPassPrepare(benchmark::State& state)
{
    PassItemsScene scene;
    if (!scene.Runs())
        state.SkipWithError("the caster shader does not run on the recording device");
    for (auto _ : state)
    {
        // The pass is allocated and released in each iteration, so both are part of the measured
        // cost. The label given on release must be the one it was allocated with.
        DepthPass* pass = OrvelNew<DepthPass>(kMemTempJobAlloc);
        pass->PrepareFromItems(*scene.camera, scene.items, nullptr, -1, false);
        benchmark::DoNotOptimize(pass->GetEntries().data());
        if (pass->GetEntries().size() != size_t(kItems))
            state.SkipWithError("not every item became an entry");
        pass->ReleaseWithLabel(kMemTempJobAlloc);
    }
    CountPerItem(state);
}
BENCHMARK(BM_DepthPassPrepare)->Unit(benchmark::kMicrosecond);

// The forward build phase of the same items, unlit (no culling output, so no
// light lists): its cheapest form, so the depth pass's ratio to it is an
// upper bound of its ratio to a lit build.
void BM_ForwardBuildPhase(benchmark::State& state)
{
    PassItemsScene scene;
    if (!scene.Runs())
        state.SkipWithError("the caster shader does not run on the recording device");
    // The loop state and the empty light list are made once and reused, so only the build is
    // timed. The entry count is compared with kItems on each iteration, which would also show
    // entries left over from the one before.
    RenderLoopState loop(*scene.camera);
    const ActiveLights lights;
    for (auto _ : state)
    {
        const size_t entries = BuildForwardEntries(loop, scene.items, true, lights);
        benchmark::DoNotOptimize(entries);
        if (entries != size_t(kItems))
            state.SkipWithError("not every item became an entry");
    }
    CountPerItem(state);
}
BENCHMARK(BM_ForwardBuildPhase)->Unit(benchmark::kMicrosecond);
} // namespace

// The initialiser of this static runs before main and registers the runner for this file. The
// variable itself is never read, hence the attribute.
[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
