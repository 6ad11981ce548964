// orvel-data scene: loads a scene from a data folder through the preload thread and lists its objects.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/OrvelData/OrvelDataCommand.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
const char kUsage[] = "Usage: orvel-data scene <data-folder> [<scene-file> [<shared-assets-file>]]\n"
                      "\n"
                      "Loads the scene file (\"level0\" by default) with its shared assets\n"
                      "(\"sharedassets0.assets\" by default; \"-\" for none) from the data folder as\n"
                      "the first scene of a player, then lists every loaded object by instance ID\n"
                      "with its class and name, and the level managers the scene installed.\n";

// The engine as far as loading needs it, when the tool runs on its own.
bool StartEngine(const char* dataFolder)
{
    InitializeFileSystem();
    ExecuteInitializations();
    SetCurrentDirectory(dataFolder);
    CreatePersistentManager();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    return true;
}

void StopEngine()
{
    StopPreloadManagerThread();
    DestroyRuntimeSceneManager();
    PlayerCleanupEngine();
    DestroyAsyncReadManager();
    ExecuteCleanup();
    CleanupFileSystem();
}

void ListObjects(const SceneRecord& scene)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(0, objects, true);
    ConsolePrintf("Scene \"%s\" (handle %d): %s, %zu objects loaded\n", scene.GetName().c_str(),
                  scene.GetHandle(), scene.IsLoaded() ? "loaded" : "not loaded", objects.size());
    for (Object* object : objects)
        ConsolePrintf("  %8d  %-24s \"%s\"\n", object->GetInstanceID(), Object::ClassNameOf(object),
                      object->GetName());
    ConsolePrintf("Level managers:\n");
    for (int32_t k = 0; k < SceneRecord::kLevelManagerCount; ++k)
    {
        const int32_t slot = SceneRecord::kFirstLevelSlot + k;
        ConsolePrintf("  slot %d %-18s %d\n", slot, ManagerTable::GetSlotClassName(slot),
                      scene.GetLevelManagerID(k));
    }
}

int RunScene(int argc, char** argv)
{
    if (argc < 1 || argc > 3 || std::strcmp(argv[0], "--help") == 0)
    {
        ConsolePrintf("%s", kUsage);
        return argc >= 1 && std::strcmp(argv[0], "--help") == 0 ? 0 : 2;
    }
    const char* sceneFile = argc >= 2 ? argv[1] : "level0";
    const char* sharedAssets = argc >= 3 ? argv[2] : "sharedassets0.assets";
    if (std::strcmp(sharedAssets, "-") == 0)
        sharedAssets = "";
    // Inside a running engine (the tests) the engine is already up; on its own the tool starts it.
    const bool standalone = GetPersistentManager() == nullptr;
    char folder[PATH_MAX];
    if (standalone && realpath(argv[0], folder) == nullptr)
    {
        ConsolePrintf("orvel-data scene: no data folder '%s'\n", argv[0]);
        return 1;
    }
    if (standalone && !StartEngine(folder))
    {
        ConsolePrintf("orvel-data scene: the engine did not start\n");
        StopEngine();
        return 1;
    }
    if (!FileExists(sceneFile))
    {
        ConsolePrintf("orvel-data scene: no scene file '%s' in '%s'\n", sceneFile, argv[0]);
        if (standalone)
            StopEngine();
        return 1;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    SceneRecord* scene =
        scenes.LoadScene(sceneFile, sceneFile, sharedAssets, 0, RuntimeSceneManager::kLoadFirstScene);
    ListObjects(*scene);
    if (standalone)
        StopEngine();
    return 0;
}
} // namespace

const OrvelDataCommand kSceneCommand = {
    "scene", "load a scene through the preload thread and list its objects", &RunScene};
