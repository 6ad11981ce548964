/*
 * Exercises the life of an asset bundle from load to unload, mostly with archives the fixture
 * writes. The tests load a bundle from a file or a stream, look up its assets, and then check what
 * is left in the file system, the persistent manager and the bundle manager after unloading,
 * collection, shutdown or failure. Those three are shared by all tests here, so a test that loads
 * a bundle normally unloads it before ending. Failure cases compare the result code and message,
 * and some check that an earlier bundle still works.
 */
#include "Tests/Runtime/AssetBundles/AssetBundleFixture.h"

#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/SceneManager/GarbageCollector.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace bundletest;

namespace
{
// The node name appears twice: first as the mount folder, then as the file within it. Tests that
// rename the node cannot use this path.
const char* kBundleFile = "archive:/CAB-test/CAB-test";

// Accepts every object, so the name passed along with it alone decides what a lookup finds.
AssetBundle::AssetFilter AnyAsset()
{
    return [](Object&) { return true; };
}

bool Mounted()
{
    // Tells only about the default CAB-test path, not whether some other bundle is mounted.
    return GetFileSystem()->FindHandler(kBundleFile) == &GetAssetBundleFileSystem();
}
} // namespace

TEST_F(AssetBundleLoadTest, LoadsFromAFileAndUnloadsKeepingItsObjects)
{
    const std::string path = WriteBundle(BundleContents{}, "bonus");
    AssetBundle* bundle = LoadFile(path);
    ASSERT_NE(nullptr, bundle) << (m_Errors.empty() ? "" : m_Errors[0]);
    EXPECT_TRUE(Mounted());
    EXPECT_TRUE(Manager().IsFileLoaded(kBundleFile));
    EXPECT_TRUE(Manager().IsFileLoaded("archive:/CAB-test/CAB-test-scripts"));
    EXPECT_EQ(bundle, GetAssetBundleManager().FindBundle("bonus"));

    Object* asset = bundle->LoadFirstAsset("Bonus", AnyAsset());
    ASSERT_NE(nullptr, asset);
    EXPECT_STREQ("Bonus", static_cast<NamedObject*>(asset)->GetName());
    EXPECT_EQ(42, static_cast<persisttest::PMAsset*>(asset)->m_Value);
    const int32_t assetID = asset->GetInstanceID();
    dynamic_array<Object*> all(kMemTempAlloc);
    bundle->LoadAssets("", AnyAsset(), all);
    // Two, because the container lists "Bonus" and "Extra"; the script is only in the preload
    // table.
    EXPECT_EQ(2u, all.size());

    bundle->Unload(false);
    EXPECT_FALSE(Mounted());
    EXPECT_FALSE(Manager().IsFileLoaded(kBundleFile));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("bonus"));
    // The ID still leads to the same object, although the file it was read from is no longer
    // loaded.
    EXPECT_EQ(asset, Find(assetID)) << "the loaded asset is kept";
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(AssetBundleLoadTest, UnloadWithObjectsDestroysThem)
{
    AssetBundle* bundle = LoadFile(WriteBundle(BundleContents{}, "bonus"));
    ASSERT_NE(nullptr, bundle);
    // The IDs are taken now because the pointers must not be used once the unload has destroyed
    // the objects.
    const int32_t bundleID = bundle->GetInstanceID();
    // Here the asset is found by the file name in its container key,
    // "assets/prefabs/bonus.prefab", instead of by its object name.
    const int32_t assetID = bundle->LoadFirstAsset("bonus.prefab", AnyAsset())->GetInstanceID();
    bundle->Unload(true);
    // Destroyed objects may still wait in the batch, so it is flushed before they are looked up.
    FlushBatchDelete();
    EXPECT_EQ(nullptr, Find(assetID));
    EXPECT_EQ(nullptr, Find(bundleID));
    // The same files load again afterwards.
    bundle = LoadFile(WriteBundle(BundleContents{}, "again"));
    // This archive has another file name but the same node names, so it would be refused had the
    // first bundle stayed mounted.
    ASSERT_NE(nullptr, bundle);
    bundle->Unload(true);
}

// The collection only takes an asset out of memory: while its bundle is loaded it reads again
// from it; once the bundle is gone, nothing brings it back.
TEST_F(AssetBundleLoadTest, AnAssetUnloadedAsUnusedReloadsFromItsBundleUntilTheBundleGoes)
{
    AssetBundle* bundle = LoadFile(WriteBundle(BundleContents{}, "bonus"));
    ASSERT_NE(nullptr, bundle);
    const int32_t assetID = bundle->LoadFirstAsset("Bonus", AnyAsset())->GetInstanceID();
    CollectUnusedAssets(false);
    FlushBatchDelete();
    // The reload below proves something only if the asset has really left memory, hence the fatal
    // check.
    ASSERT_EQ(nullptr, Find(assetID));

    Object* again = bundle->LoadFirstAsset("Bonus", AnyAsset());
    ASSERT_NE(nullptr, again);
    // The ID belongs to the place in the bundle file, so reading the asset again gives a new
    // object under the old ID.
    EXPECT_EQ(assetID, again->GetInstanceID());
    EXPECT_EQ(42, static_cast<persisttest::PMAsset*>(again)->m_Value);

    // The asset is collected again before the unload. Otherwise Unload(false) would keep it in
    // memory and the lookup by ID would succeed.
    CollectUnusedAssets(false);
    FlushBatchDelete();
    bundle->Unload(false);
    EXPECT_EQ(nullptr, DereferenceInstanceID(assetID));
    // The message is evaluated only when the check fails, so m_Errors[0] is not read from an empty
    // list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors[0];
}

// The destructor leaves the archive reader alone: the engine shutdown
// unloads a bundle never unloaded, so its reader goes before the objects do.
TEST_F(AssetBundleLoadTest, EngineShutdownReleasesTheReaderOfABundleNeverUnloaded)
{
    // Paired with CleanupAssetBundleClass at the end of the test.
    InitializeAssetBundleClass();
    AssetBundle* bundle = LoadFile(WriteBundle(BundleContents{}, "bonus"));
    ASSERT_NE(nullptr, bundle);
    const int32_t assetID = bundle->LoadFirstAsset("Bonus", AnyAsset())->GetInstanceID();
    ArchiveStorageReader* reader = bundle->GetArchiveReader();
    ASSERT_NE(nullptr, reader);
    // This extra reference keeps the reader alive past the shutdown, so its count can still be
    // read. Once the bundle and the read threads let go, exactly this one is left.
    reader->Retain();

    CleanupAllObjects();
    // Files the read threads still hold open inside the archive close on
    // those threads; their references go soon after.
    for (int i = 0; i < 2000 && reader->GetRefCount() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above gives up after 2000 waits of a millisecond, so a leaked reference fails here
    // instead of hanging the test.
    EXPECT_EQ(1, reader->GetRefCount()) << "the bundle's reference is released";
    EXPECT_FALSE(Mounted());
    EXPECT_FALSE(Manager().IsFileLoaded(kBundleFile));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("bonus"));
    EXPECT_EQ(nullptr, Find(assetID));
    // This message would mean that the shutdown tried to unload the bundle a second time.
    EXPECT_FALSE(Logged("already been unloaded"));
    reader->ReleaseWithLabel(kMemFile);
    CleanupAssetBundleClass();
}

TEST_F(AssetBundleLoadTest, PreloadOrderPutsScriptsFirstFromALaterFile)
{
    AssetBundle* bundle = LoadFile(WriteBundle(BundleContents{}, "bonus"));
    ASSERT_NE(nullptr, bundle);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // The slice comes back in table order, asset before script, which is the order the preload
    // collection has to change.
    ASSERT_TRUE(bundle->GetSlice(bundle->GetPathRange("bonus").first->second, ids));
    // Local IDs 3 and 2 are those under which the fixture writes the asset and the script.
    const int32_t asset = Manager().InstanceIDForPathAndLocalID(kBundleFile, 3);
    const int32_t script = Manager().InstanceIDForPathAndLocalID("archive:/CAB-test/CAB-test-scripts", 2);
    EXPECT_EQ((std::vector<int32_t>{asset, script}), std::vector<int32_t>(ids.begin(), ids.end()));
    // CollectPreloadData rewrites the list it is given, so each call gets its own copy of the
    // slice.
    dynamic_array<int32_t> ordered = ids;
    GetAssetBundleManager().CollectPreloadData(bundle->m_Dependencies, ordered, false);
    EXPECT_EQ((std::vector<int32_t>{script, asset}), std::vector<int32_t>(ordered.begin(), ordered.end()));
    dynamic_array<int32_t> scripts = ids;
    // With true, only the scripts remain in the list.
    GetAssetBundleManager().CollectPreloadData(bundle->m_Dependencies, scripts, true);
    EXPECT_EQ((std::vector<int32_t>{script}), std::vector<int32_t>(scripts.begin(), scripts.end()));
    bundle->Unload(true);
}

TEST_F(AssetBundleLoadTest, CrcIsCheckedOnlyWhenExpected)
{
    const std::string path = WriteBundle(BundleContents{}, "bonus");
    ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    ASSERT_EQ(0, reader->Open(path.c_str()));
    // The checksum covers the uncompressed data of the whole archive, both nodes together, not the
    // bytes of the file on disk.
    std::vector<uint8_t> data(reader->GetTotalUncompressedSize());
    uint64_t count = 0;
    ASSERT_TRUE(reader->Read(0, data.size(), data.data(), count));
    reader->ReleaseWithLabel(kMemFile);
    const uint32_t crc = CRC32(data.data(), data.size());

    int32_t code = -1;
    std::string message;
    // Flipping the lowest bit gives a value sure to differ from the real one, for example 0x11 for
    // 0x10.
    EXPECT_EQ(nullptr, LoadFile(path, crc ^ 1, &code, &message));
    EXPECT_EQ(2, code);
    EXPECT_EQ(Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                     crc ^ 1, crc, path.c_str()),
              message);
    EXPECT_TRUE(Logged(message));
    EXPECT_FALSE(Mounted());
    // The right checksum passes, and 0 means that none is expected, so both load.
    for (uint32_t expected : {crc, 0u})
    {
        AssetBundle* bundle = LoadFile(path, expected, &code);
        ASSERT_NE(nullptr, bundle) << expected;
        bundle->Unload(true);
    }
}

TEST_F(AssetBundleLoadTest, FailuresGiveTheirCodeAndMessageAndMountNothing)
{
    BundleContents noSerialized;
    // The flag goes to both nodes, so neither is marked as a serialized file.
    noSerialized.serializedFlag = 0;
    BundleContents noObject;
    noObject.withBundleObject = false;
    BundleContents notCompatible;
    notCompatible.compatibility = 0;
    BundleContents changedHash;
    // The stored hash is written only without type trees, so both settings are needed for this
    // case.
    changedHash.typeTrees = false;
    changedHash.bundleTypeHash = 0x1234;
    const char* runtimeText =
        "could not be loaded because it is not compatible with this newer version of the "
        "Orvel runtime. Rebuild the AssetBundle to fix this error.";
    struct Case
    {
        const char* what;
        BundleContents contents;
        int32_t code;
        std::string message; // after "The AssetBundle '<path>' "
    };
    const Case cases[] = {
        {"no serialized node", noSerialized, 5, "can't be loaded because it doesn't have serialized data."},
        {"no bundle object", noObject, 6, runtimeText},
        {"not marked compatible", notCompatible, 6, runtimeText},
        {"changed class hash", changedHash, 6,
         "could not be loaded because it contains run-time classes of incompatible version. Rebuild the "
         "AssetBundle to fix this error."},
    };
    for (const Case& c : cases)
    {
        // The case's description also serves as the file name, and thus shows up in the path
        // within the expected message.
        const std::string path = WriteBundle(c.contents, c.what);
        int32_t code = 0;
        std::string message;
        EXPECT_EQ(nullptr, LoadFile(path, 0, &code, &message)) << c.what;
        EXPECT_EQ(c.code, code) << c.what;
        EXPECT_EQ("The AssetBundle '" + path + "' " + c.message, message) << c.what;
        // A refused bundle must leave no trace: no mount, no loaded file and no registered name.
        EXPECT_FALSE(Mounted()) << c.what;
        EXPECT_FALSE(Manager().IsFileLoaded(kBundleFile)) << c.what;
        EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("bonus")) << c.what;
    }
}

TEST_F(AssetBundleLoadTest, ABundleWithoutTypeTreesLoadsWhenItsHashesMatch)
{
    BundleContents contents;
    // Apart from the stored hash this is the "changed class hash" case above, so the pair shows
    // that the hash alone decides.
    contents.typeTrees = false;
    AssetBundle* bundle = LoadFile(WriteBundle(contents, "plain"));
    ASSERT_NE(nullptr, bundle) << (m_Errors.empty() ? "" : m_Errors[0]);
    EXPECT_NE(nullptr, bundle->LoadFirstAsset("Bonus", AnyAsset()));
    bundle->Unload(true);
}

TEST_F(AssetBundleLoadTest, ASecondLoadOfTheSameFilesIsRefused)
{
    AssetBundle* first = LoadFile(WriteBundle(BundleContents{}, "one"));
    ASSERT_NE(nullptr, first);
    // The two archives differ in file name only; the clash is between the node names inside them.
    const std::string again = WriteBundle(BundleContents{}, "two");
    int32_t code = 0;
    std::string message;
    EXPECT_EQ(nullptr, LoadFile(again, 0, &code, &message));
    EXPECT_EQ(7, code);
    EXPECT_EQ("The AssetBundle '" + again +
                  "' can't be loaded because another AssetBundle with the same files is already loaded.",
              message);
    // The first one still works.
    EXPECT_NE(nullptr, first->LoadFirstAsset("Bonus", AnyAsset()));
    // The refused load must not take down the mount it shares a path with.
    EXPECT_TRUE(Mounted());
    first->Unload(true);
}

TEST_F(AssetBundleLoadTest, SlicesPastThePreloadTableRefuseTheBundleEvenWithoutChecks)
{
    // The table has two entries. The slices start before it, have a negative size, end at 3, and
    // end at 2 + 0x7FFFFFFF, which does not fit in 32 signed bits, so a check that simply adds the
    // two could wrap and let it pass.
    const AssetInfo slices[] = {{-1, 1, {}}, {0, -2, {}}, {1, 2, {}}, {2, 0x7FFFFFFF, {}}};
    for (const AssetInfo& slice : slices)
        for (bool checks : {true, false})
        {
            BundleContents contents;
            contents.slice = slice;
            const std::string path = WriteBundle(contents, "slices");
            int32_t code = 0;
            std::string message;
            // Turning the compatibility checks off must not turn this check off, since the slice
            // is used to index the table.
            EXPECT_EQ(nullptr, LoadFile(path, 0, &code, &message, checks)) << slice.preloadIndex;
            EXPECT_EQ(4, code);
            EXPECT_EQ("The '" + path + "' file is not a valid AssetBundle.", message);
            EXPECT_FALSE(Mounted());
            EXPECT_FALSE(Manager().IsFileLoaded(kBundleFile));
        }
}

TEST_F(AssetBundleLoadTest, HostileNodeNamesAreRefusedBeforeAnythingIsMounted)
{
    // These names hold components of one or two dots, a backslash or a leading slash, which could
    // lead out of the mount folder.
    const char* names[] = {"CAB-../../etc", "CAB-a/./b", "CAB\\x", "/CAB-x", "CAB-x/..", ""};
    for (const char* name : names)
    {
        BundleContents contents;
        contents.name = name;
        // Without this the second name would be derived from the first, and the test could not
        // tell which of them was refused.
        contents.scriptsNode = "CAB-ok-scripts";
        const std::string path = WriteBundle(contents, "hostile");
        int32_t code = 0;
        EXPECT_EQ(nullptr, LoadFile(path, 0, &code)) << name;
        EXPECT_EQ(4, code) << name;
        // Asks the file system itself, because kBundleFile does not name the folder of these
        // bundles.
        EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted()) << name;
    }
    BundleContents hostileSecond;
    // Here the first node name is valid, so the refusal shows that later nodes are checked too.
    hostileSecond.scriptsNode = "../outside";
    int32_t code = 0;
    EXPECT_EQ(nullptr, LoadFile(WriteBundle(hostileSecond, "second"), 0, &code));
    EXPECT_EQ(4, code);
    // Dots inside a component are fine.
    BundleContents dotted;
    dotted.name = "CAB-x.sharedAssets";
    AssetBundle* bundle = LoadFile(WriteBundle(dotted, "dotted"));
    ASSERT_NE(nullptr, bundle);
    bundle->Unload(true);
}

TEST_F(AssetBundleLoadTest, ADamagedBundleLoadsNothingAndLeavesEarlierOnesWorking)
{
    AssetBundle* first = LoadFile(WriteBundle(BundleContents{}, "good"));
    ASSERT_NE(nullptr, first);
    BundleContents other;
    // A name of its own rules out a refusal for clashing with the first bundle.
    other.name = "CAB-other";
    std::vector<uint8_t> bytes = BuildBundle(other);
    // Of a file of 1000 bytes these keep 0, 10, 500 and 999, so even one missing byte at the end
    // has to be noticed.
    for (size_t length : {size_t(0), size_t(10), bytes.size() / 2, bytes.size() - 1})
    {
        const std::string path = PathOf("damaged");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), length);
        int32_t code = 0;
        EXPECT_EQ(nullptr, LoadFile(path, 0, &code)) << length;
        // Only a nonzero code is asked for, as the cut may be noticed at different stages.
        EXPECT_NE(0, code) << length;
        EXPECT_FALSE(Manager().IsFileLoaded("archive:/CAB-other/CAB-other")) << length;
    }
    EXPECT_NE(nullptr, first->LoadFirstAsset("Bonus", AnyAsset()));
    first->Unload(true);
}

TEST_F(AssetBundleLoadTest, SceneBundlesNameTheirScenesOnce)
{
    BundleContents scenes;
    scenes.sceneBundle = true;
    AssetBundle* first = LoadFile(WriteBundle(scenes, "scenes"));
    ASSERT_NE(nullptr, first);
    // The scene's name is the file name of its container key without the extension, here from
    // "assets/scenes/level1.unity".
    EXPECT_EQ("archive:/CAB-test/BuildPlayer-level1", GetAssetBundleManager().GetScenePath("level1"));
    EXPECT_EQ("", GetAssetBundleManager().GetScenePath("level2"));
    BundleContents more = scenes;
    // New node and bundle names let both bundles be loaded at once, leaving the level name as the
    // only thing they share.
    more.name = "CAB-more";
    more.bundleName = "more";
    AssetBundle* second = LoadFile(WriteBundle(more, "more"));
    ASSERT_NE(nullptr, second);
    EXPECT_TRUE(Warned("Level 'level1' is already registered with another AssetBundle"));
    EXPECT_EQ("archive:/CAB-test/BuildPlayer-level1", GetAssetBundleManager().GetScenePath("level1"));
    // The second bundle never owned the level, so unloading it must leave the first one's entry in
    // place.
    second->Unload(true);
    EXPECT_EQ("archive:/CAB-test/BuildPlayer-level1", GetAssetBundleManager().GetScenePath("level1"));
    first->Unload(true);
    EXPECT_EQ("", GetAssetBundleManager().GetScenePath("level1"));
}

TEST_F(AssetBundleLoadTest, StreamedInPiecesLoadsFromMemoryAndDeletesItsFolderAtUnload)
{
    BundleContents contents;
    contents.compression = 2;
    const std::vector<uint8_t> bytes = BuildBundle(contents);
    // Pieces of one byte put a boundary between any two bytes, so the reader has to cope with
    // headers and blocks split anywhere.
    for (size_t piece : {size_t(1), size_t(7), size_t(4096)})
        for (bool threaded : {false, true})
        {
            auto* operation = new AssetBundleLoadFromStreamAsyncOperation("streamed", threaded);
            // The last piece may be shorter: 10 bytes in pieces of 7 are fed as 7 and then 3.
            for (size_t at = 0; at < bytes.size(); at += piece)
                ASSERT_TRUE(operation->FeedData(bytes.data() + at, std::min(piece, bytes.size() - at)));
            // Completing the data takes the place of Perform here and has to succeed before the
            // main thread step.
            ASSERT_TRUE(operation->DataComplete()) << operation->GetErrorMessage();
            operation->IntegrateMainThread();
            auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(operation->GetResult()));
            ASSERT_NE(nullptr, bundle) << piece;
            operation->Release();
            operation->Release();
            dynamic_array<FileEntryInfo> folders(kMemTempAlloc);
            ASSERT_TRUE(GetFileSystem()->Enumerate("mem:/", folders, false, 0));
            // Exactly one folder also proves that the previous round removed its own.
            ASSERT_EQ(1u, folders.size());
            // The path is copied so that it can be checked after the unload.
            const std::string folder = folders[0].path;
            EXPECT_EQ(0u, folder.find("mem:/cab-test")) << folder; // memory paths are kept in lower case
            EXPECT_NE(nullptr, bundle->LoadFirstAsset("Bonus", AnyAsset()));
            bundle->Unload(true);
            EXPECT_FALSE(FileSystemEntry(folder.c_str()).Exists()) << folder;
        }
}

TEST_F(AssetBundleLoadTest, AStreamWithoutSerializedNodesFailsDuringTheFeed)
{
    BundleContents contents;
    contents.serializedFlag = 0;
    const std::vector<uint8_t> bytes = BuildBundle(contents);
    auto* operation = new AssetBundleLoadFromStreamAsyncOperation("plain archive", false);
    bool wanted = true;
    // Feeding stops as soon as the operation turns a piece down, so the failure need not wait for
    // the end of the data.
    for (size_t at = 0; wanted && at < bytes.size(); at += 64)
        wanted = operation->FeedData(bytes.data() + at, std::min<size_t>(64, bytes.size() - at));
    EXPECT_FALSE(operation->DataComplete());
    // The stream reports 4 here, whereas the same contents loaded from a file give 5.
    EXPECT_EQ(4, operation->GetResultCode());
    EXPECT_EQ("The 'plain archive' file is not a valid AssetBundle.", operation->GetErrorMessage());
    operation->Release();
    operation->Release();
    dynamic_array<FileEntryInfo> left(kMemTempAlloc);
    GetFileSystem()->Enumerate("mem:/", left, false, 0);
    EXPECT_TRUE(left.empty());
}

TEST_F(AssetBundleLoadTest, RegistrationRacesNoPreloadCollectionThreaded)
{
    AssetBundle* base = LoadFile(WriteBundle(BundleContents{}, "base"));
    ASSERT_NE(nullptr, base);
    const int32_t asset = Manager().InstanceIDForPathAndLocalID(kBundleFile, 3);
    std::atomic<bool> stop{false};
    std::thread collector(
        [&]
        {
            dynamic_array<String> dependencies(kMemTempAlloc);
            // The collector asks for "bonus", which stays registered, and "other", which comes and
            // goes while it looks.
            dependencies.push_back(String("bonus"));
            dependencies.push_back(String("other"));
            while (!stop.load())
            {
                dynamic_array<int32_t> ids(kMemTempAlloc);
                ids.push_back(asset);
                GetAssetBundleManager().CollectPreloadData(dependencies, ids, false);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        AssetBundle other(kMemBaseObject, kCreationModeNormal);
        // Even rounds register the name the collector asks for, odd rounds one it does not, so
        // lookups both hit and miss while the table changes.
        other.m_AssetBundleName = i % 2 == 0 ? "other" : "other2";
        GetAssetBundleManager().RegisterBundle(other);
        // The bundle lives on the stack and dies at the end of this round, so it must be out of
        // the manager by then.
        GetAssetBundleManager().UnregisterBundle(other);
    }
    stop.store(true);
    // The thread uses stop and asset by reference, and the base bundle's data, so it has to end
    // before any of them go.
    collector.join();
    base->Unload(true);
}

TEST_F(AssetBundleLoadTest, UnloadingABundleWithoutAnArchiveIsRefused)
{
    // The object is produced directly instead of being loaded, so it has no archive reader to
    // release.
    auto* bundle = static_cast<AssetBundle*>(
        Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    bundle->m_AssetBundleName = "orphan";
    GetAssetBundleManager().RegisterBundle(*bundle);
    bundle->Unload(true);
    EXPECT_TRUE(Logged("Resource file has already been unloaded."));
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundle("orphan")) << "unregistered all the same";
    // Although true was passed, the refused unload destroys nothing, so the test has to destroy
    // the object itself.
    EXPECT_EQ(bundle, Find(bundle->GetInstanceID()));
    DestroyObjectInstance(bundle);
}
