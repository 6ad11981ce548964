// Web transfers against one server on 127.0.0.1 (cpp-httplib in this process), each beside its peer:
// a 64 MiB body through the engine's WWW (the shell's web connection over libcurl, run to its end on
// the main thread) against libcurl alone writing into a buffer; and a cache entry's name against
// libcrypto's SHA-1 of the same text.
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"

#include <curl/curl.h>
#include <httplib.h>
#include <openssl/sha.h>

#include <string>
#include <thread>

namespace
{
constexpr size_t kBodyBytes = size_t(64) << 20;

httplib::Server g_Server;
std::string g_Body;
std::string g_BodyUrl;

void WWWBody(benchmark::State& state)
{
    for (auto _ : state)
    {
        WWW* www = WWW::Create(g_BodyUrl.c_str(), nullptr, -1, StringMap(), false, Hash128(), 0);
        if (www == nullptr)
        {
            state.SkipWithError("no transfer");
            return;
        }
        www->BlockUntilDone();
        const bool whole = www->GetError() == nullptr && www->GetSize() == kBodyBytes;
        www->Release();
        if (!whole)
        {
            state.SkipWithError("the body did not arrive whole");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBodyBytes));
}
BENCHMARK(WWWBody)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<std::string*>(buffer)->append(data, size * count);
    return size * count;
}

void CurlBody(benchmark::State& state)
{
    CURL* curl = curl_easy_init();
    std::string buffer;
    curl_easy_setopt(curl, CURLOPT_URL, g_BodyUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &buffer);
    for (auto _ : state)
    {
        // A fresh buffer, as a transfer's own is.
        buffer = std::string();
        if (curl_easy_perform(curl) != CURLE_OK || buffer.size() != kBodyBytes)
        {
            state.SkipWithError("the body did not arrive whole");
            break;
        }
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(int64_t(state.iterations() * kBodyBytes));
}
BENCHMARK(CurlBody)->Unit(benchmark::kMillisecond)->UseRealTime();

const char* kEntryUrl = "http://127.0.0.1:8080/bundles/webbonus";

void CacheEntryName(benchmark::State& state)
{
    Hash128 version;
    version.bytes[12] = 1; // the words 0, 0, 0, 1, little-endian
    for (auto _ : state)
        benchmark::DoNotOptimize(Cache::GetEntryName(kEntryUrl, version));
}
BENCHMARK(CacheEntryName);

constexpr char kHexDigits[] = "0123456789abcdef";

// The same text the entry name hashes: the URL's last component and the version's 32 digits.
void Sha1OfEntryText(benchmark::State& state)
{
    const std::string text = std::string("webbonus") + "00000000000000000000000001000000";
    unsigned char digest[SHA_DIGEST_LENGTH];
    for (auto _ : state)
    {
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        std::string hex(2 * SHA_DIGEST_LENGTH, '0');
        for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
        {
            hex[2 * i] = kHexDigits[digest[i] >> 4];
            hex[2 * i + 1] = kHexDigits[digest[i] & 15];
        }
        benchmark::DoNotOptimize(hex);
    }
}
BENCHMARK(Sha1OfEntryText);
} // namespace

static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    ExecuteInitializations();
    appkit::RunLoop::Main().Reset();
    ShellCallbacks callbacks = GetShellCallbacks();
    callbacks.webConnection = &ShellWebConnectionTable();
    SetShellCallbacks(callbacks);
    RegisterWebRequestSubsystem();
    curl_global_init(CURL_GLOBAL_DEFAULT);

    g_Body.assign(kBodyBytes, 'w');
    g_Server.Get("/body", [](const httplib::Request&, httplib::Response& response)
                 { response.set_content(g_Body, "application/octet-stream"); });
    const int port = g_Server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::thread listener([] { g_Server.listen_after_bind(); });
    g_BodyUrl = "http://127.0.0.1:" + std::to_string(port) + "/body";

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    g_Server.stop();
    listener.join();
    curl_global_cleanup();
    appkit::RunLoop::Main().Reset();
    return 0;
}
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
