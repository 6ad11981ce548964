/*
 * Answers script queries about the running application, such as its paths, identity and platform,
 * and forwards requests to quit, take a screenshot or open a URL. Most functions are thin
 * conversions between native values and managed strings. The advertising identifier is the one
 * asynchronous path: the script's delegate is wrapped in a garbage collector handle, the handle
 * goes to the service, and the service comes back through InvokeAdvertisingDelegate. Registration
 * therefore also hands the service the functions that call and free such a handle.
 */
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Services/PlatformInfo.h"
#include "Platform/Services/SystemLanguage.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Loading/ApplicationFolders.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/ApplicationInfo.h"
#include "Runtime/Platform/iOS/SystemInformation.h"
#include "Runtime/Player/AdvertisingIdentifierRequest.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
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
    // Only null is refused here; an empty path is passed on. The raise does not return, so the
    // conversion below works on a real string.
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
bool IsPlaying()
{
    return IsPlayModeActive();
}

bool IsEditor()
{
    // A constant: code running through this binding is told it is in a player, whatever the play
    // mode.
    return false;
}

bool IsWebPlayer()
{
    // True for platform numbers 3 and 5 and false for the rest, using the same number that
    // Platform returns to scripts.
    return GetRuntimePlatform() == 3 || GetRuntimePlatform() == 5;
}

int32_t Platform()
{
    return GetRuntimePlatform();
}

ScriptingStringPtr OrvelVersion()
{
    return NewScriptingString("5.3.1f1");
}

ScriptingStringPtr Version()
{
    return NewScriptingString(GetBundleVersion().c_str());
}

ScriptingStringPtr BundleIdentifier()
{
    return NewScriptingString(GetBundleIdentifier().c_str());
}

// Empty before the player settings load.
ScriptingStringPtr CloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // Missing settings give an empty string rather than null, so scripts can use the result
    // without a null test.
    return NewScriptingString(settings != nullptr ? settings->cloudProjectId.c_str() : "");
}

using AdvertisingCallback =
    calvex::Delegate<void(calvex::Ref<calvex::String>, bool, calvex::Ref<calvex::String>)>;

// The advertising service calls the script's delegate through its handle.
bool InvokeAdvertisingDelegate(uint32_t handle, const char* identifier, bool trackingEnabled,
                               const char* errorMessage)
{
    // The handle is resolved at call time. A null target means there is no delegate left to call,
    // and the service is told so with false.
    auto* list = static_cast<calvex::DelegateList*>(GetScriptingGCHandleTarget(handle));
    if (list == nullptr)
        return false;
    // Declared outside the try block, so the scope is still open while a thrown exception is being
    // logged and closes when the function returns.
    calvex::InvocationScope invocation;
    try
    {
        AdvertisingCallback::FromList(calvex::Ref<calvex::DelegateList>(list))(
            calvex::String::FromUtf8(identifier), trackingEnabled, calvex::String::FromUtf8(errorMessage));
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // A managed exception ends here: it is logged and turned into false, so it does not unwind
        // into the service that made the call. Other C++ exceptions are not caught.
        LogScriptingException(thrown.exception.Get(), 0);
        return false;
    }
    return true;
}

// Without the service (outside an engine run) the callback is never called.
bool RequestAdvertisingIdentifier(ScriptingObjectPtr callback)
{
    // Both cases return true before a handle is made, so there is nothing to free. True therefore
    // does not promise that the callback will run.
    if (callback == nullptr || GetAdvertisingIdentifierRequest() == nullptr)
        return true;
    // The service receives the handle's number instead of an object pointer, since the request
    // outlives this call. It can free the handle with the function given to it at registration.
    return RequestAdvertisingIdentifierAsync(NewScriptingGCHandle(callback));
}

void OpenURLFromScript(ScriptingStringPtr url)
{
    // There is no null check as there is for the screenshot path; a null URL is converted like an
    // empty one.
    OpenURL(ScriptingStringArg(url).ToUtf8().c_str());
}
} // namespace

void RegisterApplicationBindings()
{
    RegisterBinding("OrvelEngine.Application::Quit", &Quit);
    RegisterBinding("OrvelEngine.Application::RequestScreenshot", &RequestScreenshotFromScript);
    // Bound straight to the engine function with no wrapper in between, as are the other entries
    // that name no function defined above.
    RegisterBinding("OrvelEngine.Application::get_installMode", &GetInstallMode);
    RegisterBinding("OrvelEngine.Application::get_dataPath", &DataPath);
    RegisterBinding("OrvelEngine.Application::get_persistentDataPath", &PersistentDataPath);
    // Not a script binding: this gives the service its way back into managed code, first the
    // function that calls the delegate, then the one that frees its handle.
    SetAdvertisingDelegateCalls({&InvokeAdvertisingDelegate, &FreeScriptingGCHandle});
    RegisterBinding("OrvelEngine.Application::RequestAdvertisingIdentifierAsync",
                    &RequestAdvertisingIdentifier);
    RegisterBinding("OrvelEngine.Application::get_isPlaying", &IsPlaying);
    RegisterBinding("OrvelEngine.Application::get_isEditor", &IsEditor);
    RegisterBinding("OrvelEngine.Application::get_isWebPlayer", &IsWebPlayer);
    RegisterBinding("OrvelEngine.Application::get_platform", &Platform);
    RegisterBinding("OrvelEngine.Application::get_isHumanControllingUs", &IsHumanControllingUs);
    RegisterBinding("OrvelEngine.Application::get_orvelVersion", &OrvelVersion);
    RegisterBinding("OrvelEngine.Application::get_version", &Version);
    RegisterBinding("OrvelEngine.Application::get_bundleIdentifier", &BundleIdentifier);
    RegisterBinding("OrvelEngine.Application::get_cloudProjectId", &CloudProjectId);
    RegisterBinding("OrvelEngine.Application::OpenURL", &OpenURLFromScript);
    RegisterBinding("OrvelEngine.Application::get_systemLanguage", &GetSystemLanguage);
    RegisterBinding("OrvelEngine.Application::get_internetReachability", &GetInternetReachability);
}
