#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ApplicationFolders.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/ApplicationInfo.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// The player quits after the current frame's loop.
void Quit()
{
    GetInputManager().SetShouldQuit(true);
}

// Filed for the next present, which frees the path whatever comes of it.
void RequestScreenshotFromScript(ScriptingStringPtr path, int32_t superSize)
{
    const ScriptingStringArg text(path);
    if (text.IsNull())
        RaiseArgumentException("The screenshot path is null.");
    RequestScreenshot(text.ToUtf8().c_str(), superSize);
}

ScriptingStringPtr DataPath()
{
    return NewScriptingString(GetDataFolderPath().c_str());
}

ScriptingStringPtr PersistentDataPath()
{
    return NewScriptingString(GetPersistentDataFolder().c_str());
}
} // namespace

void RegisterApplicationBindings()
{
    RegisterBinding("OrvelEngine.Application::Quit", &Quit);
    RegisterBinding("OrvelEngine.Application::RequestScreenshot", &RequestScreenshotFromScript);
    RegisterBinding("OrvelEngine.Application::get_installMode", &GetInstallMode);
    RegisterBinding("OrvelEngine.Application::get_dataPath", &DataPath);
    RegisterBinding("OrvelEngine.Application::get_persistentDataPath", &PersistentDataPath);
}
