// Feeds arbitrary bytes to the shader-language scanner and parser as shader
// source, loading for OpenGL ES 3 as a GL ES device would.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vesperine::ShaderParseOptions options;
    options.renderer = 11;
    options.glesApiNames = {"gles3 "};
    Vesperine::ShaderErrors messages;
    const auto shader =
        Vesperine::ParseShaderSource(reinterpret_cast<const char*>(data), size, options, messages);
    // A tree comes only with the parse's messages free of syntax errors.
    if (shader != nullptr)
    {
        for (const Vesperine::ShaderErrorMessage& message : messages.GetMessages())
        {
            if (message.message.rfind("Parse error: ", 0) == 0)
                __builtin_trap();
        }
    }
    return 0;
}
