// libFuzzer target for the clean-up of raw stack texts: any text, with the
// project folder set as the engine sets it, must give a text through both the
// plain and the stripping pass, never a raise, an overrun or a crash. The
// first byte picks the pass and whether the folder is the engine's own or one
// that occurs in the text.
#include "Scripts/EngineAPI/Core/StackTraceUtility.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", nullptr, nullptr});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool strip = (data[0] & 1) != 0;
    const char* folder = (data[0] & 2) != 0 ? "/work/Game/" : "CALVEXTOBEIMPLEMENTED";
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    OrvelEngine::StackTraceUtility::SetProjectFolder(calvex::NewString(std::string_view(folder)));
    try
    {
        calvex::InvocationScope invocation;
        const calvex::Ref<calvex::String> result =
            OrvelEngine::StackTraceUtility::PostprocessStacktrace(calvex::NewString(text), strip);
        if (result.IsNull())
            std::abort();
    }
    catch (const calvex::ManagedThrow&)
    {
        std::abort(); // a folder is set: nothing may raise
    }
    calvex::ScriptingFrameSafePoint();
    return 0;
}
