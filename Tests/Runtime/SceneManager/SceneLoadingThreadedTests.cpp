/*
 * Runs scene loads from end to end: the fixtures write serialized scenes and shared assets into
 * the test folder, load them through the process's preload and scene managers, and check which
 * objects, level managers and roots exist afterwards. Reading happens on a loading thread, while
 * the test thread integrates the results, either frame by frame through UpdatePreloading or inside
 * a load that blocks. Hooks record callbacks, collections, keyboard hides and console text in
 * globals. A derived fixture takes out the recording collection hook, so its tests see what a real
 * collection leaves alive.
 */
#include "../Files/ArchiveFixture.h"
#include "../Serialize/PersistentManagerTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/PlayerDataArchive.h"
#include "Runtime/Player/PlayerSceneCleanup.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssets.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

using namespace persisttest;

namespace
{
// Counts finished reads over all objects. It is atomic because the loading thread increases it
// while SetUp resets it from the test's thread.
std::atomic<int32_t> s_ReadSequence{0};

// A named object that remembers when the loading thread finished reading it.
class SceneTestObject : public NamedObject
{
public:
    static constexpr int32_t kClassID = 294;
    // The defaults let a test make such an object on the stack just to write it to a file.
    SceneTestObject(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeLoadingThread)
        : NamedObject(label, mode)
    {
    }
    int32_t GetClassID() const override { return kClassID; }
    // fetch_add returns the value before the increase, so the first object read after SetUp gets 0
    // and the next one 1; a smaller number means an earlier read.
    void AfterLoadThreaded() override { readSequence = s_ReadSequence.fetch_add(1); }
    void AfterLoad(int32_t mode) override { lastAfterLoadMode = mode; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The same template serves writing and reading, so the order here is the order in the
        // file: the base's fields first, then m_Ref.
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Ref, "m_Ref");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> m_Ref;
    int32_t readSequence = -1;
    int32_t lastAfterLoadMode = -1;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(SceneTestObject)

// Level managers under the class IDs and names of two level slots' classes.
template <int32_t kID> class SceneLevelManager : public LevelGameManager
{
public:
    static constexpr int32_t kClassID = kID;
    SceneLevelManager(int32_t label = kMemBaseObject, CreationMode mode = kCreationModeLoadingThread)
        : LevelGameManager(label, mode)
    {
    }
    int32_t GetClassID() const override { return kID; }
    // A level manager that is made because the scene file has none is given its class name.
    // Keeping the name lets a test tell that this happened.
    void SetName(const char* name) override { givenName = name; }
    std::string givenName;
};
using RenderSettingsStandIn = SceneLevelManager<104>;
using LightmapSettingsStandIn = SceneLevelManager<157>;

void RegisterSceneClasses()
{
    // The tests check text that contains these class names: the error about duplicate managers,
    // the name given to a made manager and the listing of the data tool. Renaming a class here
    // breaks those checks.
    Object::RegisterClass(SceneTestObject::kClassID, NamedObject::kClassID, "SceneTestObject",
                          sizeof(SceneTestObject), &ProduceObject<SceneTestObject>, false);
    Object::RegisterClass(104, LevelGameManager::kClassID, "RenderSettings", sizeof(RenderSettingsStandIn),
                          &ProduceObject<RenderSettingsStandIn>, false);
    Object::RegisterClass(157, LevelGameManager::kClassID, "LightmapSettings",
                          sizeof(LightmapSettingsStandIn), &ProduceObject<LightmapSettingsStandIn>, false);
}

// Holds the mode of each requested collection of unused assets. The hook only records and frees
// nothing, so tests that use it see requests, not their effect.
std::vector<int32_t> s_Collections;
void RecordCollection(int32_t mode)
{
    s_Collections.push_back(mode);
}

int DiscardConsoleLine(int32_t, const char*, va_list)
{
    return 0;
}

// Build indices the transforms heard in "OnLevelWasLoaded".
std::vector<int32_t> s_LevelWasLoaded;
void RecordLevelWasLoaded(Object*, int32_t, const MessageData& data)
{
    s_LevelWasLoaded.push_back(data.GetInt());
}

// Both point to strings local to the data tool test. The capture functions use them without a null
// check, so they are set before the hooks are installed and cleared after the hooks are removed.
std::string* s_CommandOutput = nullptr;
std::string* s_CommandErrors = nullptr;
void CaptureCommandErrors(const char* text)
{
    *s_CommandErrors += text;
}
int CaptureCommandOutput(int32_t, const char* format, va_list arguments)
{
    // One call adds at most 1023 characters; vsnprintf cuts off the rest and still ends the text
    // with a zero.
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    *s_CommandOutput += text;
    return 0;
}

// The records are kept for comparing addresses only: the previous scene may already be destroyed
// when a test reads its entry, so it must not be dereferenced.
std::vector<std::pair<SceneRecord*, SceneRecord*>> s_ActiveChanges;
void RecordActiveChange(SceneRecord* previous, SceneRecord* next)
{
    s_ActiveChanges.emplace_back(previous, next);
}

// Scene loading over files written by the project's writer, in a folder that is the current directory,
// with the process's preload and scene managers.
int s_KeyboardHides = 0;
void CountKeyboardHide()
{
    ++s_KeyboardHides;
}

class SceneLoadingThreaded : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        Object::AddClassRegistration(SceneTestObject::kClassID, &RegisterSceneClasses, nullptr, nullptr,
                                     nullptr);
        Object::AddClassRegistration(Orvel::GameObject::kClassID, &Orvel::RegisterClass_GameObject,
                                     &Orvel::InitializeGameObjectClass, nullptr,
                                     &Orvel::CleanupGameObjectClass);
        Object::AddClassRegistration(Orvel::Component::kClassID, &Orvel::RegisterClass_Component, nullptr,
                                     nullptr, nullptr);
        Object::AddClassRegistration(4, &RegisterClass_Transform, nullptr, nullptr, nullptr);
        PersistentManagerTest::SetUp();
        // The preload thread prints too (closing unused files); these tests read no console lines.
        SetConsolePrintHook(&DiscardConsoleLine);
        // The order matters: the table is created, then the class initializers run and the handler
        // for class 4, the transforms, is added, and only then is the table built, so that the
        // build takes in everything registered before it.
        CreateMessageDispatchTable();
        Object::CallClassInitializers();
        RegisterClassMessageHandler(4, kLevelWasLoaded, &RecordLevelWasLoaded, 0);
        BuildMessageDispatchTable();
        s_LevelWasLoaded.clear();
        // The tests load files by bare names such as "level0", which are looked up from this
        // folder.
        SetCurrentDirectory(m_Folder.c_str());
        // Drops the scenes an earlier test may have left; several tests count scenes and rely on
        // starting with none.
        DestroyRuntimeSceneManager();
        s_Collections.clear();
        s_ActiveChanges.clear();
        s_ReadSequence = 0;
        SetUnloadUnusedAssetsFunction(&RecordCollection);
        SetSceneActivationSteps(&GetPlayerSceneActivationSteps());
        s_KeyboardHides = 0;
        SetSceneLoadKeyboardHide(&CountKeyboardHide);
        GetCallbackRegistry().activeSceneChanged.Register(&RecordActiveChange);
    }

    void TearDown() override
    {
        // Queued load operations belong to scenes, so the preload manager goes before the scene
        // manager. The hooks are taken out only after both are gone, as work that ends during the
        // shutdown may still call them.
        DestroyPreloadManager();
        DestroyRuntimeSceneManager();
        GetCallbackRegistry().activeSceneChanged.Unregister(&RecordActiveChange);
        SetUnloadUnusedAssetsFunction(nullptr);
        SetSceneActivationSteps(nullptr);
        SetSceneLoadKeyboardHide(nullptr);
        ResetCurrentDirectory();
        PersistentManagerTest::TearDown();
        // The data archive mounts once per file system: later tests get a fresh one.
        if (m_MountedDataArchive)
        {
            CleanupFileSystem();
            InitializeFileSystem();
        }
    }

    // Moves the written files of the data folder into its "data.orvel3d".
    void PackDataFolder(std::initializer_list<const char*> names)
    {
        std::vector<ArchiveFixtureNode> nodes;
        for (const char* name : names)
        {
            const std::string path = m_Folder + "/" + name;
            std::ifstream file(path, std::ios::binary);
            nodes.push_back({name, std::string(std::istreambuf_iterator<char>(file), {})});
            // The loose file is deleted once its bytes are in memory, so a load that succeeds
            // later can only have read the archive.
            ASSERT_EQ(std::remove(path.c_str()), 0) << path;
        }
        ASSERT_TRUE(WriteFixtureArchive(m_Folder + "/data.orvel3d", nodes));
        MountPlayerDataArchive(m_Folder.c_str());
        // Set before the last check, so TearDown renews the file system even when that check fails
        // and leaves the function early.
        m_MountedDataArchive = true;
        ASSERT_NE(GetFileSystem()->GetDataArchive(), nullptr);
    }

    bool m_MountedDataArchive = false;

    // Shared assets: PreloadData at 1 listing locals 2 and 3, then five assets (2 to 6).
    void WriteSharedAssets()
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        PreloadData preload(kMemBaseObject, kCreationModeLoadingThread);
        preload.m_Assets.resize(2);
        // 100 and 101 are instance IDs used only while writing. The table given to
        // AddWithReferences maps each to a file index and a local ID: {100, 0, 2} means this same
        // file, local 2.
        preload.m_Assets[0].SetInstanceID(100);
        preload.m_Assets[1].SetInstanceID(101);
        AddWithReferences(writer, 1, preload, {{100, 0, 2}, {101, 0, 3}});
        // Written in reverse so that file order alone would read the preload assets last.
        for (int64_t local = 6; local >= 2; --local)
            AddAsset(writer, local, "shared" + std::to_string(local));
        Write(writer, "sharedassets0.assets");
    }

    void AddAsset(SerializedFileWriter& writer, int64_t local, const std::string& name)
    {
        // The object lives for this call only, while the file is written later, so AddObject has
        // to take everything it needs before it returns.
        SceneTestObject object;
        object.SetName(name.c_str());
        writer.AddObject(local, object);
    }

    // A scene: render settings at 1 (and a second one at 2 when asked), a global manager at 3, scene
    // objects at 4 to 8; object 5 refers to shared asset 4.
    void WriteScene(const char* name, bool duplicateRenderSettings)
    {
        SerializedFileWriter writer{SerializedFileWriteSettings()};
        RenderSettingsStandIn first;
        writer.AddObject(1, first);
        if (duplicateRenderSettings)
        {
            // Local ID 2 makes this the later of the two, the one that a load is expected to
            // report and not install.
            RenderSettingsStandIn second;
            writer.AddObject(2, second);
        }
        // A global manager does not belong in a scene; the single load test looks for objects of
        // class 78 afterwards and expects to find none.
        AddTestManager(writer, 3, 78);
        // File index 0 is the scene file itself, so the first external file gets index 1. The
        // scene names its shared assets here even when a test loads it without them.
        writer.AddExternal("sharedassets0.assets");
        AddGameObjects(writer, name);
        for (int64_t local = 4; local <= 8; ++local)
        {
            SceneTestObject object;
            object.SetName((std::string(name) + "/" + std::to_string(local)).c_str());
            if (local == 5)
            {
                // The table below maps 200 to file 1, local 4. After a load the reference must
                // therefore hold the instance ID of the object named "shared4", whatever that ID
                // is by then.
                object.m_Ref.SetInstanceID(200);
                AddWithReferences(writer, local, object, {{200, 1, 4}});
                continue;
            }
            writer.AddObject(local, object);
        }
        Write(writer, name);
    }

    // "<scene>/Root" with "<scene>/Child" under it (locals 10 to 13) and "<scene>/Other" (14, 15), written
    // from objects made in memory whose references are mapped to those locals.
    void AddGameObjects(SerializedFileWriter& writer, const std::string& scene)
    {
        // These objects exist only to be written. They are real game objects with transforms, so
        // the file gets the same links between object, transform, parent and child that a loaded
        // scene needs.
        Orvel::GameObject* root = CreateGameObjectWithTransform((scene + "/Root").c_str());
        Orvel::GameObject* child = CreateGameObjectWithTransform((scene + "/Child").c_str());
        Orvel::GameObject* other = CreateGameObjectWithTransform((scene + "/Other").c_str());
        child->GetTransform()->SetParentWithFlags(root->GetTransform(), 0);
        const std::pair<Object*, int64_t> stored[] = {{root, 10},  {root->GetTransform(), 11},
                                                      {child, 12}, {child->GetTransform(), 13},
                                                      {other, 14}, {other->GetTransform(), 15}};
        {
            FakePersistentManager fake;
            for (const auto& [object, local] : stored)
                fake.AddStoredObject(object->GetInstanceID(), FileReference{0, local});
            // A second loop, because the objects refer to each other: all six local IDs have to be
            // known before the first object is written, or a link to a later one could not be
            // stored.
            for (const auto& [object, local] : stored)
                writer.AddObject(local, *object);
        }
        // The fake manager served lookups only while the objects were written. The fixture's real
        // one is put back before anything is destroyed or loaded.
        SetPersistentManagerInterface(GetPersistentManager());
        // The child hangs under the root and goes with it, so two calls remove all three objects.
        // If one stayed, FindGameObject could return it instead of the loaded object of the same
        // name.
        DestroyObjectImmediate(root, false);
        DestroyObjectImmediate(other, false);
    }

    // Searches the live game objects of all scenes, including those kept across loads, and returns
    // null when none has the name. Scene names are part of the object names, so "level0/Root" and
    // "level1/Root" are not mixed up.
    static Orvel::GameObject* FindGameObject(const std::string& name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, false);
        for (Object* object : objects)
        {
            if (name == object->GetName())
                return static_cast<Orvel::GameObject*>(object);
        }
        return nullptr;
    }

    // Maps each name to a live object. Two objects of the same name share one entry, so the size
    // counts names rather than objects, and indexing with a name that is not loaded inserts a null
    // pointer.
    static std::map<std::string, SceneTestObject*> LoadedObjects()
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(SceneTestObject::kClassID, objects, false);
        std::map<std::string, SceneTestObject*> byName;
        for (Object* object : objects)
            byName[object->GetName()] = static_cast<SceneTestObject*>(object);
        return byName;
    }

    // Plays the part of the player's frame loop: each turn integrates what the loading thread has
    // ready, then sleeps 300 microseconds so that thread can go on. The condition is tested before
    // the first update, so one that already holds runs no frame. After 3 seconds the result is
    // false, which turns a load that hangs into a failed test.
    static bool RunFramesUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
};

TEST_F(SceneLoadingThreaded, SingleLoadWaitsForActivationThenInstallsItsManagersAndReplacesTheDefaultScene)
{
    WriteSharedAssets();
    WriteScene("level0", true);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // The default scene gives the load something to replace and fills the level manager slots with
    // objects that have to disappear.
    SceneRecord* defaultScene = scenes.CreateDefaultScene();
    ASSERT_EQ(scenes.GetActiveScene(), defaultScene);
    ASSERT_NE(GetManagerTable().GetManager(kRenderSettingsSlot), nullptr);
    // Kept as an ID because the load destroys this manager, after which a pointer to it could not
    // be used.
    const int32_t defaultRenderID = GetManagerTable().GetManager(kRenderSettingsSlot)->GetInstanceID();

    SceneRecord* scene = nullptr;
    // The two numbers are the build index and the load mode. Mode 0 replaces the scenes that are
    // loaded, mode 1 adds to them. The record comes back through the last argument at once, long
    // before its objects exist.
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Assets/Scenes/level0.scene", "level0",
                                                          "sharedassets0.assets", 0, 0, false, scene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::string(scene->GetName().c_str()), "level0");
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoading);
    // Has to come before the first frame, or the load could activate before the checks below see
    // it waiting.
    operation->SetAllowSceneActivation(false);

    ASSERT_TRUE(RunFramesUntil([&] { return operation->GetState() == PreloadManagerOperation::kPerformed; }));
    // Being performed means only that reading is done. Five more frames show that the operation
    // really waits for permission and is not just one step short of activating.
    for (int frame = 0; frame < 5; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoading);
    EXPECT_EQ(scenes.GetActiveScene(), defaultScene);
    EXPECT_TRUE(s_Collections.empty());
    EXPECT_EQ(s_KeyboardHides, 0) << "the keyboard stays until the scene activates";

    operation->SetAllowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(s_KeyboardHides, 1);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    // The test holds a reference of its own, which is why it may still read the operation after it
    // is done; it gives that reference back once.
    operation->Release();

    // The default scene is gone; the new one is loaded and active.
    ASSERT_EQ(scenes.GetSceneCount(), 1u);
    EXPECT_EQ(scenes.GetSceneAt(0), scene);
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_EQ(Find(defaultRenderID), nullptr);

    // The first render settings of the file stays, the second is reported; lightmap settings are made.
    Object* render = GetManagerTable().GetManager(kRenderSettingsSlot);
    ASSERT_NE(render, nullptr);
    // Level managers are indexed from 0 within a scene: 0 for the scene settings, 1 for the render
    // settings and 2 for the lightmap settings.
    EXPECT_EQ(render->GetInstanceID(), scene->GetLevelManagerID(1));
    int multiple = 0;
    // Each equal message adds 1. Only this text is counted, so other errors in the list do not
    // disturb the result.
    for (const std::string& error : m_Errors)
        multiple += error == "Multiple managers are loaded of type: RenderSettings";
    EXPECT_EQ(multiple, 1);
    auto* lightmap =
        static_cast<LightmapSettingsStandIn*>(GetManagerTable().GetManager(kLightmapSettingsSlot));
    ASSERT_NE(lightmap, nullptr);
    EXPECT_EQ(lightmap->GetInstanceID(), scene->GetLevelManagerID(2));
    EXPECT_EQ(lightmap->givenName, "LightmapSettings");
    EXPECT_EQ(scene->GetLevelManagerID(0), 0); // no SceneSettings class in this build

    // The loaded roots joined the scene being integrated, in file order; the child kept its parent.
    Orvel::GameObject* root = FindGameObject("level0/Root");
    Orvel::GameObject* child = FindGameObject("level0/Child");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetTransform()->GetParent(), root->GetTransform());
    // Root and Other are counted; Child hangs under Root and is not a root itself.
    EXPECT_EQ(scene->GetRootCount(), 2u);
    EXPECT_EQ(scene->GetFirstRoot(), root->GetTransform());
    EXPECT_EQ(root->GetTransform()->GetSceneRootList(), &scene->GetRootList());

    // Every active game object heard that the level was loaded, with the build index.
    EXPECT_EQ(s_LevelWasLoaded, std::vector<int32_t>(3, 0));

    // Global managers inside a scene file are never loaded from it.
    dynamic_array<Object*> tagManagers(kMemTempAlloc);
    Object::FindObjectsOfType(78, tagManagers, false);
    EXPECT_TRUE(tagManagers.empty());

    std::map<std::string, SceneTestObject*> loaded = LoadedObjects();
    // Five shared assets, locals 2 to 6, and five scene objects, locals 4 to 8.
    ASSERT_EQ(loaded.size(), 10u);
    // The preload assets were read before the rest of the shared assets and before the scene.
    for (const char* preloaded : {"shared2", "shared3"})
    {
        for (const char* later : {"shared4", "shared5", "shared6", "level0/4", "level0/8"})
            EXPECT_LT(loaded[preloaded]->readSequence, loaded[later]->readSequence)
                << preloaded << " " << later;
    }
    // Scene objects take instance IDs from one preallocated block, two apart per local ID.
    const int32_t first = loaded["level0/4"]->GetInstanceID();
    // If "level0/4" has the ID n, local 5 must have n + 2 and local 8 must have n + 8.
    for (int64_t local = 5; local <= 8; ++local)
        EXPECT_EQ(loaded["level0/" + std::to_string(local)]->GetInstanceID(), first + 2 * (local - 4));
    EXPECT_EQ(loaded["level0/5"]->m_Ref.GetInstanceID(), loaded["shared4"]->GetInstanceID());
    EXPECT_EQ(loaded["level0/6"]->lastAfterLoadMode, 3);

    // The unload of unused assets queued behind the scene runs once, on the main thread, after it.
    ASSERT_TRUE(RunFramesUntil([] { return !GetPreloadManager().IsLoadingOrQueued(); }));
    EXPECT_EQ(s_Collections, std::vector<int32_t>{1});
}

TEST_F(SceneLoadingThreaded, AdditiveLoadKeepsTheActiveSceneAndItsManagersAndQueuesNoUnload)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    WriteScene("level1", false);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    SceneRecord* first = scenes.LoadScene("Assets/level0.scene", "level0", "sharedassets0.assets", 0, 0);
    ASSERT_EQ(scenes.GetActiveScene(), first);
    // The blocking load returns only after the collection queued behind it has run, so the entry
    // is already there.
    ASSERT_EQ(s_Collections, std::vector<int32_t>{1});
    Object* render = GetManagerTable().GetManager(kRenderSettingsSlot);
    const int32_t renderID = render->GetInstanceID();
    s_ActiveChanges.clear();
    s_KeyboardHides = 0;

    SceneRecord* second = nullptr;
    LoadSceneOperation* operation =
        scenes.LoadSceneAsync("Assets/level1.scene", "level1", "", 1, 1, false, second);
    EXPECT_EQ(GetPreloadManager().IsLoadingOrQueued(), true);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    EXPECT_EQ(s_KeyboardHides, 0) << "an additive load leaves the keyboard";
    operation->Release();
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());

    EXPECT_EQ(s_Collections, std::vector<int32_t>{1});
    ASSERT_EQ(scenes.GetSceneCount(), 2u);
    EXPECT_EQ(scenes.GetActiveScene(), first);
    EXPECT_TRUE(s_ActiveChanges.empty());
    EXPECT_EQ(second->GetLoadState(), SceneRecord::kLoaded);
    // The added scene brought render settings of its own, but the slot keeps those of the active
    // scene until the activation moves.
    EXPECT_EQ(GetManagerTable().GetManager(kRenderSettingsSlot), render);
    EXPECT_NE(second->GetLevelManagerID(1), 0);
    EXPECT_NE(second->GetLevelManagerID(1), render->GetInstanceID());
    // Without shared assets the scene's reference into them stays unresolved but its objects load.
    std::map<std::string, SceneTestObject*> loaded = LoadedObjects();
    EXPECT_EQ(loaded.count("level1/4"), 1u);
    EXPECT_EQ(loaded.count("level0/4"), 1u);

    // Unloading the active scene hands activation to the other loaded one.
    const int32_t firstHandle = first->GetHandle();
    ASSERT_TRUE(scenes.UnloadScene(*first));
    EXPECT_EQ(scenes.GetSceneByHandle(firstHandle), nullptr);
    EXPECT_EQ(scenes.GetActiveScene(), second);
    ASSERT_EQ(s_ActiveChanges.size(), 1u);
    EXPECT_EQ(s_ActiveChanges[0].first, first);
    EXPECT_EQ(s_ActiveChanges[0].second, second);
    EXPECT_EQ(Find(renderID), nullptr);
    EXPECT_EQ(FindGameObject("level0/Root"), nullptr);
    EXPECT_EQ(FindGameObject("level0/Child"), nullptr);
    EXPECT_NE(FindGameObject("level1/Root"), nullptr);
    // With the activation, the slot passes to the manager that the second scene has held since its
    // load.
    EXPECT_EQ(GetManagerTable().GetManager(kRenderSettingsSlot)->GetInstanceID(),
              second->GetLevelManagerID(1));
}

TEST_F(SceneLoadingThreaded, SynchronousLoadsTakeTheirNextStepAsSoonAsItIsReady)
{
    WriteScene("level0", false);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    // A load is integrated in three steps (nothing performed yet, activation one step after the last asset,
    // activation); a fixed 11 ms pause between steps makes every load take at least 22 ms. The fastest of
    // several loads is compared, so a slow machine or a sanitizer's overhead on some of them cannot fail it.
    using Clock = std::chrono::steady_clock;
    Clock::duration fastest = Clock::duration::max();
    for (int i = 0; i < 8; ++i)
    {
        const Clock::time_point start = Clock::now();
        // Loading beside the default scene lets each turn unload what it loaded, since the last
        // scene of a manager cannot be unloaded. Every turn therefore starts from the same state
        // and the times can be compared.
        SceneRecord* scene =
            scenes.LoadScene("Assets/level0.scene", "level0", "", 0, RuntimeSceneManager::kLoadAdditive);
        fastest = std::min(fastest, Clock::now() - start);
        ASSERT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
        EXPECT_NE(FindGameObject("level0/Child"), nullptr);
        ASSERT_TRUE(scenes.UnloadScene(*scene));
    }
    // Two fixed pauses would cost 2 x 11 = 22 ms in every turn, so a single turn below 20 ms
    // proves that the load does not wait a fixed time.
    EXPECT_LT(fastest, std::chrono::milliseconds(20));
}

TEST_F(SceneLoadingThreaded, AnObjectLoadIntegratesEveryObjectItRead)
{
    // Forty assets take the first forty file-object IDs, so every small even ID is one of them.
    SerializedFileWriter writer{SerializedFileWriteSettings()};
    for (int64_t local = 1; local <= 40; ++local)
        AddAsset(writer, local, "asset" + std::to_string(local));
    Write(writer, "assets.assets");
    std::vector<int32_t> ids;
    for (int64_t local = 1; local <= 40; ++local)
        ids.push_back(Manager().InstanceIDForPathAndLocalID("assets.assets", local));

    // One operation carries all forty IDs, so an object skipped during integration shows up as a
    // missing ID below.
    LoadOperation* operation = new LoadOperation(ids.data(), ids.size());
    GetPreloadManager().AddToQueue(operation);
    ASSERT_TRUE(RunFramesUntil([&] { return operation->IsDone(); }));
    operation->Release();
    for (int32_t id : ids)
        EXPECT_NE(Find(id), nullptr) << "instance ID " << id;
    // An object that was read but not integrated would still be counted here.
    EXPECT_EQ(Manager().GetPendingObjectCount(), 0u);
    EXPECT_EQ(LoadedObjects().size(), 40u);
}

TEST_F(SceneLoadingThreaded, MissingSceneFileIsReportedAndTheSceneStillActivates)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // Nothing is loaded before this, not even a default scene, so no earlier scene could have
    // filled the manager slots.
    SceneRecord* scene = scenes.LoadScene("Assets/missing.scene", "missing", "", 3, 2);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_FALSE(m_Errors.empty());
    // The first scene at start-up gets fresh level managers, like the default scene.
    EXPECT_NE(GetManagerTable().GetManager(kRenderSettingsSlot), nullptr);
    EXPECT_TRUE(s_Collections.empty());
}

TEST_F(SceneLoadingThreaded, UnloadSceneRefusesWhatItCannotUnload)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneRecord* only = scenes.CreateDefaultScene();
    // The last scene is refused even though it is fully loaded; UnloadAllScenes is the call that
    // empties a manager.
    EXPECT_FALSE(scenes.UnloadScene(*only));
    EXPECT_EQ(scenes.GetSceneCount(), 1u);
    EXPECT_EQ(scenes.GetActiveScene(), only);

    SceneRecord* loading = nullptr;
    // No frame has run yet, so this record is still loading. With two scenes in the list the
    // refusal cannot come from the rule about the last one.
    LoadSceneOperation* operation = scenes.LoadSceneAsync("a.scene", "a", "", -1, 1, false, loading);
    EXPECT_FALSE(scenes.UnloadScene(*loading));
    EXPECT_EQ(scenes.GetSceneCount(), 2u);
    // Runs the queued load to its end, so the operation is finished when the test gives up its
    // reference.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();

    // A record of another manager is not in the list.
    RuntimeSceneManager other;
    SceneRecord* foreign = other.CreateDefaultScene();
    EXPECT_FALSE(scenes.UnloadScene(*foreign));
    // The other manager knows this scene but refuses as well, because it is its only one.
    EXPECT_TRUE(other.UnloadScene(*other.GetSceneAt(0)) == false);
}

TEST_F(SceneLoadingThreaded, SetActiveSceneNeedsALoadedSceneThatIsNotActive)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneRecord* first = scenes.CreateDefaultScene();
    // A new default scene becomes active at once. That leaves the first one loaded but not active,
    // which is the state SetActiveScene asks for.
    SceneRecord* second = scenes.CreateDefaultScene();
    EXPECT_EQ(scenes.GetActiveScene(), second);
    s_ActiveChanges.clear();
    EXPECT_FALSE(scenes.SetActiveScene(second));
    EXPECT_FALSE(scenes.SetActiveScene(nullptr));
    SceneRecord* loading = nullptr;
    LoadSceneOperation* operation = scenes.LoadSceneAsync("b.scene", "b", "", -1, 1, false, loading);
    // Not active, but not loaded either, so it is refused just as the scene that is already active
    // and the null pointer are.
    EXPECT_FALSE(scenes.SetActiveScene(loading));
    EXPECT_TRUE(scenes.SetActiveScene(first));
    ASSERT_EQ(s_ActiveChanges.size(), 1u);
    // Exactly one change is recorded, from second to first: the three refused calls ran no
    // callback.
    EXPECT_EQ(s_ActiveChanges[0], std::make_pair(second, first));
    EXPECT_EQ(GetManagerTable().GetManager(kRenderSettingsSlot)->GetInstanceID(),
              first->GetLevelManagerID(1));
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

TEST_F(SceneLoadingThreaded, NewRootsJoinTheActiveSceneAndMergeMovesThemAll)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    SceneRecord* target = scenes.CreateDefaultScene();
    // A new root joins the scene that is active at that moment: this one goes to target, and those
    // made after the next line go to source.
    Orvel::GameObject* first = CreateGameObjectWithTransform("first");
    SceneRecord* source = scenes.CreateDefaultScene();
    Orvel::GameObject* second = CreateGameObjectWithTransform("second");
    Orvel::GameObject* third = CreateGameObjectWithTransform("third");
    Orvel::GameObject* child = CreateGameObjectWithTransform("child");
    // Parenting takes the child out of the root list, which is why source counts 2 roots below and
    // not 3.
    child->GetTransform()->SetParentWithFlags(third->GetTransform(), 0);
    EXPECT_EQ(target->GetRootCount(), 1u);
    EXPECT_EQ(source->GetRootCount(), 2u);
    SceneRecord::AddRootTransform(*target, *second->GetTransform()); // a root elsewhere: nothing
    EXPECT_EQ(second->GetTransform()->GetSceneRootList(), &source->GetRootList());

    // The roots of source go behind those of target in their old order, giving first, second,
    // third. The source scene is removed from the manager, so its record is not used again.
    ASSERT_TRUE(scenes.MergeScenes(*source, *target));
    EXPECT_EQ(scenes.GetSceneCount(), 1u);
    EXPECT_EQ(target->GetRootCount(), 3u);
    SceneRootList& roots = target->GetRootList();
    EXPECT_EQ(roots.First(), first->GetTransform());
    EXPECT_EQ(roots.Next(*first->GetTransform()), second->GetTransform());
    EXPECT_EQ(roots.Next(*second->GetTransform()), third->GetTransform());
    EXPECT_NE(Find(child->GetInstanceID()), nullptr); // merging moves, it destroys nothing

    // The game objects themselves stay alive, which is why first can still be asked below; it just
    // belongs to no root list any more.
    scenes.UnloadAllScenes();
    EXPECT_EQ(scenes.GetSceneCount(), 0u);
    EXPECT_FALSE(first->GetTransform()->IsInSceneRootList());
    EXPECT_EQ(scenes.GetActiveScene(), nullptr);
}

TEST_F(SceneLoadingThreaded, DontDestroyOnLoadRootsSurviveASingleLoad)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    WriteScene("level1", false);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    SceneRecord* first = scenes.LoadScene("level0", "level0", "sharedassets0.assets", 0, 2);
    Orvel::GameObject* root = FindGameObject("level0/Root");
    Orvel::GameObject* child = FindGameObject("level0/Child");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    // IDs are taken before the next load, because a pointer to an object that the load destroys
    // could not be asked for its ID later.
    const int32_t childID = child->GetInstanceID();
    const int32_t otherID = FindGameObject("level0/Other")->GetInstanceID();

    // Refused because it has a parent. The next call is refused because its object is neither a
    // game object nor a component, while the transform of a root is accepted for its game object.
    EXPECT_FALSE(scenes.DontDestroyOnLoad(*child));
    EXPECT_FALSE(scenes.DontDestroyOnLoad(*LoadedObjects()["level0/4"]));
    EXPECT_TRUE(scenes.DontDestroyOnLoad(*root->GetTransform()));
    EXPECT_EQ(scenes.GetDontDestroyOnLoadList().size(), 1u);
    EXPECT_FALSE(root->GetTransform()->IsInSceneRootList());
    EXPECT_EQ(first->GetRootCount(), 1u);

    SceneRecord* second = scenes.LoadScene("level1", "level1", "sharedassets0.assets", 1, 0);
    EXPECT_EQ(scenes.GetSceneCount(), 1u);
    EXPECT_EQ(scenes.GetActiveScene(), second);
    // The registry still returns the same pointers, so the root and its child were kept and not
    // destroyed and made again.
    EXPECT_EQ(Find(root->GetInstanceID()), root);
    EXPECT_EQ(Find(childID), child);
    EXPECT_EQ(Find(otherID), nullptr);
    EXPECT_EQ(root->GetHideFlags() & 4u, 0u); // the keep mark is cleared after the clean-up
    // These are the Root and Other of level1; the survivor does not join the root list of the new
    // scene.
    EXPECT_EQ(second->GetRootCount(), 2u);

    // A destroyed survivor leaves the list at the next collection.
    DestroyObjectImmediate(root, false);
    InstanceIDSet collected;
    scenes.CollectDontDestroyOnLoadObjects(collected);
    EXPECT_TRUE(collected.empty());
    EXPECT_TRUE(scenes.GetDontDestroyOnLoadList().empty());
}

TEST_F(SceneLoadingThreaded, DataToolLoadsAGeneratedSceneAndListsItsObjects)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    // 64 bytes are enough for the 20-byte header, so this file fails by its contents and not by
    // its length. The empty file next to it covers the case of too few bytes.
    std::ofstream(m_Folder + "/garbage", std::ios::binary) << std::string(64, 'x');
    std::ofstream(m_Folder + "/empty", std::ios::binary);
    std::string output;
    std::string errors;
    s_CommandOutput = &output;
    s_CommandErrors = &errors;
    SetConsolePrintHook(&CaptureCommandOutput);
    SetErrorHook(&CaptureCommandErrors);
    auto run = [&](std::vector<std::string> arguments)
    {
        output.clear();
        errors.clear();
        // The command expects the data folder first, so the calls below name only what follows it.
        arguments.insert(arguments.begin(), m_Folder);
        // The pointers lead into the strings of the parameter, which must neither move nor change
        // in size until the command returns. That is why the folder is inserted before the first
        // pointer is taken.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        return kSceneCommand.run(static_cast<int>(argv.size()), argv.data());
    };

    // Given only the folder, the command loads level0.
    EXPECT_EQ(run({}), 0);
    for (const char* expected : {"Scene \"level0\"", "loaded, ", "SceneTestObject", "\"level0/4\"",
                                 "\"shared2\"", "PreloadData", "slot 24 RenderSettings"})
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    EXPECT_EQ(errors, "");

    // A load that cannot succeed exits 1 with the reason on the error stream and lists nothing.
    const std::pair<std::vector<std::string>, const char*> failures[] = {
        {{"nothere"}, "no scene file 'nothere'"},
        {{"garbage"}, "garbage' is too new"},
        {{"empty"}, "empty' is not a valid serialized file: fewer than 20 bytes for the header"},
        {{"level0", "absent.assets"}, "no shared assets 'absent.assets'"},
        {{"level0", "empty"}, "empty' is not a valid serialized file"},
    };
    for (const auto& [arguments, message] : failures)
    {
        SCOPED_TRACE(message);
        EXPECT_EQ(run(arguments), 1);
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        EXPECT_EQ(output, "");
    }
    SetErrorHook(nullptr);
    SetConsolePrintHook(nullptr);
    s_CommandOutput = nullptr;
    s_CommandErrors = nullptr;
}

TEST(SceneRecord, NameIsTheLastPathComponentWithoutExtension)
{
    // Only the last dot after the last slash starts an extension: "x.y.z" becomes "x.y", and the
    // dot of the folder in "a/b.c/d" is not cut at.
    const std::pair<const char*, const char*> cases[] = {{"Assets/Scenes/level0.scene", "level0"},
                                                         {"menu", "menu"},
                                                         {"", ""},
                                                         {"a/b.c/d", "d"},
                                                         {"x.y.z", "x.y"}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(std::string(SceneNameFromPath(path).c_str()), name) << path;
}
} // namespace

TEST_F(SceneLoadingThreaded, SceneLoadsFromInsideTheDataArchive)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    PackDataFolder({"level0", "sharedassets0.assets"});
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    // The names are the same as for loose files; the mounted archive is found without any prefix.
    SceneRecord* scene = scenes.LoadScene("Assets/level0.scene", "level0", "sharedassets0.assets", 0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLoadState(), SceneRecord::kLoaded);
    EXPECT_EQ(LoadedObjects().count("level0/4"), 1u);
    EXPECT_NE(FindGameObject("level0/Root"), nullptr);
    EXPECT_NE(GetManagerTable().GetManager(kRenderSettingsSlot), nullptr);
}

namespace
{
// A scene component that keeps one object alive through its reference.
class AssetKeeper : public Orvel::Component
{
public:
    static constexpr int32_t kClassID = 296;
    AssetKeeper(int32_t label, CreationMode mode) : Component(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.Transfer(m_Kept, "m_Kept");
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
    PPtr<Object> m_Kept;
};
ORVEL_IMPLEMENT_OBJECT_SERIALIZE(AssetKeeper)

void RegisterAssetKeeper()
{
    Object::RegisterClass(AssetKeeper::kClassID, Orvel::Component::kClassID, "AssetKeeper",
                          sizeof(AssetKeeper), &ProduceObject<AssetKeeper>, false);
}

uint64_t UsedBytes()
{
    const MemoryManager& memory = GetMemoryManager();
    // Adds up every registered allocator, so memory that moves from one to another does not look
    // like growth. The sum is meant for comparing two moments, not as a figure of its own.
    uint64_t used = 0;
    for (int32_t i = 0; i < memory.GetAllocatorCount(); ++i)
        used += memory.GetRegisteredAllocator(i)->GetUsedBytes();
    return used;
}

// Scene loads with the real unused-asset collector behind every single load.
class SceneCollectionThreaded : public SceneLoadingThreaded
{
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, as the base does with its own classes, so that the class is
        // known when the registry is set up.
        Object::AddClassRegistration(AssetKeeper::kClassID, &RegisterAssetKeeper, nullptr, nullptr, nullptr);
        SceneLoadingThreaded::SetUp();
        // The base SetUp installed the recording hook, so it can only be taken out after that
        // call; with null the default collector runs again.
        SetUnloadUnusedAssetsFunction(nullptr);
    }
};
} // namespace

TEST_F(SceneCollectionThreaded, RepeatedSingleLoadsKeepTheRegistryAndUsedMemoryFlat)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    WriteScene("level1", false);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    std::vector<size_t> sizes;
    uint64_t usedAfterWarmUp = 0;
    // Even turns load level0 and odd turns level1. Both scenes are written with the same contents,
    // so the number of registered objects must be equal after every turn.
    for (int load = 0; load < 60; ++load)
    {
        const char* name = load % 2 == 0 ? "level0" : "level1";
        ASSERT_NE(scenes.LoadScene(name, name, "sharedassets0.assets", load % 2, 0), nullptr);
        sizes.push_back(GetInstanceIDMap()->size());
        // The tenth load sets the baseline, which leaves the allocators time to reach their usual
        // size first.
        if (load == 9)
            usedAfterWarmUp = UsedBytes();
    }
    // Compared with the very first load, so even one object left behind by a single turn is found.
    for (size_t load = 1; load < sizes.size(); ++load)
        EXPECT_EQ(sizes[load], sizes[0]) << "after load " << load;
    // Only the scene's game objects, the shared assets the preload data lists, and the managers stay.
    EXPECT_EQ(LoadedObjects().count("level1/4"), 0u);
    EXPECT_NE(FindGameObject("level1/Root"), nullptr);
    EXPECT_NE(GetManagerTable().GetManager(kRenderSettingsSlot), nullptr);
    if (GetMemoryManager().IsActive())
    {
        // Fifty loads follow the baseline. A loss of 400 bytes in each would add up to 20000, more
        // than the 16384 allowed here.
        EXPECT_LE(UsedBytes(), usedAfterWarmUp + 16 * 1024);
    }
}

TEST_F(SceneCollectionThreaded, WhatADontDestroyOnLoadObjectReferencesSurvivesASingleLoad)
{
    WriteSharedAssets();
    WriteScene("level0", false);
    WriteScene("level1", false);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    scenes.LoadScene("level0", "level0", "sharedassets0.assets", 0, 0);

    // Assets made at run time: one kept by a surviving component, one by a component of the scene.
    auto* kept = static_cast<SceneTestObject*>(
        Object::Produce(SceneTestObject::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    auto* dropped = static_cast<SceneTestObject*>(
        Object::Produce(SceneTestObject::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    // Made while level0 is active, so it is a root of that scene and would go with it if it were
    // not put on the list below.
    Orvel::GameObject* survivor = CreateGameObjectWithTransform("Survivor");
    std::string error;
    static_cast<AssetKeeper*>(AddComponent(*survivor, AssetKeeper::kClassID, error))
        ->m_Kept.SetInstanceID(kept->GetInstanceID());
    // The asset itself is not on the list; it is kept only through the component of this survivor.
    ASSERT_TRUE(scenes.DontDestroyOnLoad(*survivor->GetTransform()));
    static_cast<AssetKeeper*>(AddComponent(*FindGameObject("level0/Root"), AssetKeeper::kClassID, error))
        ->m_Kept.SetInstanceID(dropped->GetInstanceID());
    // Both IDs are read before the load, since one of the two objects will not exist after it.
    const int32_t keptID = kept->GetInstanceID();
    const int32_t droppedID = dropped->GetInstanceID();

    scenes.LoadScene("level1", "level1", "sharedassets0.assets", 1, 0);
    EXPECT_EQ(Find(keptID), kept);
    EXPECT_EQ(Find(droppedID), nullptr) << "its scene went, and with it the only reference";

    // An additive load queues no collection: an unreferenced asset stays until the next single load.
    auto* loose = Object::Produce(SceneTestObject::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    const int32_t looseID = loose->GetInstanceID();
    scenes.LoadScene("level0", "level0", "sharedassets0.assets", 0, 1);
    EXPECT_EQ(Find(looseID), loose);
    // This single load queues a collection again, and nothing refers to the loose asset.
    scenes.LoadScene("level1", "level1", "sharedassets0.assets", 1, 0);
    EXPECT_EQ(Find(looseID), nullptr);
    // The survivor needs no second registration: it and its asset also outlive this later single
    // load.
    EXPECT_EQ(Find(keptID), kept);
}
