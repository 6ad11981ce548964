#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/BaseClasses/GameManagerLoading.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Player/PlayerDataArchive.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kGlobalManagersAssetsFile = "globalgamemanagers.assets";

bool s_PreInitialized = false;

bool InitializeEngineNoGraphics()
{
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    return true;
}
} // namespace

void PlayerPreInitialize()
{
    if (s_PreInitialized)
        return;
    s_PreInitialized = true;
    InitializeMemory();
    InitializeFileSystem();
    ExecuteInitializations();
}

void RegisterBuiltinResourceFiles(const char* dataFolder)
{
    PersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap(kDefaultResourcesPath,
                         AppendPathName(dataFolder, "Data/orvel default resources").c_str());
    manager.SetPathRemap("resources/orvel_builtin_extra", "Resources/orvel_builtin_extra");
}

bool PlayerInitEngineNoGraphics(const char* dataFolder)
{
    SetCurrentDirectory(dataFolder);
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(dataFolder);
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    MountPlayerDataArchive(dataFolder);
    const std::string globalManagers = AppendPathName(dataFolder, kGlobalManagersFile);
    if (!FileExists(globalManagers.c_str()))
    {
        ORVEL_LOG_ERROR(GetPersistentManager()->GetLoadError(globalManagers.c_str()).c_str());
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    const String error = PreloadGlobalManagers(kGlobalManagersFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

void InitializeEngineGraphics()
{
    ConsolePrintf("Initialize engine version: %s\n", kSerializedFileEngineVersion);
    PostInitializeObjectClasses();
}

bool PlayerInitEngineGraphics()
{
    const String error = LoadGlobalManagers(kGlobalManagersFile, kGlobalManagersAssetsFile, ~0u);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void PlayerCleanupEngine()
{
    ManagerTable& table = GetManagerTable();
    for (int32_t slot = 0; slot < ManagerTable::kSlotCount; ++slot)
        table.SetManager(slot, nullptr);
    CleanupObjectClasses();
    DestroyPersistentManager();
    ResetCurrentDirectory();
}
