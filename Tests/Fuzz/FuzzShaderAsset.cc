// Reads arbitrary bytes as a stored Shader object (native read pass), then
// runs its after-load parse on a recording device for OpenGL ES 3: blob
// decoding, its directory and records, and the source; a supported shader
// has each of its passes applied with its declared defaults.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Prepare is empty, so applying a pass with this program does no compiling or linking of its own.
class FuzzProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

// Does nothing for an unsupported shader or one whose load left no runtime shader; otherwise it
// visits each pass of each subshader in order. All passes share the global pass context, so state
// set there can carry from one pass to the next, and from one input to the next.
void ApplyPasses(const Shader& shader)
{
    const Vesperine::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (!shader.IsSupported() || runtime == nullptr)
        return;
    ShaderPassContext& context = GetGlobalPassContext();
    for (int32_t i = 0; i < runtime->GetSubShaderCount(); ++i)
    {
        const Vesperine::SubShader& subShader = runtime->GetSubShader(i);
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
            subShader.GetPass(p)->ApplyPass(0, runtime->GetDeclaredDefaults(), context, runtime);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    ExecuteInitializations();
    InitializeObjectRegistry();
    SetUpObjectClasses();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    // Property names and built-in keywords are set up here, ahead of any shader load.
    InitializeShaderPropertyNames();
    RegisterBuiltinShaderKeywords();
    RecordingGfxDevice::Options options;
    // Set before the device is made, because the device takes the options in its constructor.
    options.renderer = 11;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
    GetGraphicsCaps().gles.level = 2;
    GpuProgramMakers makers;
    // Ignores all its arguments and returns a new FuzzProgram, so the contents of a program record
    // do not decide whether a program object is made.
    makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
    { return new FuzzProgram(); };
    SetGpuProgramMakers(makers);
    return 0;
}

// There is no selector byte: the whole input is the stored object, and an empty input is read as
// an empty stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    // The static_cast relies on Produce making the class that Shader::kClassID names.
    auto* shader =
        static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    MemoryCacheReader source(bytes);
    BinaryStreamReader reader;
    // The reader works on source, which works on bytes, so both stay in scope until End.
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    shader->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    // The threaded half of the load runs first, then AfterLoad, here on the same thread.
    // ApplyPasses must follow both, since it uses the runtime shader the load leaves behind.
    shader->AfterLoadThreaded();
    shader->AfterLoad(0);
    ApplyPasses(*shader);
    // Produce made the shader for this input alone, so it is destroyed here, after the last use of
    // its runtime shader.
    DestroyObjectInstance(shader);
    return 0;
}
