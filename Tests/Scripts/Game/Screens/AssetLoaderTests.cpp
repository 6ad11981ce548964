/*
 * Drives the asset loader through its resource, cached and plain download modes and checks what
 * each load, path or download step gives back. The loader registers itself as the single instance,
 * and its transfers table links downloads to loads: a transfer stored under a key decides what a
 * later load under that key finds. Downloads are enumerators, so the tests advance them by hand
 * with MoveNext while the shell holds every reply back until Serve is called.
 */
#include "Tests/Runtime/WebRequest/FakeWebShell.h"
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/Game/Screens/ScreenTexts.h"

namespace
{
using calvex::Ref;
using TouchGame::AssetLoader;

// Handlers are bound to a free function, so the notices land in a global that SetUp empties before
// every test.
std::vector<std::pair<int32_t, float>> s_Progress;
void Progress(int32_t key, float progress)
{
    s_Progress.emplace_back(key, progress);
}

class Loader : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        s_Progress.clear();
        // Constructing the loader also registers it as AssetLoader::Instance.
        m_Loader = calvex::New<AssetLoader>();
        Ref<OrvelEngine::GameObject> prefab = Object("Card");
        AddResource("Views/Card", prefab);
    }

    // Served only when told: until then every transfer runs.
    FakeWebShell m_Shell{[](const FakeRequest&)
                         {
                             FakeReply reply;
                             reply.pieces = {"no bundle"};
                             return reply;
                         }};
    Ref<AssetLoader> m_Loader;
};

TEST_F(Loader, ResourcesOnlyLoadsWhateverIsRegisteredAndTextsNeedTheirPlatforms)
{
    EXPECT_EQ(m_Loader->mode, AssetLoader::ResourcesOnly);
    EXPECT_EQ(AssetLoader::Instance.Get(), m_Loader.Get());
    EXPECT_EQ(Raised([] { calvex::New<AssetLoader>(); }), "System.Exception: ");
    EXPECT_EQ(AssetLoader::Instance.Get(), m_Loader.Get()) << "the second is not registered";
    // Key 0 is the one LoadPrefab looks under: this transfer blocks it further down, while a load
    // under key 1 is unaffected.
    m_Loader->transfers->Add(0, calvex::New<OrvelEngine::WWW>(S("http://127.0.0.1/bundle")));
    EXPECT_FALSE(m_Loader->LoadPrefab(S("Views/Card")).IsNull()) << "mode 2 ignores the registered bundle";
    EXPECT_TRUE(m_Loader->LoadPrefab(S("Views/None")).IsNull());
    m_Loader->mode = AssetLoader::CachedDownload;
    // Finishes the transfer with bytes that are no bundle, so key 0 has an entry but nothing to
    // load from it.
    m_Shell.Serve();
    EXPECT_TRUE(m_Loader->LoadPrefab(S("Views/Card")).IsNull()) << "a bundle lacking the path gates the load";
    EXPECT_FALSE(m_Loader->Load<OrvelEngine::GameObject>(1, S("Views/Card")).IsNull()) << "another key: none";

    EXPECT_EQ(AssetLoader::LoadTextOn(8, S("Texts/None"))->ToUtf8(), "") << "missing: empty, never null";
    EXPECT_EQ(AssetLoader::LoadTextOn(5, S("Texts/None"))->ToUtf8(), "");
    EXPECT_EQ(AssetLoader::LoadTextOn(4, S("Views/Card"))->ToUtf8(), "") << "another platform never looks";
    // The prefab exists but is not a text. Platform 5 looks it up and raises, whereas platform 4
    // above returned the empty text for the same path.
    EXPECT_EQ(Raised([&] { AssetLoader::LoadTextOn(5, S("Views/Card")); }).substr(0, 27),
              "System.InvalidCastException");
}

TEST_F(Loader, StoragePathsDropTwoFoldersOnlyOnTheirPlatforms)
{
    // Dropping two folders turns "/a/b/c/Data" into "/a/b"; platform 8 keeps the whole path, and a
    // path without any slash also stays whole.
    const Ref<calvex::String> data = S("/a/b/c/Data");
    EXPECT_EQ(AssetLoader::StoragePathOn(7, data)->ToUtf8(), std::string("/a/b") + TouchGame::kStorageSuffix);
    EXPECT_EQ(AssetLoader::StoragePathOn(0, data)->ToUtf8(), std::string("/a/b") + TouchGame::kStorageSuffix);
    EXPECT_EQ(AssetLoader::StoragePathOn(8, data)->ToUtf8(),
              std::string("/a/b/c/Data") + TouchGame::kStorageSuffix);
    EXPECT_EQ(AssetLoader::StoragePathOn(7, S("Data"))->ToUtf8(),
              std::string("Data") + TouchGame::kStorageSuffix);
}

TEST_F(Loader, ASecondDownloadUnderAKeyFailsAtRegistrationAndTheFirstReportsProgress)
{
    m_Loader->mode = AssetLoader::PlainDownload;
    m_Loader->AddProgressHandler(AssetLoader::ProgressHandler::Bind<&Progress>());
    // Creating an enumerator runs nothing yet, so two downloads can share key 3 until the second
    // one is stepped.
    calvex::Enumerator first = m_Loader->Download(S("http://127.0.0.1/one"), 3);
    calvex::Enumerator second = m_Loader->Download(S("http://127.0.0.1/two"), 3);
    EXPECT_TRUE(first.MoveNext());
    EXPECT_EQ(s_Progress.size(), 1u);
    EXPECT_EQ(Raised([&] { second.MoveNext(); }),
              "System.ArgumentException: An item with the same key has already been added.");
    Ref<OrvelEngine::WWW> registered;
    ASSERT_TRUE(m_Loader->transfers->TryGetValue(3, registered));
    // The transfer is still running, so this step reports progress for the second and last time.
    EXPECT_TRUE(first.MoveNext());
    m_Shell.Serve();
    EXPECT_TRUE(first.MoveNext()) << "done: one more frame";
    EXPECT_FALSE(first.MoveNext());
    EXPECT_EQ(s_Progress.size(), 2u) << "no notice once done";
    EXPECT_EQ(s_Progress[0].first, 3);
    m_Loader->RemoveProgressHandler(AssetLoader::ProgressHandler::Bind<&Progress>());
    EXPECT_TRUE(m_Loader->ProgressChanged.IsNull());

    m_Loader->mode = AssetLoader::ResourcesOnly;
    // Without a download mode the enumerator waits one frame, then ends without storing a
    // transfer.
    calvex::Enumerator none = m_Loader->Download(S("http://127.0.0.1/three"), 4);
    EXPECT_TRUE(none.MoveNext());
    EXPECT_FALSE(none.MoveNext());
    EXPECT_FALSE(m_Loader->transfers->ContainsKey(4));
}
} // namespace
