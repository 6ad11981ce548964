// A script's preference read (PlayerPrefs.GetInt: the key converted to UTF-8,
// then the store's lookup) against the same lookup called natively, in a
// store of 1,000 keys of a temporary folder.
#include "Platform/Calvex/Calvex.h"
#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* kKey = "settings@key999";

// Removed with what the store wrote when the program exits.
struct TemporaryFolder
{
    TemporaryFolder()
    {
        char pattern[] = "/tmp/orvel-prefs-bench-XXXXXX";
        path = mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~TemporaryFolder()
    {
        UserDefaultsCloseStore();
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    std::string path;
};

void SetUpOnce()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    ExecuteInitializations();
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    static TemporaryFolder s_Folder;
    UserDefaultsOpenStore((s_Folder.path + "/PlayerPrefs").c_str());
    for (int i = 0; i < 1000; ++i)
        PlayerPrefsIPhone::SetInt(("settings@key" + std::to_string(i)).c_str(), i);
}

void GetIntThroughPlayerPrefs(benchmark::State& state)
{
    SetUpOnce();
    calvex::InvocationScope invocation;
    const calvex::Ref<calvex::String> key = calvex::NewString(std::string_view(kKey));
    int64_t sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += OrvelEngine::PlayerPrefs::GetInt(key, -1));
}
BENCHMARK(GetIntThroughPlayerPrefs);

void GetIntNative(benchmark::State& state)
{
    SetUpOnce();
    int64_t sum = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += PlayerPrefsIPhone::GetInt(kKey, -1));
}
BENCHMARK(GetIntNative);
} // namespace
