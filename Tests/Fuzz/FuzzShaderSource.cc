// Feeds arbitrary bytes to the shader-language scanner and parser as shader
// source, loading for OpenGL ES 3 as a GL ES device would, then builds the
// runtime shader on a recording device and applies each of its passes. The
// shader's blob holds one GLSL record (index 0) for sources that point at it.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"
#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace
{
class FuzzProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

// Answers the loader's requests for binary records from one in-memory record. It is filled once
// during initialization and then left alone.
class FuzzAsset : public Vesperine::ShaderLoadAsset
{
public:
    const char* GetName() const override { return "fuzz"; }
    bool IsPersistent() const override { return true; }
    // Index 0 yields a pointer into record, which stays valid only while that vector is unchanged.
    // Any other index returns false and leaves both outputs untouched, so sources that name a
    // missing record exercise the failure path.
    bool GetBinaryRecord(int32_t index, const uint8_t*& bytes, size_t& length) const override
    {
        if (index != 0)
            return false;
        bytes = record.data();
        length = record.size();
        return true;
    }

    std::vector<uint8_t> record;
};

FuzzAsset s_Asset;

// Parses the source without building a shader, then checks a rule that links the two results: if a
// tree is returned, no error message may be a syntax error.
void CheckParse(const uint8_t* data, size_t size)
{
    Vesperine::ShaderParseOptions options;
    options.renderer = 11;
    options.glesApiNames = {"gles3 "};
    Vesperine::ShaderErrors messages;
    const auto shader =
        Vesperine::ParseShaderSource(reinterpret_cast<const char*>(data), size, options, messages);
    // A tree comes only with the parse's errors free of syntax errors. The
    // source's own "#warning" and "#error" texts may say anything.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An "#error" anywhere in the text, even inside a comment, turns the check off for the whole
    // input, because its message could begin like a syntax error. "#warning" needs no such test,
    // since the loop passes over warnings.
    if (shader == nullptr || text.find("#error") != std::string_view::npos)
        return;
    for (const Vesperine::ShaderErrorMessage& message : messages.GetMessages())
    {
        // rfind with position 0 tests for a prefix: "Parse error: x" matches, while "x Parse
        // error: " does not. A match traps, which libFuzzer reports as a crash.
        if (!message.warning && message.message.rfind("Parse error: ", 0) == 0)
            __builtin_trap();
    }
}

// Takes the source through the full load, with s_Asset supplying binary records, and applies each
// pass with the declared defaults. A null shader is an accepted outcome for bad source. The shader
// is released on return, after its last pass has been applied.
void LoadAndApply(const uint8_t* data, size_t size)
{
    Vesperine::ShaderLoadRequest request;
    request.asset = &s_Asset;
    request.renderer = 11;
    Vesperine::ShaderErrors messages;
    const auto shader =
        Vesperine::ParseShader(reinterpret_cast<const char*>(data), size, request, nullptr, messages);
    if (shader == nullptr)
        return;
    ShaderPassContext& context = GetGlobalPassContext();
    for (int32_t i = 0; i < shader->GetSubShaderCount(); ++i)
    {
        const Vesperine::SubShader& subShader = shader->GetSubShader(i);
        // The declared defaults belong to the shader, and the raw pointer is passed without giving
        // up ownership, so the shader must stay alive through this loop.
        for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
            subShader.GetPass(p)->ApplyPass(0, shader->GetDeclaredDefaults(), context, shader.get());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InitializeShaderPropertyNames();
    RegisterBuiltinShaderKeywords();
    RecordingGfxDevice::Options options;
    // This renderer value also appears in the parse options and the load request; keep the three
    // equal so that parsing and the device agree.
    options.renderer = 11;
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
    GetGraphicsCaps().gles.level = 2;
    GetGraphicsCaps().hasRenderTextures = true;
    GetGraphicsCaps().npotRenderTextureSupport = 1;
    GpuProgramMakers makers;
    // Every request for a GLES program gets a FuzzProgram, whatever the record holds.
    makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
    { return new FuzzProgram(); };
    SetGpuProgramMakers(makers);
    // Describes one program with a value and a texture, so passes that use the record have
    // parameters to bind as well as code.
    Vesperine::ParserSubProgram sub;
    sub.programType = 4;
    sub.code = "#version 300 es\nvoid main() {}";
    sub.values = {{"_Color", 0, 0, 4}};
    sub.textures = {{"_MainTex", 0, 0, 2}};
    // The writer encodes the record once, before the first input; until then s_Asset would hand
    // out an empty one for index 0.
    s_Asset.record = SubProgramRecordWriter::Write(sub);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both functions get the same unmodified bytes and keep their own message lists, so errors
    // from the full load cannot affect the syntax check.
    CheckParse(data, size);
    LoadAndApply(data, size);
    return 0;
}
