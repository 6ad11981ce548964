// Web transfers against one server on 127.0.0.1 (cpp-httplib in this process), each beside its peer:
// a 64 MiB body through the engine's WWW (the shell's web connection over libcurl, run to its end on
// the main thread) against libcurl alone writing into a buffer; an 8 MiB asset bundle (1,024 objects
// of 8 KiB, written with the project's writer, uncompressed) streamed by WWW into the loader and its
// prefab loaded, against libcurl's download into a file, AssetBundle.LoadFromFile and the same load;
// the same bundle through WWW.LoadFromCacheOrDownload when the download cache holds it, against
// LoadFromFile of the entry's __data; and a cache entry's name against libcrypto's SHA-1 of the same
// text.
#include "Benchmarks/Support/BenchmarkBundles.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Runtime/AssetBundles/AssetBundleFromWWW.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/WWW.h"
#include "Runtime/Player/WWWAssetBundleStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"

#include "SmallAsset.h"

#include <curl/curl.h>
#include <httplib.h>
#include <openssl/sha.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
// 67,108,864 bytes; both body benchmarks compare the received size with it.
constexpr size_t kBodyBytes = size_t(64) << 20;

httplib::Server g_Server;
// The handlers on the server's side read this and g_Bundle with no lock. That holds because each
// is filled before the first request for it and not changed afterwards.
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
        // Checked while the transfer is still held, since Release may end its life. A short or
        // failed body stops the run, so its time is never reported as a full transfer.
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
// Wall time, because the server and the network wait are not in the main thread's processor time.
BENCHMARK(WWWBody)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl aborts a transfer when its callback returns anything but the number of bytes it was
// given, so the full size is returned.
size_t AppendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<std::string*>(buffer)->append(data, size * count);
    return size * count;
}

void CurlBody(benchmark::State& state)
{
    // One handle serves all iterations, which lets libcurl keep its connection to the server open
    // between transfers.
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

// 1,024 objects of about 8 KiB make the 8 MiB bundle: 2,040 values of 4 bytes are 8,160 bytes,
// which leaves 32 of 8,192 for the rest of the object.
constexpr int64_t kBundleObjects = 1024;
constexpr size_t kValuesPerObject = 2040; // with the name and header, about 8 KiB an object

std::string g_Folder;
std::string g_Bundle;
std::string g_BundleUrl;
std::string g_CachedUrl;
std::string g_EntryData;
// Atomic because the server's side increments it while the main thread reads it.
std::atomic<int> g_CachedDownloads{0};

// The predicate accepts any object, so the name alone decides. A null bundle gives a null asset,
// so callers need only one check for both failures.
Object* LoadPrefab(AssetBundle* bundle)
{
    return bundle != nullptr ? bundle->LoadFirstAsset("prefab", [](Object&) { return true; }) : nullptr;
}

// Counts the archive's bytes in every bundle benchmark, also where nothing is downloaded, so that
// their rates compare.
void SetBundleBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations() * g_Bundle.size()));
}

void WWWStreamedBundle(benchmark::State& state)
{
    for (auto _ : state)
    {
        WWW* www = WWW::Create(g_BundleUrl.c_str(), nullptr, -1, StringMap(), false, Hash128(), 0);
        if (www == nullptr)
        {
            state.SkipWithError("no transfer");
            return;
        }
        www->BlockUntilDone();
        // Run after the transfer has ended and before the bundle is asked for, so the stream's
        // outcome is picked up here rather than in a later frame.
        PollWWWAssetBundleStreams();
        AssetBundle* bundle = GetAssetBundleFromWWW(*www);
        Object* asset = LoadPrefab(bundle);
        if (asset == nullptr)
        {
            // The error text is used before the transfer that supplied it is released.
            state.SkipWithError(www->GetError() != nullptr ? www->GetError() : "no bundle streamed");
            www->Release();
            return;
        }
        benchmark::DoNotOptimize(asset);
        // Cleanup is off the clock. Unload(true) also destroys the loaded objects, so the next
        // iteration loads everything again.
        state.PauseTiming();
        www->Release();
        bundle->Unload(true);
        state.ResumeTiming();
    }
    SetBundleBytes(state);
}
BENCHMARK(WWWStreamedBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bundle loaded from a file, its prefab loaded; null when either fails.
Object* LoadFromFile(const std::string& path, AssetBundle*& bundle)
{
    // Both halves of the asynchronous operation are run here, one after the other on the calling
    // thread, so no queue or frame wait is timed.
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(path.c_str());
    operation->Perform();
    operation->IntegrateMainThread();
    // The result is an instance ID, so it is read and turned into the bundle before the operation
    // is released.
    bundle = static_cast<AssetBundle*>(DereferenceInstanceID(operation->GetResult()));
    operation->Release();
    operation->Release();
    return LoadPrefab(bundle);
}

// fwrite returns items, not bytes. libcurl passes a size of 1, so the two are equal, and a short
// write makes libcurl stop the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

void CurlBundleLoadFromFile(benchmark::State& state)
{
    CURL* curl = curl_easy_init();
    const std::string path = g_Folder + "/downloaded";
    curl_easy_setopt(curl, CURLOPT_URL, g_BundleUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    for (auto _ : state)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        // Set in each iteration because the file is opened anew; opening with "wb" also empties
        // the previous download.
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        const bool downloaded = file != nullptr && curl_easy_perform(curl) == CURLE_OK;
        // Closed before loading, since bytes still in the stdio buffer would be missing from the
        // file that LoadFromFile opens.
        if (file != nullptr)
            std::fclose(file);
        AssetBundle* bundle = nullptr;
        Object* asset = downloaded ? LoadFromFile(path, bundle) : nullptr;
        if (asset == nullptr)
        {
            state.SkipWithError("the bundle did not download and load");
            break;
        }
        benchmark::DoNotOptimize(asset);
        state.PauseTiming();
        bundle->Unload(true);
        state.ResumeTiming();
    }
    curl_easy_cleanup(curl);
    SetBundleBytes(state);
}
BENCHMARK(CurlBundleLoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

Hash128 VersionOne()
{
    Hash128 version;
    // Byte 12 is the lowest byte of the fourth word. Written as hex digits in byte order this is
    // 24 zeros, 01 and six zeros, the text that Sha1OfEntryText hashes.
    version.bytes[12] = 1; // the words 0, 0, 0, 1, little-endian
    return version;
}

// The bundle of a cached transfer run to its end and its prefab; null when either fails.
Object* LoadCached(WWW*& www, AssetBundle*& bundle)
{
    // Handed back through the reference even when the load fails later, so the caller must release
    // it whenever it is not null.
    www = WWW::CreateCached(g_CachedUrl.c_str(), VersionOne(), 0);
    if (www == nullptr)
        return nullptr;
    www->BlockUntilDone();
    bundle = GetAssetBundleFromWWW(*www);
    return LoadPrefab(bundle);
}

void WWWCachedHit(benchmark::State& state)
{
    // A hit must leave this count unchanged. If the entry were missing, the transfer would still
    // succeed by downloading, and only the count would show it.
    const int downloads = g_CachedDownloads;
    for (auto _ : state)
    {
        WWW* www = nullptr;
        AssetBundle* bundle = nullptr;
        Object* asset = LoadCached(www, bundle);
        if (asset == nullptr || g_CachedDownloads != downloads)
        {
            state.SkipWithError(asset == nullptr ? "no bundle from the cache" : "downloaded: no cache hit");
            if (www != nullptr)
                www->Release();
            return;
        }
        benchmark::DoNotOptimize(asset);
        state.PauseTiming();
        www->Release();
        bundle->Unload(true);
        state.ResumeTiming();
    }
    SetBundleBytes(state);
}
BENCHMARK(WWWCachedHit)->Unit(benchmark::kMillisecond)->UseRealTime();

void CacheEntryLoadFromFile(benchmark::State& state)
{
    for (auto _ : state)
    {
        AssetBundle* bundle = nullptr;
        // The file that FillCache left in the cache, loaded directly: the same bundle as in
        // WWWCachedHit without the web and cache layers.
        Object* asset = LoadFromFile(g_EntryData, bundle);
        if (asset == nullptr)
        {
            state.SkipWithError("the entry's __data did not load");
            break;
        }
        benchmark::DoNotOptimize(asset);
        state.PauseTiming();
        bundle->Unload(true);
        state.ResumeTiming();
    }
    SetBundleBytes(state);
}
BENCHMARK(CacheEntryLoadFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only text to be hashed; nothing connects to it.
const char* kEntryUrl = "http://127.0.0.1:8080/bundles/webbonus";

void CacheEntryName(benchmark::State& state)
{
    const Hash128 version = VersionOne();
    for (auto _ : state)
        benchmark::DoNotOptimize(Cache::GetEntryName(kEntryUrl, version));
}
BENCHMARK(CacheEntryName);

constexpr char kHexDigits[] = "0123456789abcdef";

// The same text the entry name hashes: the URL's last component and the version's 32 digits.
void Sha1OfEntryText(benchmark::State& state)
{
    // 8 characters of name and 32 of version, 40 in all, built before the loop so that only the
    // hashing and the hex text are timed.
    const std::string text = std::string("webbonus") + "00000000000000000000000001000000";
    unsigned char digest[SHA_DIGEST_LENGTH];
    for (auto _ : state)
    {
        SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
        std::string hex(2 * SHA_DIGEST_LENGTH, '0');
        for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
        {
            // The high four bits come first: a byte of 0x3F becomes "3f", and the 20-byte digest
            // 40 digits.
            hex[2 * i] = kHexDigits[digest[i] >> 4];
            hex[2 * i + 1] = kHexDigits[digest[i] & 15];
        }
        benchmark::DoNotOptimize(hex);
    }
}
BENCHMARK(Sha1OfEntryText);

// The bundle's archive bytes: the prefab's objects hold random values, so no coding shrinks them.
bool MakeBundle()
{
    SerializedFileWriter writer(SerializedFileWriteSettings{});
    SmallAsset asset(kMemBaseObject, kCreationModeLoadingThread);
    asset.SetName("Part");
    // A fixed seed, so each run of the program builds the same objects.
    std::mt19937 random(7);
    // Left uninitialised because the loop below fills every value before the object is written.
    asset.m_Values.resize_uninitialized(kValuesPerObject);
    // Ids 2 to 1025. One object is refilled and added under each id, so a thousand objects need
    // not exist at once.
    for (int64_t id = 2; id < 2 + kBundleObjects; ++id)
    {
        asset.m_Count = int32_t(id);
        for (int32_t& value : asset.m_Values)
            value = int32_t(random());
        writer.AddObject(id, asset);
    }
    AddPrefabBundleObject(writer, kBundleObjects);
    dynamic_array<uint8_t> file(kMemTempAlloc);
    writer.Write(file);
    const std::string path = g_Folder + "/bundle";
    uint32_t crc = 0;
    if (!WritePrefabBundleArchive(path, std::vector<uint8_t>(file.begin(), file.end()), kCompressionNone,
                                  crc))
        return false;
    // The archive is written to disk and read back, since the server sends it from memory. An
    // empty result counts as failure.
    std::ifstream in(path, std::ios::binary);
    g_Bundle.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !g_Bundle.empty();
}

// Stores the bundle in the download cache by one cached transfer, as a script's first run would.
bool FillCache()
{
    WWW* www = nullptr;
    AssetBundle* bundle = nullptr;
    // Only whether the asset loaded is kept: Unload(true) below destroys the object, so its
    // pointer must not be used afterwards.
    const bool loaded = LoadCached(www, bundle) != nullptr;
    if (www != nullptr)
        www->Release();
    // Unloaded here so that the benchmarks start with no copy of this bundle loaded.
    if (bundle != nullptr)
        bundle->Unload(true);
    g_EntryData =
        g_Folder + "/OrvelCache/Shared/" + Cache::GetEntryName(g_CachedUrl.c_str(), VersionOne()) + "/__data";
    // Three checks: the prefab loaded, the server was asked exactly once, and the entry is where
    // the benchmarks expect it. The second fails if the transfer was repeated or never reached the
    // server.
    return loaded && g_CachedDownloads == 1 && FileExists(g_EntryData.c_str());
}

void RegisterClasses()
{
    // The base class comes first, because SmallAsset is registered under its ID.
    RegisterClass_NamedObject();
    Object::RegisterClass(SmallAsset::kClassID, NamedObject::kClassID, "SmallAsset", sizeof(SmallAsset),
                          &ProduceObject<SmallAsset>, false);
}

bool WaitForCacheIndex()
{
    // Polls every millisecond, up to 10,000 times, so it gives up after about ten seconds; the
    // return value then says whether the index became ready.
    for (int i = 0; i < 10000 && !GetCachingManager().GetCurrentCache()->IsIndexReady(); ++i)
        usleep(1000);
    return GetCachingManager().GetCurrentCache()->IsIndexReady();
}
} // namespace

// Starts the engine parts a transfer needs, serves the data, fills the cache and runs the
// benchmarks, then takes it all down. The exit status starts at 1 and becomes 0 only after the
// benchmarks have run.
static int RunBenchmarks(int argc, char** argv)
{
    InitializeMemory();
    InitializeFileSystem();
    ExecuteInitializations();
    Object::AddClassRegistration(SmallAsset::kClassID, &RegisterClasses, nullptr, nullptr, nullptr);
    Object::AddClassRegistration(AssetBundle::kClassID, &RegisterClass_AssetBundle, nullptr, nullptr,
                                 nullptr);
    Object::SetUpClassRegistry();
    appkit::RunLoop::Main().Reset();
    // The current table is copied and one entry replaced, so the other shell callbacks stay as
    // they were.
    ShellCallbacks callbacks = GetShellCallbacks();
    callbacks.webConnection = &ShellWebConnectionTable();
    SetShellCallbacks(callbacks);
    RegisterWebRequestSubsystem();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // A writable array, because mkdtemp puts the generated name into it in place.
    char folder[] = "/tmp/orvel-web-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    g_Folder = folder;
    CreateAsyncReadManager();
    CreatePersistentManager();
    // Set before the caching manager starts, so that its cache lies inside the temporary folder
    // and is deleted with it.
    SetCachingRoot((g_Folder + "/OrvelCache").c_str());
    GetCachingManager().Initialize();

    g_Body.assign(kBodyBytes, 'w');
    g_Server.Get("/body", [](const httplib::Request&, httplib::Response& response)
                 { response.set_content(g_Body, "application/octet-stream"); });
    g_Server.Get("/bundles/streamed", [](const httplib::Request&, httplib::Response& response)
                 { response.set_content(g_Bundle, "application/octet-stream"); });
    // The only route that counts its requests; FillCache and WWWCachedHit depend on that.
    g_Server.Get("/bundles/cached",
                 [](const httplib::Request&, httplib::Response& response)
                 {
                     ++g_CachedDownloads;
                     response.set_content(g_Bundle, "application/octet-stream");
                 });
    // Bound before the listener thread starts, so the port is known when the URLs are built. A
    // port of 0 or less means binding failed, and the benchmarks are skipped.
    const int port = g_Server.bind_to_any_port("127.0.0.1");
    int status = 1;
    if (port > 0)
    {
        std::thread listener([] { g_Server.listen_after_bind(); });
        const std::string site = "http://127.0.0.1:" + std::to_string(port);
        g_BodyUrl = site + "/body";
        g_BundleUrl = site + "/bundles/streamed";
        g_CachedUrl = site + "/bundles/cached";
        // The order matters: the bundle's bytes must exist before FillCache requests them, and the
        // cache index must be ready before an entry is stored.
        if (MakeBundle() && WaitForCacheIndex() && FillCache())
        {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            status = 0;
        }
        else
            std::fprintf(stderr, "WebTransferBenchmark: the bundle could not be made or cached\n");
        // stop() makes listen_after_bind return, so the join can finish; destroying a thread that
        // was not joined would end the process.
        g_Server.stop();
        listener.join();
    }
    // Outstanding loads finish first, then the managers go, the persistent manager before the read
    // manager created ahead of it.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    DestroyPreloadManager();
    GetCachingManager().Shutdown();
    SetCachingRoot("");
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    curl_global_cleanup();
    appkit::RunLoop::Main().Reset();
    // Last, when the managers that had files open in the folder are gone.
    std::system(("rm -rf '" + g_Folder + "'").c_str());
    return status;
}
// The initialiser runs before main and hands over RunBenchmarks; the value itself is never read.
[[maybe_unused]] static const bool s_Main = benchmark_files::SetMain(__FILE__, &RunBenchmarks);
