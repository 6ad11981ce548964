/*
 * Writes small bundle files into a temporary folder and loads them through the script AssetBundle
 * calls, so the request, the read and the main-thread integration run for real. A test takes a
 * request from Request, drives it to its end with Complete, and compares what the script object
 * answers with what the bundle manager has registered. The bundle names "bonus" and "other" are
 * shared by the tests and TearDown, which finds leftover bundles by name. The services made in
 * SetUp must stand before the first request, and pending loads must end before they are taken
 * down.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Scripts/EngineAPI/Loading/AssetBundle.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using calvex::Ref;

// The script calls of bundle loading over real bundle files: the request is
// performed on the preload thread and integrated by the main thread.
class AssetBundleScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        InitializeFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
        CreatePersistentManager();
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array, and m_Folder can take its value only after the call.
        char pattern[] = "/tmp/orvel-bundle-script-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
    }
    void TearDown() override
    {
        // Waiting comes first so that bundles still loading are registered before the loop looks
        // for them, and so that no operation is pending when the preload manager goes.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        // Only these two names are looked up, so a test that loads a bundle under another name
        // must unload it itself or add the name here.
        for (const char* name : {"bonus", "other"})
            if (AssetBundle* bundle = GetAssetBundleManager().FindBundle(name))
                bundle->Unload(true);
        DestroyPreloadManager();
        ScriptFixture::TearDown();
        DestroyPersistentManager();
        EXPECT_EQ(0, std::system(("rm -rf '" + m_Folder + "'").c_str()));
    }

    // A bundle file holding only its AssetBundle object; answers its path.
    std::string WriteBundle(const char* fileName, const char* bundleName, uint32_t compatibility)
    {
        // The file is built in two layers: the AssetBundle object is serialized into memory, then
        // those bytes become the one block and the one node of an archive on disk.
        SerializedFileWriter writer{SerializedFileWriteSettings{}};
        AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
        bundle.SetName(bundleName);
        bundle.m_AssetBundleName = bundleName;
        // The tests load bundles written with 1 here; one written with 0 is refused unless its
        // request waives the check.
        bundle.m_RuntimeCompatibility = compatibility;
        writer.AddObject(1, bundle);
        dynamic_array<uint8_t> file(kMemTempAlloc);
        EXPECT_TRUE(writer.Write(file));
        const std::string path = m_Folder + "/" + fileName;
        // The node name follows the bundle name, so "bonus" gives "CAB-bonus" and the two bundles
        // of a test do not share a node name.
        const std::string node = std::string("CAB-") + bundleName;
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Create(path.c_str(), true));
        EXPECT_TRUE(creator.BeginBlock(false, 0, 9, 0x20000));
        EXPECT_TRUE(creator.AddData(file.data(), file.size()));
        // The node covers the block's data from offset 0 to file.size(), so its size must stay
        // equal to what AddData was given.
        EXPECT_TRUE(creator.AddNode(node.c_str(), kNodeSerializedFile, 0, file.size()));
        uint32_t crc = 0;
        EXPECT_TRUE(creator.EndBlock());
        EXPECT_TRUE(creator.Finalize(crc));
        return path;
    }

    // The default crc of 0 asks for no checksum comparison; the loads that succeed in these tests
    // all use it.
    static Ref<OrvelEngine::AssetBundleCreateRequest> Request(const std::string& path, uint32_t crc = 0)
    {
        return OrvelEngine::AssetBundle::LoadFromFileAsync(calvex::NewString(std::string_view(path)), crc);
    }
    // Reads the native pointer kept in the script object. It is null once the request has been
    // finalised, which the last test checks.
    static AsyncOperation* OperationOf(const Ref<OrvelEngine::AssetBundleCreateRequest>& request)
    {
        return GetHandleAddress<AsyncOperation>(request.Get());
    }
    // An empty reference gives null here instead of reaching the lookup that throws, so callers
    // can compare the result directly.
    static AssetBundle* NativeOf(const Ref<OrvelEngine::AssetBundle>& bundle)
    {
        return bundle ? GetNativeObjectOrThrow<AssetBundle>(bundle.Get()) : nullptr;
    }
    // Blocks until the queued loads are performed and integrated; after it, a request's
    // get_assetBundle gives its final answer.
    static void Complete() { GetPreloadManager().WaitForAllAsyncOperationsToComplete(); }

    std::string m_Folder;
};

TEST_F(AssetBundleScripts, ARequestAnswersItsBundleOnceTheLoadIsIntegratedThreaded)
{
    Ref<OrvelEngine::AssetBundleCreateRequest> request = Request(WriteBundle("bonus", "bonus", 1));
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->get_assetBundle().IsNull()) << "nothing before the main thread integrates it";
    Complete();
    EXPECT_TRUE(OperationOf(request)->IsDone());
    Ref<OrvelEngine::AssetBundle> bundle = request->get_assetBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(GetAssetBundleManager().FindBundle("bonus"), NativeOf(bundle));
    EXPECT_EQ(bundle.Get(), request->get_assetBundle().Get()) << "the same wrapper every time";
    // Unloading with false still takes the bundle out of the manager, as the lookup after it
    // shows.
    bundle->Unload(false);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("bonus"));
}

// Each failure completes the request without a bundle; the compatibility
// check alone gives way to DisableCompatibilityChecks.
TEST_F(AssetBundleScripts, AFailedLoadAnswersNoBundleAndOnlyCompatibilityCanBeWaivedThreaded)
{
    const std::string compatible = WriteBundle("bonus", "bonus", 1);
    const std::string incompatible = WriteBundle("other", "other", 0);
    std::ifstream file(compatible, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Flipping the lowest bit gives a value that is sure to differ from the checksum of the bytes
    // just read.
    const uint32_t wrongCrc = CRC32(bytes.data(), bytes.size()) ^ 1u;
    struct Case
    {
        const char* name;
        std::string path;
        uint32_t crc;
        bool waiveChecks;
        bool loads;
        const char* logged; // part of the reason logged, or null
    };
    // The first two cases waive the compatibility check and fail all the same, so the waiver does
    // not cover a missing file or a wrong checksum. The last two load the same file and differ
    // only in the waiver.
    const Case cases[] = {
        {"missing file", m_Folder + "/missing", 0, true, false, "is not a valid AssetBundle"},
        {"CRC mismatch", compatible, wrongCrc, true, false, "CRC Mismatch. Provided"},
        {"incompatible", incompatible, 0, false, false, "not compatible with this newer version"},
        {"incompatible, checks off", incompatible, 0, true, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, because the counts below must see only the messages of the
        // current load.
        m_Log.clear();
        Ref<OrvelEngine::AssetBundleCreateRequest> request = Request(c.path, c.crc);
        ASSERT_TRUE(request);
        // The waiver is set on a request already queued, so it has to come before Complete
        // integrates the load.
        if (c.waiveChecks)
            request->DisableCompatibilityChecks();
        Complete();
        Ref<OrvelEngine::AssetBundle> bundle = request->get_assetBundle();
        EXPECT_EQ(c.loads, bool(bundle));
        // The streamed message is evaluated only when the expectation fails, which means the log
        // has an entry, so front() is not called on an empty log.
        if (c.logged != nullptr)
            EXPECT_EQ(1u, LogsContaining(c.logged).size());
        else
            EXPECT_TRUE(m_Log.empty()) << m_Log.front().message;
        if (bundle)
            bundle->Unload(true);
        EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("bonus"));
    }
}

// The finaliser gives up the request's reference only: a load still queued
// goes on and registers its bundle, and the operation goes with the last
// reference.
TEST_F(AssetBundleScripts, TheFinaliserReleasesOnlyTheRequestsReferenceThreaded)
{
    AsyncOperation* operation = nullptr;
    {
        Ref<OrvelEngine::AssetBundleCreateRequest> request = Request(WriteBundle("bonus", "bonus", 1));
        ASSERT_TRUE(request);
        operation = OperationOf(request);
        ASSERT_NE(nullptr, operation);
        // This third reference, beside the request's and the queue's, keeps the operation readable
        // after both of those are dropped.
        operation->Retain();
    }
    // The request went out of scope above, so its finaliser can run at this point. It must come
    // before Complete, or the load would no longer be queued when the request is given up.
    calvex::ScriptingFrameSafePoint();
    Complete();
    EXPECT_EQ(1, operation->GetRefCount()) << "the request's and the queue's references are gone";
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(nullptr, GetAssetBundleManager().FindBundle("bonus"))
        << "the load finished without its request";
    // This drops the last reference, so the operation must not be touched afterwards.
    operation->Release();

    // A request finalised after its load is done frees the operation.
    Ref<OrvelEngine::AssetBundleCreateRequest> second = Request(WriteBundle("other", "other", 1));
    Complete();
    ASSERT_TRUE(second->get_assetBundle());
    // Calling the finaliser directly while the reference is still held lets the lines below look
    // at the script object in its finalised state.
    second->Finalize();
    EXPECT_EQ(nullptr, OperationOf(second)) << "the handle is cleared";
    EXPECT_TRUE(second->get_assetBundle().IsNull()) << "a finalised request answers nothing";
    // There is nothing left to waive on a cleared handle; the call just has to return without
    // raising.
    second->DisableCompatibilityChecks();
}
} // namespace
