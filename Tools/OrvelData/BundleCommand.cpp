// orvel-data bundle list: loads an asset bundle as the engine does and lists what it holds.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadOperation.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/OrvelData/OpenSerializedFile.h"
#include "Tools/OrvelData/OrvelDataCommand.h"
#include "Tools/OrvelData/ToolErrors.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
const char kUsage[] = "Usage: orvel-data bundle list <bundle-file>\n"
                      "\n"
                      "Loads the asset bundle as the player does (its compatibility checks left out)\n"
                      "and lists its archive nodes, its container names with each asset's class and\n"
                      "preload slice, its main asset, dependencies, scene names and compatibility.\n";

// Brings up only what loading needs, in dependency order. Creating the read manager is the one
// step checked for failure, so a false return leaves the engine half started: the file system, the
// initializations, the persistent manager and the class setup have run, the last three calls have
// not.
bool StartEngine()
{
    InitializeFileSystem();
    ExecuteInitializations();
    CreatePersistentManager();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    return true;
}

// Undoes the start from the top down: engine objects go first, while the read manager still
// exists, and the file system goes last. RunBundle also calls this after a failed StartEngine, so
// each step has to cope with a start that stopped halfway.
void StopEngine()
{
    PlayerCleanupEngine();
    DestroyAsyncReadManager();
    ExecuteCleanup();
    CleanupFileSystem();
}

// "ClassName" of the stored object, without loading it.
const char* ClassOf(int32_t instanceID)
{
    // Instance ID 0 skips the lookup and becomes class ID -1. A negative class ID or a class
    // without a name ends as "(none)", so callers always get a string they can print.
    const int32_t classID = instanceID != 0 ? GetPersistentManager()->GetSerializedClassID(instanceID) : -1;
    const char* name = classID >= 0 ? Object::ClassNameOfID(classID) : nullptr;
    return name != nullptr ? name : "(none)";
}

// Prints one line for an asset. The preload slice is shown as start and length, not as a sum:
// index 12 with size 5 prints "preload 12+5" and covers entries 12 to 16.
void PrintInfo(const char* label, const AssetInfo& info)
{
    const int32_t asset = info.asset.GetInstanceID();
    FileObjectKey key;
    GetPersistentManager()->InstanceIDToFileObjectKey(asset, key);
    ConsolePrintf("%s%s local %lld, preload %d+%d\n", label, Printable(ClassOf(asset)).c_str(),
                  (long long)key.localObjectID, info.preloadIndex, info.preloadSize);
}

void List(const AssetBundle& bundle)
{
    const ArchiveStorageReader* reader = bundle.GetArchiveReader();
    ConsolePrintf("Nodes: %zu\n", reader->GetDirectory().size());
    for (const ArchiveNode& node : reader->GetDirectory())
        ConsolePrintf("  %-40s flags %X, %llu bytes\n", Printable(node.path.c_str()).c_str(), node.flags,
                      (unsigned long long)node.size);
    ConsolePrintf("Container: %zu entries\n", bundle.m_Container.size());
    for (const auto& [name, info] : bundle.m_Container)
    {
        // The label needs a named string, because PrintInfo takes a plain pointer that must stay
        // valid through the call.
        const std::string label = "  " + Printable(name.c_str()) + ": ";
        PrintInfo(label.c_str(), info);
    }
    PrintInfo("Main asset: ", bundle.m_MainAsset);
    ConsolePrintf("Bundle name: %s\nDependencies: %zu\n", Printable(bundle.m_AssetBundleName.c_str()).c_str(),
                  bundle.m_Dependencies.size());
    for (const String& dependency : bundle.m_Dependencies)
        ConsolePrintf("  %s\n", Printable(dependency.c_str()).c_str());
    dynamic_array<String> scenes(kMemTempAlloc);
    bundle.GetSceneNames(scenes);
    ConsolePrintf("Scenes: %zu\n", scenes.size());
    for (const String& scene : scenes)
        ConsolePrintf("  %s\n", Printable(scene.c_str()).c_str());
    ConsolePrintf("Runtime compatibility: %u\n", bundle.m_RuntimeCompatibility);
}

// Runs both halves of an asynchronous load by hand on the calling thread, so the bundle is ready
// or has failed when IntegrateMainThread returns. The compatibility checks have to be turned off
// before Perform.
bool LoadAndList(const char* path)
{
    auto* operation = new AssetBundleLoadFromFileAsyncOperation(path);
    operation->DisableCompatibilityChecks();
    operation->Perform();
    operation->IntegrateMainThread();
    // The result is fetched and resolved before the releases, since the operation must not be
    // touched after them. The cast is unchecked and relies on this operation producing nothing but
    // an asset bundle.
    auto* bundle = static_cast<AssetBundle*>(DereferenceInstanceID(operation->GetResult()));
    operation->Release();
    operation->Release();
    if (bundle == nullptr)
    {
        // The load logged its reason.
        PrintError("orvel-data bundle: '%s' did not load\n", Printable(path).c_str());
        return false;
    }
    List(*bundle);
    // Must follow List, which reads the archive reader and the containers straight from the
    // bundle.
    bundle->Unload(true);
    return true;
}

int RunBundle(int argc, char** argv)
{
    const bool help = argc >= 1 && std::strcmp(argv[0], "--help") == 0;
    if (argc != 2 || help || std::strcmp(argv[0], "list") != 0)
        return PrintUsage(kUsage, help);
    // Inside a running engine (the tests) the engine is already up; on its own the tool starts it.
    const bool standalone = GetPersistentManager() == nullptr;
    // Filled by realpath only when the tool runs on its own; otherwise it stays uninitialized and
    // argv[1] is used as given, for the running engine to resolve.
    char file[PATH_MAX];
    if (standalone && realpath(argv[1], file) == nullptr)
    {
        PrintError("orvel-data bundle: no file '%s'\n", Printable(argv[1]).c_str());
        return 1;
    }
    if (standalone && !StartEngine())
    {
        PrintError("orvel-data bundle: the engine did not start\n");
        StopEngine();
        return 1;
    }
    // The standalone flag was taken before StartEngine created a persistent manager. Asking again
    // here would give the wrong answer, and the tool would leave its own engine running.
    const bool listed = LoadAndList(standalone ? file : argv[1]);
    if (standalone)
        StopEngine();
    return listed ? 0 : 1;
}
} // namespace

// A namespace-scope const is local to its source file by default. The extern declaration in
// OrvelDataCommand.h gives this one external linkage, so that include must stay.
const OrvelDataCommand kBundleCommand = {
    "bundle",
    "list an asset bundle's nodes, container names and dependencies",
    &RunBundle,
};
