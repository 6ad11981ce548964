#pragma once

// What benchmarks that draw character models add to scripting started with "CharacterModel.dll"
// (StartScriptingForBenchmarks with Puppet::GetCharacterModelAssemblyEntry()): a recording OpenGL ES 3
// device that renders into textures (the mask pass draws into one), a stand-in program for every GL ES
// sub-program, the library's 21 shaders compiled as the content builder compiles them and listed in a
// script mapper (so the model's materials find them), and the render-surface map and temporary pool the
// masks use. Once per process.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkShaders.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Scripts/CharacterModel/Drawing/Shaders/ModelShaders.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <utility>

class BenchCharacterProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

// Compiles a library's shaders as the content builder does and lists them in the script mapper (so
// materials and Shader.Find find them by name); false (after printing why) when one does not compile.
inline bool AddShadersForBenchmarks(std::span<const calvex::AssemblyShaderSource> sources)
{
    ScriptMapper* mapper = GetScriptMapperIfExists();
    for (const calvex::AssemblyShaderSource& source : sources)
    {
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        if (!CompileShader(source.source, stored, error, nullptr))
        {
            std::fprintf(stderr, "%s:%d: %s\n", source.fileName, error.line, error.message.c_str());
            return false;
        }
        const std::string name = stored.name.c_str();
        const dynamic_array<uint8_t> bytes = StoredShaderBytes(std::move(stored));
        auto* shader = static_cast<Shader*>(
            Object::RegisterWithNewInstanceID(ProduceObject<Shader>(kMemBaseObject, kCreationModeNormal)));
        MemoryCacheReader input(bytes);
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&input, 0, bytes.size());
        shader->VirtualTransferRead(reader);
        reader.GetCachedReader().End();
        shader->AfterLoadThreaded();
        shader->AfterLoad(0);
        mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), name.c_str());
    }
    return true;
}

// False (after printing why) when a shader of the library does not compile.
inline bool StartCharacterDrawingForBenchmarks()
{
    static int started = -1;
    if (started >= 0)
        return started == 1;
    started = 0;
    RecordingGfxDevice::Options options;
    options.renderer = kGfxRendererOpenGLES3x;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.level = 2;
    caps.hasRenderTextures = true;
    caps.maxRenderTextureSize = 4096;
    caps.npotRenderTextureSupport = 2;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    GpuProgramMakers makers;
    makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
    { return new BenchCharacterProgram(); };
    SetGpuProgramMakers(makers);
    CreateRenderSurfaceMap();
    CreateRenderBufferManager();
    auto* mapper = static_cast<ScriptMapper*>(
        Object::RegisterWithNewInstanceID(ProduceObject<ScriptMapper>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kScriptMapperSlot, mapper);
    if (!AddShadersForBenchmarks(Puppet::ModelShaderSources()))
        return false;
    started = 1;
    return true;
}

// A 16 x 16 RGBA32 texture without mip maps, as the builder makes a character's textures.
inline calvex::Ref<OrvelEngine::Texture2D> MakeBenchmarkCharacterTexture()
{
    return calvex::New<OrvelEngine::Texture2D>(16, 16, 4, false);
}
