// Loading the Shapes sample's shader as the player does, on the OpenGL ES
// device over Mesa's software rasteriser: the stored object read (LZ4 blob
// decoded), parsed after load, and its pass applied once, which builds the
// GLSL programs the first draw needs (glFinish ends each load); against
// decoding the blob alone. The shader is compiled from Samples/Shapes/Flat.shader
// by the content builder's compiler.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// A print hook that discards the message. Start installs it only around the device's Init.
int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

// Holds what the benchmarks share: the screen, the device, the compiled shader and its serialized
// bytes. Start fills it once; after that LoadAndApply only reads from bytes, and the decode
// benchmark takes its blob from stored.
struct Scene
{
    BenchmarkGLScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    ShaderBlobWriter::StoredShader stored;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);

    // The screen comes first, then the engine classes, property names and keywords, then the
    // device, and last the compiled shader. It answers false at the first of the checked steps
    // that fails, and the scene must not be used then.
    bool Start()
    {
        if (!screen.Start(64, 64))
            return false;
        StartEngineClasses();
        InitializeShaderPropertyNames();
        RegisterBuiltinShaderKeywords();
        SetConsolePrintHook(Quiet);
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        const bool started = device->Init(2);
        // The hook is taken out before the result is looked at, so a failed Init does not leave
        // the console silent.
        SetConsolePrintHook(nullptr);
        if (!started)
            return false;
        SetGfxDevice(device);
        // The device was created with this struct's own caps, so the GLES part is copied into the
        // global caps that other code reads through GetGraphicsCaps.
        GetGraphicsCaps().gles = caps.gles;
        screen.Show(*device);
        std::ifstream file(ORVEL_SHAPES_SHADER, std::ios::binary);
        // The extra parentheses around the first argument are needed: without them the line would
        // declare a function named source.
        const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ShaderCompileError error;
        if (!CompileShader(source, stored, error))
            return false;
        // Serializes the compiled shader into bytes once, so that each load starts from the stored
        // form and the compiler's time is not measured.
        MemoryCacheWriter sink(bytes);
        BinaryStreamWriter writer;
        writer.GetCachedWriter().Start(&sink);
        stored.Transfer(writer);
        writer.GetCachedWriter().End();
        return true;
    }

    // Read, decode, parse, then the first apply of its pass: false when anything failed.
    bool LoadAndApply() const
    {
        // A new shader object is made for each load and destroyed at the end, so no parsed state
        // of one shader object carries over to the next.
        auto* shader =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        shader->VirtualTransferRead(reader);
        reader.GetCachedReader().End();
        // Must follow the read, because it works on the data that was just transferred. The shader
        // is asked whether it is supported only afterwards.
        shader->AfterLoad(0);
        bool applied = false;
        // An unsupported shader skips the block and leaves applied false, so the caller reports an
        // error instead of timing a load without programs.
        if (shader->IsSupported())
        {
            Vesperine::Pass* pass = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
            ShaderPropertySheet* sheet = shader->CreateDefaultPropertySheet(kMemMaterial);
            ShaderPassContext& context = GetGlobalPassContext();
            // The state objects are prepared with the same sheet and context that ApplyPass is
            // given next. A null answer from ApplyPass counts as a failure.
            pass->state.EnsureStateObjects(0, sheet, &context.properties);
            applied = pass->ApplyPass(0, *sheet, context, shader->GetRuntimeShader()) != nullptr;
            // The label is the one the sheet was created with.
            sheet->ReleaseWithLabel(kMemMaterial);
        }
        // glFinish returns only when the GL commands issued so far are complete, so their cost
        // falls into this load and not into the next one.
        glFinish();
        DestroyObjectInstance(shader);
        return applied;
    }
};

// The second static keeps the outcome of Start, so it runs once whichever benchmark comes first.
// After a failure each later call answers null without trying again.
Scene* GetScene()
{
    static Scene scene;
    static const bool started = scene.Start();
    return started ? &scene : nullptr;
}

void BM_LoadShapesShaderOnMesa(benchmark::State& state)
{
    Scene* scene = GetScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES device, or the shader does not compile");
        return;
    }
    // The set-up took place in GetScene, outside this loop. The first failed load ends the
    // benchmark.
    for (auto _ : state)
        if (!scene->LoadAndApply())
        {
            state.SkipWithError("the shader did not load and apply");
            return;
        }
}
BENCHMARK(BM_LoadShapesShaderOnMesa)->Unit(benchmark::kMillisecond);

void BM_DecodeShapesShaderBlob(benchmark::State& state)
{
    Scene* scene = GetScene();
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES device, or the shader does not compile");
        return;
    }
    // The output array and the error string live outside the loop and are handed to each decode
    // again. The compressed bytes come straight from the compiled shader, so no stream reading is
    // included in the time.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeShaderBlob(scene->stored.compressedBlob.data(),
                                                  scene->stored.compressedBlob.size(),
                                                  scene->stored.decompressedSize, blob, error));
}
// Reported in microseconds, while the full load above is in milliseconds, so the units must be
// matched before the two are compared.
BENCHMARK(BM_DecodeShapesShaderBlob)->Unit(benchmark::kMicrosecond);
} // namespace
