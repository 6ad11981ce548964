// Loads arbitrary bytes as an asset bundle, as a file in "mem:/" (with and
// without an expected CRC), through the stream operation fed in fuzzed
// pieces and through a web transfer's bundle stream fed in other fuzzed
// pieces; whatever loads is looked up, has its assets and preload data
// collected and is unloaded. A damaged bundle ends with a result code and
// leaves nothing mounted. The input is one byte of flags (bit 0: the file
// route checks a CRC taken from the next four bytes), eight bytes of piece
// sizes (used in turn), then the bundle.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/WWWAssetBundleStream.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
constexpr size_t kHeaderBytes = 9;
constexpr const char* kBundlePath = "mem:/fuzz-bundle";

bool Initialize()
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    InitializeFileSystem();
    ExecuteInitializations();
    CreatePersistentManager();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    RegisterDefaultTypeConversions();
    return true;
}

void Exercise(int32_t instanceID)
{
    auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(instanceID));
    if (bundle == nullptr)
        return;
    bundle->GetPathRange("x");
    bundle->GetPathRange("assets/a.prefab");
    dynamic_array<Object*> assets(kMemTempAlloc);
    bundle->LoadAssets(
        "", [](Object&) { return true; }, assets);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (const auto& entry : bundle->m_Container)
        bundle->GetSlice(entry.second, ids);
    GetAssetBundleManager().CollectPreloadData(bundle->m_Dependencies, ids, false);
    bundle->Unload(true);
    FlushBatchDelete();
}

void LoadFromFile(uint32_t crc)
{
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(kBundlePath);
    operation->SetExpectedCRC(crc);
    operation->Perform();
    operation->IntegrateMainThread();
    Exercise(operation->GetResult());
    operation->Release();
    operation->Release();
}

void LoadFromStream(const uint8_t* data, const uint8_t* bytes, size_t size)
{
    auto* operation = new AssetBundleLoadFromStreamAsyncOperation("fuzz", false);
    bool wanted = true;
    for (size_t at = 0, turn = 0; at < size && wanted; ++turn)
    {
        // Pieces of 1 to 4096 bytes: single bytes and whole blocks both arrive.
        const size_t piece = std::min<size_t>(size - at, size_t(data[1 + turn % 8]) * 16 + 1);
        wanted = operation->FeedData(bytes + at, piece);
        at += piece;
    }
    if (wanted && operation->DataComplete())
        operation->IntegrateMainThread();
    Exercise(operation->GetResult());
    operation->Release();
    operation->Release();
}
// The pieces a transfer hands over: the same sizes read backwards, each of them at least one byte.
void LoadFromWebStream(const uint8_t* data, const uint8_t* bytes, size_t size)
{
    WWWAssetBundleStream* stream = WWWAssetBundleStream::Create("http://127.0.0.1/fuzz", Hash128(), 0, false);
    for (size_t at = 0, turn = 0; at < size; ++turn)
    {
        const size_t piece = std::min<size_t>(size - at, size_t(data[8 - turn % 8]) * 16 + 1);
        stream->Feed(bytes + at, piece, at + piece == size);
        at += piece;
    }
    if (size == 0)
        stream->Feed(nullptr, 0, true);
    PollWWWAssetBundleStreams();
    if (stream->IsReady())
        Exercise(stream->GetAssetBundleInstanceID());
    stream->Release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return Initialize() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const uint8_t* bundle = data + kHeaderBytes;
    const size_t length = size - kHeaderBytes;
    {
        // Mounted again each time: deleting its last file unmounts the memory file system.
        GetFileSystem()->MountMemoryFileSystem();
        File file;
        if (!file.Open(kBundlePath, kFileWrite, 0) || !file.Write(bundle, length))
            return 0;
    }
    uint32_t crc = 0;
    std::memcpy(&crc, data + 1, sizeof(crc));
    LoadFromFile(0);
    if ((data[0] & 1) != 0)
        LoadFromFile(crc);
    DeletePathRecursively(kBundlePath);
    LoadFromStream(data, bundle, length);
    LoadFromWebStream(data, bundle, length);
    return 0;
}
