#include "Tools/OrvelBuild/BuildEngine.h"

#include "Platform/Calvex/Runtime.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GUI/IMGUIModule.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingRuntimeStartup.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
// Started here only when no one else (a test) runs it: the tool then also shuts it down.
bool s_StartedScripting = false;
// Shaders are parsed as an OpenGL ES 3 player parses them (their declared properties fill the
// materials built over them) on a device that draws nothing.
RecordingGfxDevice* s_Device = nullptr;
// Style fields of scripts are laid out as the player's GUI module has them read: the module names the
// style class. Started here only when none runs.
bool s_StartedGUI = false;
} // namespace

bool StartBuildEngine()
{
    InitializeFileSystem();
    ExecuteInitializations();
    CreatePersistentManager();
    SetUpObjectClasses();
    if (!CreateAsyncReadManager())
        return false;
    if (PeekGfxDevice() == nullptr)
    {
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        s_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        SetGfxDevice(s_Device);
        GetGraphicsCaps().gles = GraphicsCapsGLES{};
        GetGraphicsCaps().gles.level = 2;
    }
    InitializeManagerTableClassIDs();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    // Script components are laid out with their script's fields: the assemblies are the ones the
    // executable listed with calvex::SetAssemblyTable.
    s_StartedScripting = !calvex::RuntimeIsRunning();
    if (s_StartedScripting)
        InitializeScriptingRuntime(String(), String(), 0, nullptr);
    s_StartedGUI = GetIIMGUI() == nullptr;
    if (s_StartedGUI)
        InitializeIMGUIModule();
    return true;
}

void StopBuildEngine()
{
    if (s_StartedGUI)
        CleanupIMGUIModule();
    s_StartedGUI = false;
    CleanupObjectClasses();
    if (s_StartedScripting)
        CleanupScriptingRuntime();
    s_StartedScripting = false;
    DestroyPersistentManager();
    if (s_Device != nullptr)
    {
        SetGfxDevice(nullptr);
        OrvelDelete(s_Device, kMemGfxDevice);
        GetGraphicsCaps().gles = GraphicsCapsGLES{};
        s_Device = nullptr;
    }
    ResetCurrentDirectory();
    DestroyAsyncReadManager();
    ExecuteCleanup();
    CleanupFileSystem();
}
