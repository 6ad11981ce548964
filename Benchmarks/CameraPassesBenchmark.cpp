// Preparing the camera's depth pass for 10,000 render items (one mesh
// renderer and one opaque material with a shadow caster each, on the
// recording OpenGL ES 3 device): the per-item material checks, the render
// node of every renderer and the entry with its packed key, then the pass's
// release (node clean-up). Sorting and drawing are not included. Reported
// per item.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingOutput.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/BinaryStreamReader.h"
#include "Runtime/Serialize/BinaryStreamWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{
constexpr int32_t kItems = 10000;

class BenchProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

const char kCasterSource[] = R"(Shader "Bench/Caster" { SubShader { Tags { "RenderType" = "Opaque" }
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

// The shader as a build stores it, read back and parsed.
Shader* MakeCasterShader()
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    if (!CompileShader(kCasterSource, stored, error))
    {
        std::fprintf(stderr, "bench shader:%d: %s\n", error.line, error.message.c_str());
        return nullptr;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    stored.Transfer(writer);
    writer.GetCachedWriter().End();
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    return shader;
}

void BM_DepthPassPrepare(benchmark::State& state)
{
    RecordingGfxDevice::Options options;
    options.renderer = kGfxRendererOpenGLES3x;
    RecordingGfxDevice device(options);
    SetGfxDevice(&device);
    GetGraphicsCaps().gles.level = 2;
    GpuProgramMakers makers;
    makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
    { return new BenchProgram(); };
    SetGpuProgramMakers(makers);
    Shader* shader = MakeCasterShader();
    Orvel::Material* material = Orvel::Material::CreateMaterial(shader, 0);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetTriangles(indices, 6, 0);
    mesh->CreateMesh();
    auto* camera =
        static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    camera->Reset();
    std::vector<MeshRenderer*> renderers;
    dynamic_array<CulledRenderer> culled(kMemTempAlloc);
    culled.resize(kItems);
    RenderItemList items(kMemDynamicArray);
    for (int32_t i = 0; i < kItems; ++i)
    {
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        renderer->SetMeshID(mesh->GetInstanceID());
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
        renderers.push_back(renderer);
        culled[i].renderer = renderer;
        culled[i].worldMatrix.SetTranslate(Vector3f{float(i % 100), float(i / 100), -10.0f});
        RenderItem& item = *items.emplace_back();
        item.material = material;
        item.node = &culled[i];
        item.sortDistance = -10.0f - float(i % 97);
    }
    if (shader == nullptr || !shader->IsSupported())
        state.SkipWithError("the caster shader does not run on the recording device");
    for (auto _ : state)
    {
        DepthPass* pass = OrvelNew<DepthPass>(kMemTempJobAlloc);
        pass->PrepareFromItems(*camera, items, nullptr, -1, false);
        benchmark::DoNotOptimize(pass->GetEntries().data());
        if (pass->GetEntries().size() != size_t(kItems))
            state.SkipWithError("not every item became an entry");
        pass->ReleaseWithLabel(kMemTempJobAlloc);
    }
    state.counters["ns_per_item"] = benchmark::Counter(
        double(state.iterations()) * kItems, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (MeshRenderer* renderer : renderers)
        DestroyObjectInstance(renderer);
    DestroyObjectInstance(camera);
    DestroyObjectInstance(mesh);
    DestroyObjectInstance(material);
    DestroyObjectInstance(shader);
    SetGpuProgramMakers({});
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_DepthPassPrepare)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithEngineClasses(argc, argv);
}
