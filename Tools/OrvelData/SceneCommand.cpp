// orvel-data scene: loads a scene from a data folder through the preload thread and lists its objects.
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/OrvelData/OpenSerializedFile.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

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
    // The folder becomes the current directory before anything is loaded, so the scene and shared
    // assets can be named relative to it. RunScene passes an absolute path.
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

// The preload thread stops first, so it cannot be loading while the scene manager and the engine's
// objects are torn down. This also runs after a failed start or a refused scene, when no load has
// taken place.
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
    // The search is not given the scene, so the list and its count cover the loaded objects as a
    // whole, not just those that came from the scene file.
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
        // Two numberings meet here: the class name is looked up by the absolute slot, the
        // manager's ID by the index within the level managers. With k = 2 the slot is
        // kFirstLevelSlot + 2.
        const int32_t slot = SceneRecord::kFirstLevelSlot + k;
        ConsolePrintf("  slot %d %-18s %d\n", slot, ManagerTable::GetSlotClassName(slot),
                      scene.GetLevelManagerID(k));
    }
}

// The scene file and its shared assets must exist and open as serialized files;
// a load of anything else would only bring in nothing.
bool CanLoad(const char* sceneFile, const char* sharedAssets, const char* folder)
{
    // The loop copies the pointers, so comparing file with sceneFile below tells which of the two
    // is missing without comparing text.
    for (const char* file : {sceneFile, sharedAssets})
    {
        // An empty name is skipped, neither looked up nor opened.
        if (*file == '\0')
            continue;
        if (!FileExists(file))
        {
            PrintError("orvel-data scene: no %s '%s' in '%s'\n",
                       file == sceneFile ? "scene file" : "shared assets", file, folder);
            return false;
        }
        // Prints its own reason on failure, so nothing is added here. It reads through the
        // engine's read manager, which is why CanLoad can run only once the engine is up.
        if (!CheckSerializedFile("scene", ToAbsolutePath(file).c_str()))
            return false;
    }
    return true;
}

bool LoadAndList(const char* sceneFile, const char* sharedAssets)
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultScene();
    SceneRecord* scene =
        scenes.LoadScene(sceneFile, sceneFile, sharedAssets, 0, RuntimeSceneManager::kLoadFirstScene);
    // A record can come back without its scene being loaded, so both cases are tested. On success
    // the scene is left loaded: on its own the tool drops it with the engine, and inside a running
    // engine it stays.
    if (scene == nullptr || !scene->IsLoaded())
    {
        PrintError("orvel-data scene: the scene '%s' did not load\n", sceneFile);
        return false;
    }
    ListObjects(*scene);
    return true;
}

int RunScene(int argc, char** argv)
{
    // The count is tested again in the second line because that expression is evaluated by itself,
    // and argv[0] must not be read when there are no arguments.
    if (argc < 1 || argc > 3 || std::strcmp(argv[0], "--help") == 0)
        return PrintUsage(kUsage, argc >= 1 && std::strcmp(argv[0], "--help") == 0);
    const char* sceneFile = argc >= 2 ? argv[1] : "level0";
    const char* sharedAssets = argc >= 3 ? argv[2] : "sharedassets0.assets";
    // The dash is replaced here so that neither CanLoad nor LoadAndList takes it for a file name.
    if (std::strcmp(sharedAssets, "-") == 0)
        sharedAssets = "";
    // Inside a running engine (the tests) the engine is already up; on its own the tool starts it.
    const bool standalone = GetPersistentManager() == nullptr;
    char folder[PATH_MAX];
    // Resolved before the engine starts, so a missing folder ends the command with nothing to shut
    // down.
    if (standalone && realpath(argv[0], folder) == nullptr)
    {
        PrintError("orvel-data scene: no data folder '%s'\n", argv[0]);
        return 1;
    }
    if (standalone && !StartEngine(folder))
    {
        PrintError("orvel-data scene: the engine did not start\n");
        StopEngine();
        return 1;
    }
    // The load is tried only if both files pass the check. The folder is handed over as the user
    // typed it, because CanLoad uses it just for its message.
    const bool loaded = CanLoad(sceneFile, sharedAssets, argv[0]) && LoadAndList(sceneFile, sharedAssets);
    if (standalone)
        StopEngine();
    return loaded ? 0 : 1;
}
} // namespace

const OrvelDataCommand kSceneCommand = {
    "scene", "load a scene through the preload thread and list its objects", &RunScene};
