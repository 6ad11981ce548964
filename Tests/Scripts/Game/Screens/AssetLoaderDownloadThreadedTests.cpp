// The asset loader's downloads over the real web transfer: a loopback HTTP server on another thread serves
// built bundles to the shell's web connection, as a player runs it, and the cached mode stores them in a
// download cache under a scratch folder.
#include "Tests/Runtime/Loading/DownloadCacheTestSupport.h"
#include "Tests/Scripts/Game/Screens/BundleServer.h"
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Classes/OrvelWWWConnectionDelegate.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/Calvex/Heap.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/WWWAssetBundleStream.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/WebRequest/WebRequestRegistration.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using calvex::Ref;
using TouchGame::AssetLoader;

// The served bundles: one holds the prefab's path, the other only another path.
constexpr const char* kWithCard = "/with-card";
constexpr const char* kWithoutCard = "/without-card";

class LoaderDownloadThreaded : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        InitializeFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
        CreatePersistentManager();
        char pattern[] = "/tmp/orvel-loader-download-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        m_CacheRoot = m_Folder + "/Library/OrvelCache";
        m_Cache = std::make_unique<ScratchDownloadCache>(m_CacheRoot);
        ASSERT_TRUE(m_Cache->WaitForIndex());
        appkit::RunLoop::Main().Reset();
        m_SavedShell = GetShellCallbacks();
        ShellCallbacks callbacks = m_SavedShell;
        callbacks.webConnection = &ShellWebConnectionTable();
        SetShellCallbacks(callbacks);
        RegisterWebRequestSubsystem();
        m_Server = std::make_unique<BundleServer>(std::map<std::string, std::vector<uint8_t>>{
            {kWithCard, Bundle("card", "views/card")}, {kWithoutCard, Bundle("other", "views/other")}});
        AddResource("Views/Card", Object("Card"));
    }
    void TearDown() override
    {
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        UnloadBundles();
        DestroyPreloadManager();
        m_Server.reset();
        SetShellCallbacks(m_SavedShell);
        appkit::RunLoop::Main().Reset();
        ScreensFixture::TearDown();
        // The transfers the loader held are garbage once the fixture lets the loader go: finalized here,
        // while the cache and the file system their streams read through still stand, not in whatever
        // test collects next.
        m_Loader = nullptr;
        calvex::CollectGarbage();
        calvex::ScriptingFrameSafePoint();
        m_Cache.reset();
        DestroyPersistentManager();
        EXPECT_EQ(0, std::system(("rm -rf '" + m_Folder + "'").c_str()));
    }

    // The bytes of a bundle named after its node whose container holds the one path.
    std::vector<uint8_t> Bundle(const char* name, const char* path)
    {
        SerializedFileWriter writer{SerializedFileWriteSettings{}};
        AssetBundle bundle(kMemBaseObject, kCreationModeNormal);
        bundle.SetName(name);
        bundle.m_AssetBundleName = name;
        bundle.m_RuntimeCompatibility = 1;
        bundle.m_Container.emplace(String(path), AssetInfo{0, 0, PPtr<::Object>()});
        writer.AddObject(1, bundle);
        dynamic_array<uint8_t> file(kMemTempAlloc);
        EXPECT_TRUE(writer.Write(file));
        const std::string archive = m_Folder + "/" + name;
        ArchiveStorageCreator creator;
        EXPECT_TRUE(creator.Create(archive.c_str(), true));
        EXPECT_TRUE(creator.BeginBlock(false, 0, 9, 0x20000));
        EXPECT_TRUE(creator.AddData(file.data(), file.size()));
        EXPECT_TRUE(
            creator.AddNode((std::string("CAB-") + name).c_str(), kNodeSerializedFile, 0, file.size()));
        uint32_t crc = 0;
        EXPECT_TRUE(creator.EndBlock());
        EXPECT_TRUE(creator.Finalize(crc));
        std::ifstream in(archive, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void UnloadBundles()
    {
        for (const char* name : {"card", "other"})
            if (AssetBundle* bundle = GetAssetBundleManager().FindBundle(name))
                bundle->Unload(true);
    }

    // A new loader in the mode (the previous one withdrawn) that downloads the served path under key 0 to
    // its end, running frames as a player does; false when it has not ended within five seconds.
    bool Download(int32_t mode, const char* path)
    {
        AssetLoader::Instance = nullptr;
        m_Loader = calvex::New<AssetLoader>();
        m_Loader->mode = mode;
        calvex::Enumerator routine = m_Loader->Download(calvex::NewString(m_Server->URL(path)), 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            // The connection's answers reach the main thread through its run loop.
            appkit::RunLoop::Main().RunPendingWork();
            PollWWWAssetBundleStreams();
            GetPreloadManager().UpdatePreloading();
            if (!routine.MoveNext())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    Ref<OrvelEngine::WWW> Transfer() const
    {
        Ref<OrvelEngine::WWW> transfer;
        EXPECT_TRUE(m_Loader->transfers->TryGetValue(0, transfer));
        return transfer;
    }

    std::string m_Folder;
    std::string m_CacheRoot;
    std::unique_ptr<ScratchDownloadCache> m_Cache;
    ShellCallbacks m_SavedShell;
    std::unique_ptr<BundleServer> m_Server;
    Ref<AssetLoader> m_Loader;
};

// Plain and cached, the served bundle gates the loads: a path it lacks loads nothing though the resources
// hold it.
TEST_F(LoaderDownloadThreaded, TheDownloadedBundleGatesLoadsInPlainAndCachedModes)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        const char* path;
        bool cardLoads;
    };
    const Case cases[] = {
        {"plain, holding the path", AssetLoader::PlainDownload, kWithCard, true},
        {"plain, lacking the path", AssetLoader::PlainDownload, kWithoutCard, false},
        {"cached, holding the path", AssetLoader::CachedDownload, kWithCard, true},
        {"cached, lacking the path", AssetLoader::CachedDownload, kWithoutCard, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int before = m_Server->Requests(c.path);
        ASSERT_TRUE(Download(c.mode, c.path));
        EXPECT_EQ(m_Server->Requests(c.path), before + 1);
        Ref<OrvelEngine::WWW> transfer = Transfer();
        ASSERT_FALSE(transfer.IsNull());
        EXPECT_TRUE(transfer->get_isDone());
        EXPECT_FALSE(transfer->get_assetBundle().IsNull()) << "the served bytes are a bundle";
        EXPECT_EQ(!m_Loader->LoadPrefab(S("Views/Card")).IsNull(), c.cardLoads);
        EXPECT_TRUE(m_Loader->LoadPrefab(S("Views/Other")).IsNull()) << "not a resource";
        m_Loader->mode = AssetLoader::ResourcesOnly;
        EXPECT_FALSE(m_Loader->LoadPrefab(S("Views/Card")).IsNull()) << "mode 2 ignores the bundle";
        UnloadBundles();
    }
}

// The cached mode keeps the bundle in the scratch cache: a later loader's cached download of it asks the
// server nothing.
TEST_F(LoaderDownloadThreaded, ACachedBundleIsStoredAndLaterLoadedWithoutTheServer)
{
    ASSERT_TRUE(Download(AssetLoader::CachedDownload, kWithCard));
    const std::string url = m_Server->URL(kWithCard);
    EXPECT_TRUE(
        DirectoryExists((m_CacheRoot + "/Shared/" + Cache::GetEntryName(url.c_str(), Hash128())).c_str()));
    UnloadBundles();

    ASSERT_TRUE(Download(AssetLoader::CachedDownload, kWithCard));
    EXPECT_EQ(m_Server->Requests(kWithCard), 1) << "loaded from the cache";
    EXPECT_FALSE(Transfer()->get_assetBundle().IsNull());
    EXPECT_FALSE(m_Loader->LoadPrefab(S("Views/Card")).IsNull());

    UnloadBundles();
    ASSERT_TRUE(Download(AssetLoader::PlainDownload, kWithCard));
    EXPECT_EQ(m_Server->Requests(kWithCard), 2) << "a plain download asks again";
}
} // namespace
