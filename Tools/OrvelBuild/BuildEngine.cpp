#include "Tools/OrvelBuild/BuildEngine.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Started here only when no one else (a test) runs it: the tool then also shuts it down.
bool s_StartedScripting = false;
} // namespace

bool StartBuildEngine()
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
    // Script components are laid out with their script's fields: the assemblies are the ones the
    // executable listed with calvex::SetAssemblyTable.
    s_StartedScripting = !calvex::RuntimeIsRunning();
    if (s_StartedScripting)
        InitializeScriptingRuntime(String(), String(), 0, nullptr);
    return true;
}

void StopBuildEngine()
{
    CleanupObjectClasses();
    if (s_StartedScripting)
        CleanupScriptingRuntime();
    s_StartedScripting = false;
    DestroyPersistentManager();
    ResetCurrentDirectory();
    DestroyAsyncReadManager();
    ExecuteCleanup();
    CleanupFileSystem();
}
